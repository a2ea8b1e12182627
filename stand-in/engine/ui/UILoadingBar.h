#pragma once
// A progress bar: its texture cut to the percent (0 to 100) and stretched to the bar's size, from
// the left, or mirrored from the right; nine-sliced, the image is sliced to the percent of the
// bar's length instead. Flipped, the bar draws mirrored in its rectangle.

#include "ui/UIScale9Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    LoadingBar() = default;
    ~LoadingBar() override;
    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0);
    static LoadingBar* create(const std::string& file, TextureResType texType, float percent = 0);
    static Ref* createInstance();
    bool init() override;

    void loadTexture(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    Size getVirtualRendererSize() const override { return _barTextureSize; }
    Node* getVirtualRenderer() override { return _barRenderer; }
    Widget* createCloneInstance() override { return LoadingBar::create(); }

protected:
    void flipsChanged() override { updateProgress(); }
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    void updateProgress();

    Scale9Sprite* _barRenderer = nullptr;
    Sprite* _barImage = nullptr;  // the loaded image, held; cut to the percent
    std::string _textureFile;
    TextureResType _texType = TextureResType::LOCAL;
    Size _barTextureSize;
    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    Rect _capInsets;
};

}  // namespace cocos2d::ui
