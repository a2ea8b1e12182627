#pragma once
// A progress bar: a texture cut to the percent (0 to 100) from the left or from the right.

#include "2d/Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    LoadingBar() = default;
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
    void setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }
    const Rect& getCapInsets() const { return _capInsets; }

    Size getVirtualRendererSize() const override { return _barTextureSize; }
    Node* getVirtualRenderer() override { return _barRenderer; }
    Widget* createCloneInstance() override { return LoadingBar::create(); }

protected:
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    void updateProgress();

    Sprite* _barRenderer = nullptr;
    std::string _textureFile;
    TextureResType _texType = TextureResType::LOCAL;
    Size _barTextureSize;
    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    Rect _capInsets;
};

}  // namespace cocos2d::ui
