#pragma once
// The older bitmap-font label. It keeps its text, font file, width, alignment, image offset,
// line-break rule, blend function and opacity rule; it measures and draws nothing yet, so it has
// no letter sprites.

#include <string>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/FontDefinition.h"
#include "math/Vec2.h"

namespace cocos2d {

class Sprite;

class LabelBMFont : public Node {
public:
    LabelBMFont() = default;
    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT,
                               const Vec2& imageOffset = Vec2::ZERO);

    bool initWithString(const std::string& str, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT,
                        const Vec2& imageOffset = Vec2::ZERO);

    void setString(const std::string& newString) { _string = newString; }
    const std::string& getString() const { return _string; }
    void setAlignment(TextHAlignment alignment) { _alignment = alignment; }
    TextHAlignment getAlignment() const { return _alignment; }
    void setWidth(float width) { _width = width; }
    float getWidth() const { return _width; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace) {
        _lineBreakWithoutSpace = breakWithoutSpace;
    }
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpace; }
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO) {
        _fntFile = fntFile;
        _imageOffset = imageOffset;
    }
    const std::string& getFntFile() const { return _fntFile; }
    const Vec2& getImageOffset() const { return _imageOffset; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    bool isOpacityModifyRGB() const { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool isOpacityModifyRGB) { _opacityModifyRGB = isOpacityModifyRGB; }
    // The sprite of a letter; null while the label draws no letters.
    Sprite* getLetter(int) { return nullptr; }

private:
    std::string _string;
    std::string _fntFile;
    float _width = 0;
    TextHAlignment _alignment = TextHAlignment::LEFT;
    Vec2 _imageOffset;
    bool _lineBreakWithoutSpace = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
};

}  // namespace cocos2d
