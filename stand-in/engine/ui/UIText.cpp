/*
 * A text widget over a single Label made in init. Setters keep font and size in fields and pass
 * them to the label; text, font, size, text area, outline and effect changes end in labelChanged,
 * which resizes the widget to the label's measured size. A size change goes through onSizeChanged
 * to fitLabel, which gives the label the widget's size as its dimensions and works out the scale
 * used when not pressed. Press states and flips reapply that scale through scaleLabelBy. Getters
 * fall back to fixed defaults while there is no label.
 */
#include "ui/UIText.h"

#include "ui/UICreate.h"
#include "ui/UILabelFont.h"

namespace cocos2d::ui {

Text* Text::create() { return createDefault<Text>(); }

Text* Text::create(const std::string& textContent, const std::string& fontName, int fontSize) {
    // init must come first: setString does nothing without a label, so text set before it would be
    // lost.
    return createWith<Text>([&](Text* text) {
        if (!text->init()) return false;
        text->setFontName(fontName);
        text->setFontSize(fontSize);
        text->setString(textContent);
        return true;
    });
}

Ref* Text::createInstance() { return create(); }

bool Text::init() {
    if (!Widget::init()) return false;
    _labelRenderer = Label::create();
    if (!_labelRenderer) return false;
    // The label starts from the stored default font and size, so the widget has a working label
    // even if no setter runs.
    _labelRenderer->setSystemFontName(_fontName);
    _labelRenderer->setSystemFontSize(static_cast<float>(_fontSize));
    addRendererChild(_labelRenderer, -1);
    // The widget takes the label's measured size from the start.
    labelChanged();
    return true;
}

namespace {
// The getters return references, so their fallbacks need storage that outlives the call.
const std::string kNoText;
const Size kNoArea;
}  // namespace

void Text::setString(const std::string& text) {
    // Unchanged text skips the relayout. Without a label the text is dropped, not kept.
    if (!_labelRenderer || text == _labelRenderer->getString()) return;
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const {
    return _labelRenderer ? _labelRenderer->getString() : kNoText;
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    if (!_labelRenderer) return;
    // setLabelFont's answer, not the name, decides _type, and setFontSize later passes that type
    // on.
    const bool trueType =
        setLabelFont(_labelRenderer, name, static_cast<float>(_fontSize), _type == Type::TTF);
    _type = trueType ? Type::TTF : Type::SYSTEM;
    labelChanged();
}

void Text::setFontSize(int size) {
    _fontSize = size;
    if (!_labelRenderer) return;
    setLabelFontSize(_labelRenderer, static_cast<float>(size), _type == Type::TTF);
    labelChanged();
}

void Text::setTextAreaSize(const Size& size) {
    if (!_labelRenderer) return;
    _labelRenderer->setDimensions(size.width, size.height);
    // The area becomes the custom size only while the widget is given a size. An adapting widget
    // keeps taking the label's measured size.
    if (!_ignoreSize) _customSize = size;
    labelChanged();
}

const Size& Text::getTextAreaSize() const {
    return _labelRenderer ? _labelRenderer->getDimensions() : kNoArea;
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    // Alignment, colour, shadow and glow leave the widget's size alone. Outline and disableEffect
    // re-measure it.
    if (_labelRenderer) _labelRenderer->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return _labelRenderer ? _labelRenderer->getHorizontalAlignment() : TextHAlignment::LEFT;
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    if (_labelRenderer) _labelRenderer->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return _labelRenderer ? _labelRenderer->getVerticalAlignment() : TextVAlignment::TOP;
}

void Text::setTextColor(const Color4B& color) {
    if (_labelRenderer) _labelRenderer->setTextColor(color);
}

Color4B Text::getTextColor() const {
    return _labelRenderer ? _labelRenderer->getTextColor() : Color4B::WHITE;
}

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    if (_labelRenderer) _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize) {
    if (_labelRenderer) _labelRenderer->enableOutline(outlineColor, outlineSize);
    // labelChanged runs even without a label, and then gets a zero size.
    labelChanged();
}

void Text::enableGlow(const Color4B& glowColor) {
    if (_labelRenderer) _labelRenderer->enableGlow(glowColor);
}

void Text::disableEffect() {
    if (_labelRenderer) _labelRenderer->disableEffect();
    labelChanged();
}

Size Text::getVirtualRendererSize() const {
    return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO;
}

// The label's size: while the widget is given a size, the text's own size, measured without it.
Size Text::getAutoRenderSize() {
    if (!_labelRenderer) return Size::ZERO;
    if (_ignoreSize) return _labelRenderer->getContentSize();
    // Zero dimensions let the label measure the text unwrapped. The label then gets the widget's
    // size back, not its previous dimensions; e.g. a 100x40 widget whose text measures 230x20
    // returns 230x20 and leaves the label at 100x40.
    _labelRenderer->setDimensions(0, 0);
    const Size natural = _labelRenderer->getContentSize();
    _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    return natural;
}

void Text::labelChanged() { updateContentSizeWithTextureSize(getVirtualRendererSize()); }

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    fitLabel();
}

// Adapting to its text, the widget shows the label at its own size. Given a size, the label takes
// it as its dimensions, so the text wraps and aligns in it; a side the label measures otherwise
// (a zero one) is stretched to the widget's.
void Text::fitLabel() {
    if (!_labelRenderer) return;
    // Scale 1 is the default. An adapting widget keeps it.
    _normalScaleX = _normalScaleY = 1.0f;
    if (_unifySize || !_ignoreSize) {
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
        const Size measured = _labelRenderer->getContentSize();
        // With a unified size the label's dimensions are exact, so it keeps scale 1. Otherwise,
        // e.g. a 120x30 widget whose label measures 120x60 gives scales 1 and 0.5.
        if (!_unifySize && measured.width > 0 && measured.height > 0) {
            _normalScaleX = _contentSize.width / measured.width;
            _normalScaleY = _contentSize.height / measured.height;
        }
    }
    scaleLabelBy(0.0f);
    // The label sits at the widget's centre.
    _labelRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void Text::scaleLabelBy(float offset) {
    scaleLabel(_labelRenderer, _normalScaleX + offset, _normalScaleY + offset, _flippedX,
               _flippedY);
}

void Text::onPressStateChangedToNormal() {
    if (_touchScaleChangeEnabled) scaleLabelBy(0.0f);
}

void Text::onPressStateChangedToPressed() {
    // Pressing grows both axes by the offset (1 becomes 1.5 with the default 0.5), and release
    // returns to the normal scale.
    if (_touchScaleChangeEnabled) scaleLabelBy(_onSelectedScaleOffset);
}

// A flip reapplies the normal scale with no offset, so a flip while pressed drops the pressed
// growth.
void Text::flipsChanged() { scaleLabelBy(0.0f); }

void Text::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<Text*>(model);
    if (!text) return;
    // The font name goes before the size, so the size is applied for the model's font type. The
    // text area is copied after the text, and it also becomes the custom size if this widget is
    // given one.
    setFontName(text->_fontName);
    setFontSize(text->_fontSize);
    setString(text->getString());
    setTouchScaleChangeEnabled(text->_touchScaleChangeEnabled);
    setTextAreaSize(text->getTextAreaSize());
    setTextHorizontalAlignment(text->getTextHorizontalAlignment());
    setTextVerticalAlignment(text->getTextVerticalAlignment());
    setTextColor(text->getTextColor());
}

}  // namespace cocos2d::ui
