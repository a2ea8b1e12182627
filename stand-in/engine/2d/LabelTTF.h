#pragma once
// The older font-file label. It keeps its text and how it is to be drawn (font, size,
// dimensions, alignments, fill colour, shadow, stroke, flips, blend function) with the engine's
// defaults; it measures and draws nothing yet.

#include <string>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/FontDefinition.h"

namespace cocos2d {

class LabelTTF : public Node {
public:
    LabelTTF();
    static LabelTTF* create();
    // Centred by default (initWithString's default is left).
    static LabelTTF* create(const std::string& string, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO,
                            TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& string,
                                              const FontDefinition& textDefinition);

    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO,
                        TextHAlignment hAlignment = TextHAlignment::LEFT,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& string,
                                         const FontDefinition& textDefinition);

    void setTextDefinition(const FontDefinition& theDefinition) { _definition = theDefinition; }
    const FontDefinition& getTextDefinition() const { return _definition; }

    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur,
                      bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture = true);

    void setString(const std::string& label) { _string = label; }
    const std::string& getString() const { return _string; }
    TextHAlignment getHorizontalAlignment() const { return _definition._alignment; }
    void setHorizontalAlignment(TextHAlignment alignment) { _definition._alignment = alignment; }
    TextVAlignment getVerticalAlignment() const { return _definition._vertAlignment; }
    void setVerticalAlignment(TextVAlignment alignment) { _definition._vertAlignment = alignment; }
    const Size& getDimensions() const { return _definition._dimensions; }
    void setDimensions(const Size& dim) { _definition._dimensions = dim; }
    float getFontSize() const { return static_cast<float>(_definition._fontSize); }
    void setFontSize(float fontSize) { _definition._fontSize = static_cast<int>(fontSize); }
    const std::string& getFontName() const { return _definition._fontName; }
    void setFontName(const std::string& fontName) { _definition._fontName = fontName; }
    void setFlippedX(bool flippedX) { _flippedX = flippedX; }
    void setFlippedY(bool flippedY) { _flippedY = flippedY; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

private:
    std::string _string;
    FontDefinition _definition;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace cocos2d
