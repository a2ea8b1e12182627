/*
 * Declares the wrapper's creation paths, forwarding setters and effect controls. Beyond its child
 * pointer, the wrapper stores only what the child does not report back: effects, fill colour and
 * flip flags.
 */
#pragma once
// The older system-font label: a node that shows a system-font Label in its middle and takes its
// size; its shadow, stroke and fill colour are the label's effects and text colour, and its flips
// mirror the label.

#include <string>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/FontDefinition.h"

namespace cocos2d {

class Label;

class LabelTTF : public Node {
public:
    static LabelTTF* create();
    // Centred horizontally by default, unlike initWithString, whose default is left alignment.
    static LabelTTF* create(const std::string& string, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO,
                            TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& string,
                                              const FontDefinition& textDefinition);
    LabelTTF();
    ~LabelTTF() override;

    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO,
                        TextHAlignment hAlignment = TextHAlignment::LEFT,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& string,
                                         const FontDefinition& textDefinition);

    void setString(const std::string& label);
    const std::string& getString() const;
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const;
    void setFontSize(float fontSize);
    float getFontSize() const;
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const;
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const;
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const;
    // Applies font, size, dimensions, alignment, fill, shadow and stroke together, ending with a
    // resize.
    void setTextDefinition(const FontDefinition& theDefinition);
    // Font settings come from the child; fill, shadow and stroke come from the stored fields.
    FontDefinition getTextDefinition() const;

    // Stores the shadow and gives the child a black shadow whose alpha is the opacity times 255.
    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur,
                      bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture = true);
    // Mirrors the text in place, across its middle.
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }
    const BlendFunc& getBlendFunc() const;
    void setBlendFunc(const BlendFunc& blendFunc);
    Label* getRenderLabel() const { return _renderLabel; }

private:
    void follow();

    // Retained in the constructor and released in the destructor.
    Label* _renderLabel = nullptr;  // a child, held
    // Kept while disabled, so a disable of the other effect can re-apply this one and
    // getTextDefinition can report it.
    FontShadow _shadow;
    FontStroke _stroke;
    Color3B _fillColor = Color3B::WHITE;
    // Records the last setFlipped call; the mirroring itself is the child's negative scale.
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace cocos2d
