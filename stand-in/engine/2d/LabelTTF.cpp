#include "2d/LabelTTF.h"

#include <new>

namespace cocos2d {

LabelTTF::LabelTTF() {
    _definition._fontName = "Helvetica";
    _definition._fontSize = 12;
    _definition._alignment = TextHAlignment::CENTER;
}

LabelTTF* LabelTTF::create() {
    auto* label = new (std::nothrow) LabelTTF();
    if (label) label->autorelease();
    return label;
}

LabelTTF* LabelTTF::create(const std::string& string, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    LabelTTF* label = create();
    if (label)
        label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
    return label;
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& string,
                                             const FontDefinition& textDefinition) {
    LabelTTF* label = create();
    if (label) label->initWithStringAndTextDefinition(string, textDefinition);
    return label;
}

bool LabelTTF::initWithString(const std::string& string, const std::string& fontName,
                              float fontSize, const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    _definition._fontName = fontName;
    _definition._fontSize = static_cast<int>(fontSize);
    _definition._dimensions = dimensions;
    _definition._alignment = hAlignment;
    _definition._vertAlignment = vAlignment;
    _string = string;
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& string,
                                               const FontDefinition& textDefinition) {
    _definition = textDefinition;
    _string = string;
    return true;
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool) {
    _definition._shadow._shadowEnabled = true;
    _definition._shadow._shadowOffset = shadowOffset;
    _definition._shadow._shadowOpacity = shadowOpacity;
    _definition._shadow._shadowBlur = shadowBlur;
}

void LabelTTF::disableShadow(bool) { _definition._shadow._shadowEnabled = false; }

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool) {
    _definition._stroke._strokeEnabled = true;
    _definition._stroke._strokeColor = strokeColor;
    _definition._stroke._strokeSize = strokeSize;
}

void LabelTTF::disableStroke(bool) { _definition._stroke._strokeEnabled = false; }

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool) {
    _definition._fontFillColor = tintColor;
}

}  // namespace cocos2d
