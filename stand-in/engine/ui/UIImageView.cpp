#include "ui/UIImageView.h"

#include "ui/UICreate.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

ImageView* ImageView::create() { return createDefault<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType texType) {
    return createWith<ImageView>([&](ImageView* image) {
        if (!image->init()) return false;
        image->loadTexture(file, texType);
        return true;
    });
}

Ref* ImageView::createInstance() { return create(); }

bool ImageView::init() {
    if (!Widget::init()) return false;
    _imageRenderer = makeRenderer(this, -1);
    return _imageRenderer != nullptr;
}

void ImageView::loadTexture(const std::string& file, TextureResType texType) {
    if (file.empty() || !_imageRenderer) return;
    _textureFile = file;
    _imageTexType = texType;
    _imageTextureSize = loadRendererTexture(_imageRenderer, file, texType);
    updateContentSizeWithTextureSize(_imageTextureSize);
}

void ImageView::setTextureRect(const Rect& rect) {
    if (_scale9Enabled || !_imageRenderer) return;
    _imageRenderer->setTextureRect(rect);
    _imageTextureSize = _imageRenderer->getContentSize();
    updateContentSizeWithTextureSize(_imageTextureSize);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_imageRenderer) return;
    _imageRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    // The texture stretches to the widget's size.
    const bool stretch =
        !_ignoreSize && _imageTextureSize.width > 0 && _imageTextureSize.height > 0;
    _imageRenderer->setScaleX(stretch ? _contentSize.width / _imageTextureSize.width : 1.0f);
    _imageRenderer->setScaleY(stretch ? _contentSize.height / _imageTextureSize.height : 1.0f);
}

void ImageView::copySpecialProperties(Widget* model) {
    auto* image = dynamic_cast<ImageView*>(model);
    if (!image) return;
    _prevIgnoreSize = image->_prevIgnoreSize;
    setScale9Enabled(image->_scale9Enabled);
    loadTexture(image->_textureFile, image->_imageTexType);
    _capInsets = image->_capInsets;
}

}  // namespace cocos2d::ui
