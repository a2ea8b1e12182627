#pragma once
// A slider: a bar, a progress bar filled to the percent and a ball at the percent's place; the
// bars are stretched to the slider's size, or nine-sliced to it. Pressed without a pressed ball
// image, the ball grows by the zoom scale. A touch that begins on the slider, and each move of it,
// sets the percent from where the touch is along the bar and reports the change to the event
// listener; the moves are the slider's own (its touch listener and parents do not hear them), so
// the touch ends as a release wherever it ends. Flipped, the slider draws mirrored in its
// rectangle and takes its touches so (flipped across, the percent grows to the left).

#include "2d/Sprite.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    Slider() = default;
    ~Slider() override;
    static Slider* create();
    static Slider* create(const std::string& barTextureName,
                          const std::string& normalBallTextureName,
                          TextureResType texType = TextureResType::LOCAL);
    static Ref* createInstance();
    bool init() override;

    void loadBarTexture(const std::string& fileName,
                        TextureResType texType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName,
                                TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "",
                              TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal,
                                   TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed,
                                    TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled,
                                     TextureResType texType = TextureResType::LOCAL);

    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void addEventListener(const ccSliderCallback& callback) { _sliderCallback = callback; }
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBar; }
    void setCapInsetProgressBarRebderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRebderer() const { return _capInsetsProgress; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    bool hitTest(const Vec2& point) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

    Size getVirtualRendererSize() const override { return _barTextureSize; }
    Node* getVirtualRenderer() override { return _barRenderer; }
    Widget* createCloneInstance() override { return Slider::create(); }

protected:
    void flipsChanged() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void copySpecialProperties(Widget* model) override;
    int percentAt(const Vec2& worldPoint) const;
    void percentChangedEvent();
    void placeBall();
    void showBall(Sprite* shown);

    Scale9Sprite* _barRenderer = nullptr;
    Scale9Sprite* _progressBarRenderer = nullptr;
    Sprite* _progressImage = nullptr;  // the loaded image, held; cut to the percent
    Sprite* _ballNormal = nullptr;
    Sprite* _ballPressed = nullptr;
    Sprite* _ballDisabled = nullptr;
    std::string _barFile, _progressFile, _ballNormalFile, _ballPressedFile, _ballDisabledFile;
    TextureResType _texType = TextureResType::LOCAL;
    Size _barTextureSize, _progressTextureSize;
    float _barLength = 0;
    int _percent = 0;
    Rect _capInsetsBar, _capInsetsProgress;
    float _zoomScale = 0.1f;
    ccSliderCallback _sliderCallback;
};

}  // namespace cocos2d::ui
