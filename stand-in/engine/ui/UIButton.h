#pragma once
// A push button: normal, pressed and disabled images shown by its bright style (stretched to the
// button's size, or nine-sliced to it), a title label centred on it. Pressed without a pressed
// image, the normal image and the title grow by the zoom scale; with one and the pressed action
// on, they grow to it over 0.05 s. Disabled without a disabled image, the normal image is drawn
// gray. Touch is on from its creation.

#include "2d/Label.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class Button : public Widget {
public:
    Button() = default;
    static Button* create();
    static Button* create(const std::string& normal, const std::string& selected = "",
                          const std::string& disabled = "",
                          TextureResType texType = TextureResType::LOCAL);
    static Ref* createInstance();
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& selected,
                      const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal,
                           TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected,
                            TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled,
                             TextureResType texType = TextureResType::LOCAL);

    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    Label* getTitleRenderer() const { return _titleRenderer; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Widget* createCloneInstance() override { return Button::create(); }

protected:
    void flipsChanged() override;
    void scaleTitle(float scale);
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void copySpecialProperties(Widget* model) override;
    void showOnly(Scale9Sprite* shown);
    // Fits the images to the button's size; the zoom is added to their scale.
    void fitRenderers(float normalZoom, float pressedZoom);

    Scale9Sprite* _normalRenderer = nullptr;
    Scale9Sprite* _pressedRenderer = nullptr;
    Scale9Sprite* _disabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    std::string _normalFile, _pressedFile, _disabledFile;
    TextureResType _normalTexType = TextureResType::LOCAL;
    TextureResType _pressedTexType = TextureResType::LOCAL;
    TextureResType _disabledTexType = TextureResType::LOCAL;
    Size _normalTextureSize, _pressedTextureSize, _disabledTextureSize;
    bool _normalLoaded = false, _pressedLoaded = false, _disabledLoaded = false;
    Rect _capInsetsNormal, _capInsetsPressed, _capInsetsDisabled;
    bool _pressedActionEnabled = false;
    float _titleFontSize = 14.0f;
    bool _titleTrueType = false;  // the title's font is a font file
    float _zoomScale = 0.1f;
};

}  // namespace cocos2d::ui
