#pragma once
// An image: one texture shown at the widget's size (its natural size while the widget adapts to
// it; nine-sliced to it when nine-slicing is on), optionally a part of the texture only.

#include "ui/UIScale9Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

class ImageView : public Widget {
public:
    ImageView() = default;
    static ImageView* create();
    static ImageView* create(const std::string& file,
                             TextureResType texType = TextureResType::LOCAL);
    static Ref* createInstance();
    bool init() override;

    void loadTexture(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void setTextureRect(const Rect& rect);
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    Size getVirtualRendererSize() const override { return _imageTextureSize; }
    Node* getVirtualRenderer() override { return _imageRenderer; }
    Widget* createCloneInstance() override { return ImageView::create(); }

protected:
    void flipsChanged() override;
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;

    Scale9Sprite* _imageRenderer = nullptr;
    std::string _textureFile;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    Rect _capInsets;
    // The part of the texture shown since the last load, kept so that a clone shows it too.
    Rect _textureRect;
    bool _textureRectSet = false;
};

}  // namespace cocos2d::ui
