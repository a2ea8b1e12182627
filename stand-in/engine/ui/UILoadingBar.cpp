#include "ui/UILoadingBar.h"

#include <algorithm>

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

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    _barRenderer = makeRenderer(this, -1);
    if (!_barRenderer) return false;
    _barRenderer->setAnchorPoint(Vec2::ZERO);
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType texType) {
    if (file.empty() || !_barRenderer) return;
    _textureFile = file;
    _texType = texType;
    _barTextureSize = loadRendererTexture(_barRenderer, file, texType);
    updateContentSizeWithTextureSize(_barTextureSize);
    updateProgress();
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

// The bar's texture is cut to the percent of its width, kept at the start side.
void LoadingBar::updateProgress() {
    if (!_barRenderer || !_barRenderer->getTexture()) return;
    const float shown = _barTextureSize.width * _percent / 100.0f;
    const float x = _direction == Direction::LEFT ? 0.0f : _barTextureSize.width - shown;
    _barRenderer->setTextureRect(Rect(x, 0, shown, _barTextureSize.height));
    _barRenderer->setPosition(_direction == Direction::LEFT ? 0.0f : _contentSize.width - shown, 0);
}

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    updateProgress();
}

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) return;
    _prevIgnoreSize = bar->_prevIgnoreSize;
    setScale9Enabled(bar->_scale9Enabled);
    loadTexture(bar->_textureFile, bar->_texType);
    setCapInsets(bar->_capInsets);
    setPercent(bar->_percent);
    setDirection(bar->_direction);
}

}  // namespace cocos2d::ui
