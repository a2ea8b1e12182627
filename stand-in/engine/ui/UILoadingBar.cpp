#include "ui/UILoadingBar.h"

#include <algorithm>

#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "ui/UICreate.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

LoadingBar* LoadingBar::create() { return createDefault<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    return create(file, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& file, TextureResType texType, float percent) {
    return createWith<LoadingBar>([&](LoadingBar* bar) {
        if (!bar->init()) return false;
        bar->loadTexture(file, texType);
        bar->setPercent(percent);
        return true;
    });
}

Ref* LoadingBar::createInstance() { return create(); }

LoadingBar::~LoadingBar() {
    if (_barImage) _barImage->release();
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    _barRenderer = makeScale9Renderer(this, -1);
    if (!_barRenderer) return false;
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType texType) {
    if (file.empty() || !_barRenderer) return;
    _textureFile = file;
    _texType = texType;
    _barTextureSize = loadRendererTexture(_barRenderer, file, texType);
    // The old image is let go of last: its end may end this bar (as its user object).
    RetainScope<Sprite> previous(_barImage);
    if (Sprite* image = _barRenderer->getSprite(); image && image != _barImage)
        retain_into(_barImage, image);
    updateContentSizeWithTextureSize(_barTextureSize);
    updateProgress();
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_barRenderer) _barRenderer->setCapInsets(capInsets);
}

void LoadingBar::setPercent(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    if (percent == _percent) return;
    _percent = percent;
    updateProgress();
}

void LoadingBar::setDirection(Direction direction) {
    if (_direction == direction) return;
    _direction = direction;
    updateProgress();
}

// The bar stands at its start side: the image's start cut to the percent (mirrored for a bar
// from the right), at the bar's scale; nine-sliced, the whole image sliced to the percent of the
// bar's length. A flip mirrors all of it in the bar's rectangle.
void LoadingBar::updateProgress() {
    if (!_barRenderer || !_barImage) return;
    const bool right = _direction == Direction::RIGHT;
    const bool atLeft = right == _flippedX;
    _barRenderer->setAnchorPoint(Vec2(atLeft ? 0.0f : 1.0f, 0.5f));
    _barRenderer->setPosition(atLeft ? 0.0f : _contentSize.width, _contentSize.height / 2.0f);
    _barRenderer->setFlippedX((right && !_scale9Enabled) != _flippedX);
    _barRenderer->setFlippedY(_flippedY);
    fitRendererPart(_barRenderer, _barImage, _percent / 100.0f, _contentSize, _ignoreSize,
                    _scale9Enabled);
}

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    updateProgress();
}

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) return;
    copySlicing(bar);
    loadTexture(bar->_textureFile, bar->_texType);
    setCapInsets(bar->_capInsets);
    setPercent(bar->_percent);
    setDirection(bar->_direction);
}

}  // namespace cocos2d::ui
