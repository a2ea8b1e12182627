/*
 * Implements the older system-font label as a thin wrapper over one retained Label child. Setters
 * forward to the child and then call follow, which copies the child's size onto this node and
 * recentres the child. Shadow and stroke are also stored here, because clearing either effect on
 * the child clears both, and the other must be re-applied from these fields. getTextDefinition
 * reads these fields back instead of asking the child.
 */
#include "2d/LabelTTF.h"

#include <new>

#include "2d/Label.h"
#include "base/NumberTruncation.h"

namespace cocos2d {

LabelTTF* LabelTTF::create() {
    auto* label = new (std::nothrow) LabelTTF();
    if (label) label->autorelease();
    return label;
}

LabelTTF* LabelTTF::create(const std::string& string, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) LabelTTF();
    if (label &&
        label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& string,
                                             const FontDefinition& textDefinition) {
    auto* label = new (std::nothrow) LabelTTF();
    if (label && label->initWithStringAndTextDefinition(string, textDefinition)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelTTF::LabelTTF() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Its colour and opacity reach the label it shows.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _renderLabel = Label::create();
    _renderLabel->retain();
    addChild(_renderLabel);  // placed by its middle, as labels are
}

LabelTTF::~LabelTTF() { _renderLabel->release(); }

// The child keeps its middle anchor, so placing it at half the size makes it cover this node. A
// 100 by 40 text puts it at (50, 20), the point the flips mirror about.
void LabelTTF::follow() {
    const Size& size = _renderLabel->getContentSize();
    setContentSize(size);
    _renderLabel->setPosition(size.width / 2, size.height / 2);
}

void LabelTTF::setFlippedX(bool flipped) {
    _flippedX = flipped;
    _renderLabel->setScaleX(flipped ? -1.0f : 1.0f);
}

void LabelTTF::setFlippedY(bool flipped) {
    _flippedY = flipped;
    _renderLabel->setScaleY(flipped ? -1.0f : 1.0f);
}

// Always returns true. The string is set last and follow runs after it, so the copied size is that
// of the text with every given setting.
bool LabelTTF::initWithString(const std::string& string, const std::string& fontName,
                              float fontSize, const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    _renderLabel->setSystemFontName(fontName);
    _renderLabel->setSystemFontSize(fontSize);
    _renderLabel->setDimensions(dimensions.width, dimensions.height);
    _renderLabel->setAlignment(hAlignment, vAlignment);
    _renderLabel->setString(string);
    follow();
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& string,
                                               const FontDefinition& textDefinition) {
    // The definition is applied before the string, so setString's follow picks up the final size.
    setTextDefinition(textDefinition);
    setString(string);
    return true;
}

void LabelTTF::setString(const std::string& label) {
    _renderLabel->setString(label);
    follow();
}

const std::string& LabelTTF::getString() const { return _renderLabel->getString(); }

void LabelTTF::setFontName(const std::string& fontName) {
    _renderLabel->setSystemFontName(fontName);
    follow();
}

const std::string& LabelTTF::getFontName() const { return _renderLabel->getSystemFontName(); }

void LabelTTF::setFontSize(float fontSize) {
    _renderLabel->setSystemFontSize(fontSize);
    follow();
}

float LabelTTF::getFontSize() const { return _renderLabel->getSystemFontSize(); }

void LabelTTF::setDimensions(const Size& dimensions) {
    _renderLabel->setDimensions(dimensions.width, dimensions.height);
    follow();
}

const Size& LabelTTF::getDimensions() const { return _renderLabel->getDimensions(); }

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    _renderLabel->setHorizontalAlignment(alignment);
    follow();
}

TextHAlignment LabelTTF::getHorizontalAlignment() const {
    return _renderLabel->getHorizontalAlignment();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    _renderLabel->setVerticalAlignment(alignment);
    follow();
}

TextVAlignment LabelTTF::getVerticalAlignment() const {
    return _renderLabel->getVerticalAlignment();
}

void LabelTTF::setTextDefinition(const FontDefinition& d) {
    _renderLabel->setSystemFontName(d._fontName);
    // The definition holds an integer size, widened here; getTextDefinition converts back through
    // heldToInt.
    _renderLabel->setSystemFontSize(static_cast<float>(d._fontSize));
    _renderLabel->setDimensions(d._dimensions.width, d._dimensions.height);
    _renderLabel->setAlignment(d._alignment, d._vertAlignment);
    // Fill comes first, then shadow, then stroke. Each disable clears every child effect and
    // re-applies the other one from these fields, so with shadow on and stroke off, disableStroke
    // clears the shadow and restores it.
    setFontFillColor(d._fontFillColor);
    if (d._shadow._shadowEnabled)
        enableShadow(d._shadow._shadowOffset, d._shadow._shadowOpacity, d._shadow._shadowBlur);
    else
        disableShadow();
    if (d._stroke._strokeEnabled)
        enableStroke(d._stroke._strokeColor, d._stroke._strokeSize);
    else
        disableStroke();
    follow();
}

FontDefinition LabelTTF::getTextDefinition() const {
    FontDefinition d;
    d._fontName = _renderLabel->getSystemFontName();
    d._fontSize = heldToInt(_renderLabel->getSystemFontSize());
    d._dimensions = _renderLabel->getDimensions();
    d._alignment = _renderLabel->getHorizontalAlignment();
    d._vertAlignment = _renderLabel->getVerticalAlignment();
    // Colour, shadow and stroke come from this node's fields, so a disabled effect still reports
    // its last offset, opacity, colour or size.
    d._fontFillColor = _fillColor;
    d._shadow = _shadow;
    d._stroke = _stroke;
    return d;
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool) {
    _shadow._shadowEnabled = true;
    _shadow._shadowOffset = shadowOffset;
    _shadow._shadowOpacity = shadowOpacity;
    _shadow._shadowBlur = shadowBlur;
    // Opacity 0-1 as a byte and the blur as whole pixels; not a number counts as 0.
    _renderLabel->enableShadow(Color4B(0, 0, 0, heldToInt<GLubyte>(shadowOpacity * 255.0)),
                               shadowOffset, heldToInt(shadowBlur));
    follow();
}

void LabelTTF::disableShadow(bool) {
    _shadow._shadowEnabled = false;
    // disableEffect removes the outline too, so an enabled stroke is put back, fully opaque, from
    // the stored colour and size.
    _renderLabel->disableEffect();
    if (_stroke._strokeEnabled)
        _renderLabel->enableOutline(
            Color4B(_stroke._strokeColor.r, _stroke._strokeColor.g, _stroke._strokeColor.b, 255),
            heldToInt(_stroke._strokeSize));
    follow();
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool) {
    _stroke._strokeEnabled = true;
    _stroke._strokeColor = strokeColor;
    _stroke._strokeSize = strokeSize;
    _renderLabel->enableOutline(Color4B(strokeColor.r, strokeColor.g, strokeColor.b, 255),
                                heldToInt(strokeSize));
    follow();
}

void LabelTTF::disableStroke(bool) {
    _stroke._strokeEnabled = false;
    // Clears all effects, then re-applies a still-enabled shadow through enableShadow, which also
    // calls follow.
    _renderLabel->disableEffect();
    if (_shadow._shadowEnabled)
        enableShadow(_shadow._shadowOffset, _shadow._shadowOpacity, _shadow._shadowBlur);
    follow();
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool) {
    _fillColor = tintColor;
    // The colour is kept in _fillColor for getTextDefinition; this setter does not call follow.
    _renderLabel->setTextColor(Color4B(tintColor.r, tintColor.g, tintColor.b, 255));
}

const BlendFunc& LabelTTF::getBlendFunc() const { return _renderLabel->getBlendFunc(); }

void LabelTTF::setBlendFunc(const BlendFunc& blendFunc) { _renderLabel->setBlendFunc(blendFunc); }

}  // namespace cocos2d
