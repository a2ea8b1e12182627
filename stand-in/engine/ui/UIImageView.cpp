/*
 * Builds image widgets on a nine-slice renderer: create runs init, which adds the renderer, and
 * can then load a texture. A load records the file and type, clears any chosen texture rect and
 * sizes the widget to the texture. onSizeChanged centres the renderer and fits it to the widget's
 * size. The recorded file, rect and insets let copySpecialProperties replay them onto a clone in
 * order: load first, then rect, then insets.
 */
#include "ui/UIImageView.h"

#include "ui/UICreate.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

ImageView* ImageView::create() { return createDefault<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType texType) {
    // init must succeed first; an empty file name skips the load but the image is still created.
    return createWith<ImageView>([&](ImageView* image) {
        if (!image->init()) return false;
        image->loadTexture(file, texType);
        return true;
    });
}

Ref* ImageView::createInstance() { return create(); }

bool ImageView::init() {
    if (!Widget::init()) return false;
    _imageRenderer = makeScale9Renderer(this, -1);
    return _imageRenderer != nullptr;
}

void ImageView::loadTexture(const std::string& file, TextureResType texType) {
    if (file.empty() || !_imageRenderer) return;
    _textureFile = file;
    _imageTexType = texType;
    // A new texture drops the earlier rect, so a clone never applies a rect chosen for another
    // texture.
    _textureRectSet = false;
    _imageTextureSize = loadRendererTexture(_imageRenderer, file, texType);
    updateContentSizeWithTextureSize(_imageTextureSize);
}

void ImageView::setTextureRect(const Rect& rect) {
    // Ignored while nine-slicing is on or before any texture is loaded; the rect's size then
    // becomes the texture size the widget adapts to.
    if (_scale9Enabled || !_imageRenderer || !_imageRenderer->getSprite()) return;
    _imageRenderer->updateWithSprite(_imageRenderer->getSprite(), rect, false, _capInsets);
    _textureRect = rect;
    _textureRectSet = true;
    _imageTextureSize = _imageRenderer->getOriginalSize();
    updateContentSizeWithTextureSize(_imageTextureSize);
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_imageRenderer) _imageRenderer->setCapInsets(capInsets);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_imageRenderer) return;
    _imageRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    fitRenderer(_imageRenderer, _imageTextureSize, _contentSize, _ignoreSize, _scale9Enabled);
}

void ImageView::copySpecialProperties(Widget* model) {
    auto* image = dynamic_cast<ImageView*>(model);
    if (!image) return;
    copySlicing(image);
    loadTexture(image->_textureFile, image->_imageTexType);
    // After the load, since loadTexture clears this widget's rect flag.
    if (image->_textureRectSet) setTextureRect(image->_textureRect);
    setCapInsets(image->_capInsets);
}

void ImageView::flipsChanged() {
    if (!_imageRenderer) return;
    _imageRenderer->setFlippedX(_flippedX);
    _imageRenderer->setFlippedY(_flippedY);
}

}  // namespace cocos2d::ui
