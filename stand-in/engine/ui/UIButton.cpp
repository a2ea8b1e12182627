/*
 * Builds a push button from three nine-slice images (normal, pressed and disabled) and a centred
 * title label. init makes the renderers. The loaders store each image's file, type and texture
 * size and set a loaded flag, and only the normal image sets the button's size. onSizeChanged and
 * the press-state handlers pick the visible image through showOnly, then refit it through
 * fitRenderers with a zoom. Those loaded flags and sizes decide which image shows and how big the
 * button reckons itself. copySpecialProperties replays a model button's stored files and title
 * settings through the same setters.
 */
#include "ui/UIButton.h"

#include <cmath>
#include <utility>

#include "2d/ActionInterval.h"
#include "ui/UICreate.h"
#include "ui/UILabelFont.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

Button* Button::create() { return createDefault<Button>(); }

Button* Button::create(const std::string& normal, const std::string& selected,
                       const std::string& disabled, TextureResType texType) {
    // The lambda returns false when init fails, so createWith gets the failure.
    return createWith<Button>([&](Button* b) {
        if (!b->init()) return false;
        // The loaders skip empty names, so create("n.png") loads only the normal image.
        b->loadTextures(normal, selected, disabled, texType);
        return true;
    });
}

// Gives the same texture-less button as create(), typed as Ref.
Ref* Button::createInstance() { return create(); }

bool Button::init() {
    if (!Widget::init()) return false;
    _normalRenderer = makeScale9Renderer(this, -2);
    _pressedRenderer = makeScale9Renderer(this, -2);
    _disabledRenderer = makeScale9Renderer(this, -2);
    _titleRenderer = Label::create();
    // If any renderer or the title could not be made, init fails.
    if (!_normalRenderer || !_pressedRenderer || !_disabledRenderer || !_titleRenderer)
        return false;
    // The title starts at _titleFontSize, which is 14 unless it was changed before init.
    _titleRenderer->setSystemFontSize(_titleFontSize);
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRendererChild(_titleRenderer, -1);
    // Only the normal image is visible from the start.
    showOnly(_normalRenderer);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected,
                          const std::string& disabled, TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    // An empty name or a missing renderer leaves the file, the size and the loaded flag as they
    // were.
    if (normal.empty() || !_normalRenderer) return;
    _normalFile = normal;
    _normalTexType = texType;
    _normalTextureSize = loadRendererTexture(_normalRenderer, normal, texType);
    _normalLoaded = true;
    // Only the normal texture drives the content size. The pressed and disabled loads just refit
    // through onSizeChanged.
    updateContentSizeWithTextureSize(_normalTextureSize);
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    if (selected.empty() || !_pressedRenderer) return;
    _pressedFile = selected;
    _pressedTexType = texType;
    _pressedTextureSize = loadRendererTexture(_pressedRenderer, selected, texType);
    _pressedLoaded = true;
    onSizeChanged();
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    if (disabled.empty() || !_disabledRenderer) return;
    _disabledFile = disabled;
    _disabledTexType = texType;
    _disabledTextureSize = loadRendererTexture(_disabledRenderer, disabled, texType);
    _disabledLoaded = true;
    onSizeChanged();
}

void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    // The insets are stored even without a renderer, so a clone can copy them.
    _capInsetsNormal = capInsets;
    if (_normalRenderer) _normalRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _capInsetsPressed = capInsets;
    if (_pressedRenderer) _pressedRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _capInsetsDisabled = capInsets;
    if (_disabledRenderer) _disabledRenderer->setCapInsets(capInsets);
}

void Button::setTitleText(const std::string& text) {
    // Unchanged text returns early and causes no resize.
    if (!_titleRenderer || text == _titleRenderer->getString()) return;
    _titleRenderer->setString(text);
    // While the size is ignored, the content size follows getVirtualRendererSize, which is the
    // title's size until a normal image loads.
    if (_ignoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

std::string Button::getTitleText() const {
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    if (_titleRenderer) _titleRenderer->setTextColor(Color4B(color));
}

Color3B Button::getTitleColor() const {
    // Without a title, white is reported.
    if (!_titleRenderer) return Color3B::WHITE;
    const Color4B& c = _titleRenderer->getTextColor();
    // Alpha is dropped: a 4-byte colour {10, 20, 30, 128} reads back as {10, 20, 30}.
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    if (!_titleRenderer) return;
    // The size is kept only when there is a title, which matches getTitleFontSize returning 0
    // without one.
    _titleFontSize = size;
    setLabelFontSize(_titleRenderer, size, _titleTrueType);
    if (_ignoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

float Button::getTitleFontSize() const { return _titleRenderer ? _titleFontSize : 0.0f; }

void Button::setTitleFontName(const std::string& fontName) {
    if (!_titleRenderer) return;
    // setLabelFont returns whether the font is now a font file. That flag later picks what
    // getTitleFontName reads and how setLabelFontSize applies sizes.
    _titleTrueType = setLabelFont(_titleRenderer, fontName, _titleFontSize, _titleTrueType);
    if (_ignoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

std::string Button::getTitleFontName() const {
    if (!_titleRenderer) return std::string();
    return _titleTrueType ? _titleRenderer->getTTFConfig().fontFilePath
                          : _titleRenderer->getSystemFontName();
}

Size Button::getVirtualRendererSize() const {
    // With no normal image but non-empty title text, the button measures as its title. Otherwise
    // it measures as the normal texture, which is zero-sized before any load.
    if (!_normalLoaded && _titleRenderer && !_titleRenderer->getString().empty())
        return _titleRenderer->getContentSize();
    return _normalTextureSize;
}

Node* Button::getVirtualRenderer() {
    // A button that is not bright shows its disabled renderer whatever its bright style.
    if (!_bright) return _disabledRenderer;
    return _brightStyle == BrightStyle::HIGHLIGHT ? _pressedRenderer : _normalRenderer;
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    // For a 100 by 40 button every image and the title go to (50, 20).
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    for (Scale9Sprite* r : {_normalRenderer, _pressedRenderer, _disabledRenderer}) {
        if (r) r->setPosition(centre);
    }
    if (_titleRenderer) _titleRenderer->setPosition(centre);
    const bool pressed = _bright && _brightStyle == BrightStyle::HIGHLIGHT;
    // Pressed without a pressed image, the normal and disabled images get the zoom. Pressed with
    // the pressed action on, the pressed image gets it. With zoom 0.1 and both a pressed image and
    // the action, this gives (0, 0.1).
    fitRenderers(pressed && !_pressedLoaded ? _zoomScale : 0.0f,
                 pressed && _pressedActionEnabled ? _zoomScale : 0.0f);
}

void Button::fitRenderers(float normalZoom, float pressedZoom) {
    // Images keep their natural size only when the size is ignored and not unified.
    const bool adapt = _ignoreSize && !_unifySize;
    const std::pair<Scale9Sprite*, const Size*> images[] = {
        {_normalRenderer, &_normalTextureSize},
        {_pressedRenderer, &_pressedTextureSize},
        {_disabledRenderer, &_disabledTextureSize}};
    for (const auto& [renderer, natural] : images) {
        if (!renderer) continue;
        fitRenderer(renderer, *natural, _contentSize, adapt, _scale9Enabled);
        // normalZoom goes to the normal and disabled images, and pressedZoom only to the pressed
        // one.
        const float zoom = renderer == _pressedRenderer ? pressedZoom : normalZoom;
        // The zoom adds to the fitted scale: fitted 2.0 plus zoom 0.1 gives 2.1.
        renderer->setScaleX(renderer->getScaleX() + zoom);
        renderer->setScaleY(renderer->getScaleY() + zoom);
    }
}

// Shows one image, ending a zoom under way.
void Button::showOnly(Scale9Sprite* shown) {
    for (Scale9Sprite* r : {_normalRenderer, _pressedRenderer, _disabledRenderer}) {
        if (!r) continue;
        // Stopping actions ends a running 0.05 s ScaleTo, so it cannot overwrite the scale set
        // next.
        r->stopAllActions();
        r->setVisible(r == shown);
    }
    // Resetting the state undoes the gray that the disabled look may have set.
    if (_normalRenderer) _normalRenderer->setState(Scale9Sprite::State::NORMAL);
}

void Button::onPressStateChangedToNormal() {
    showOnly(_normalRenderer);
    // Zero zoom returns every image to its fitted scale.
    fitRenderers(0.0f, 0.0f);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        scaleTitle(1.0f);
    }
}

void Button::onPressStateChangedToPressed() {
    // Without a title, pressing changes nothing at all.
    if (!_titleRenderer) return;
    _titleRenderer->stopAllActions();
    if (!_pressedLoaded) {
        // No pressed image: the normal one and the title grow at once.
        showOnly(_normalRenderer);
        // The zoom applies at once: the normal image's fitted scale plus _zoomScale.
        fitRenderers(_zoomScale, 0.0f);
        scaleTitle(1.0f + _zoomScale);
        return;
    }
    showOnly(_pressedRenderer);
    // The pressed image is fitted at base scale first, so the action starts from there.
    fitRenderers(0.0f, 0.0f);
    if (!_pressedActionEnabled) return;
    // The target is the fitted scale plus the zoom, reached over 0.05 s.
    const float sx = _pressedRenderer->getScaleX() + _zoomScale;
    const float sy = _pressedRenderer->getScaleY() + _zoomScale;
    _pressedRenderer->runAction(ScaleTo::create(0.05f, sx, sy));
    const float title = 1.0f + _zoomScale;
    _titleRenderer->runAction(
        ScaleTo::create(0.05f, _flippedX ? -title : title, _flippedY ? -title : title));
}

void Button::onPressStateChangedToDisabled() {
    showOnly(_disabledLoaded ? _disabledRenderer : _normalRenderer);
    // Gray is set only on a loaded normal image. showOnly has just reset the state to NORMAL, so
    // gray is reapplied on each change to disabled.
    if (!_disabledLoaded && _normalLoaded && _normalRenderer)
        _normalRenderer->setState(Scale9Sprite::State::GRAY);
    fitRenderers(0.0f, 0.0f);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        scaleTitle(1.0f);
    }
}

void Button::copySpecialProperties(Widget* model) {
    // A model that is not a Button is ignored.
    auto* button = dynamic_cast<Button*>(model);
    if (!button) return;
    copySlicing(button);
    // The loaders skip empty names, so images the model never loaded stay as they are here.
    loadTextureNormal(button->_normalFile, button->_normalTexType);
    loadTexturePressed(button->_pressedFile, button->_pressedTexType);
    loadTextureDisabled(button->_disabledFile, button->_disabledTexType);
    setCapInsetsNormalRenderer(button->_capInsetsNormal);
    setCapInsetsPressedRenderer(button->_capInsetsPressed);
    setCapInsetsDisabledRenderer(button->_capInsetsDisabled);
    setTitleText(button->getTitleText());
    // The font name goes before the size, so setTitleFontSize uses the font-file flag that the
    // model's font set.
    setTitleFontName(button->getTitleFontName());
    setTitleFontSize(button->getTitleFontSize());
    setTitleColor(button->getTitleColor());
    _pressedActionEnabled = button->_pressedActionEnabled;
    // The zoom and the pressed action are copied without a refit. They take effect on the next
    // press.
    _zoomScale = button->_zoomScale;
}

// The title is mirrored in place (a negative scale), as its images are.
void Button::scaleTitle(float scale) {
    scaleLabel(_titleRenderer, scale, scale, _flippedX, _flippedY);
}

void Button::flipsChanged() {
    for (Scale9Sprite* renderer : {_normalRenderer, _pressedRenderer, _disabledRenderer}) {
        if (!renderer) continue;
        // Images mirror through their own flip flags, while the title mirrors through a negative
        // scale.
        renderer->setFlippedX(_flippedX);
        renderer->setFlippedY(_flippedY);
    }
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        // The title keeps its current magnitude and takes its sign from the new flips: a scale of
        // -1.1 after unflipping becomes 1.1.
        scaleTitle(std::abs(_titleRenderer->getScaleX()));
    }
}

}  // namespace cocos2d::ui
