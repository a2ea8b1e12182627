#pragma once
// The older bitmap-font label: a node that shows a Label made from a .fnt file and takes its
// size.

#include <string>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/FontDefinition.h"

namespace cocos2d {

class Label;
class Sprite;

class LabelBMFont : public Node {
public:
    // A label without a font (scripts call initWithString next).
    static LabelBMFont* create();
    // Null when the .fnt file or its page image is missing or damaged.
    static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT,
                               const Vec2& imageOffset = Vec2::ZERO);
    LabelBMFont();
    ~LabelBMFont() override;

    bool initWithString(const std::string& str, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT,
                        const Vec2& imageOffset = Vec2::ZERO);
    void setString(const std::string& newString);
    const std::string& getString() const;
    void setAlignment(TextHAlignment alignment);
    void setWidth(float width);
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }
    const BlendFunc& getBlendFunc() const;
    void setBlendFunc(const BlendFunc& blendFunc);
    // Whether its colour is premultiplied by its opacity: its label's (so for premultiplied pages).
    bool isOpacityModifyRGB() const override;
    void setOpacityModifyRGB(bool modify) override;
    Sprite* getLetter(int index);
    Label* getLabel() const { return _label; }

private:
    void follow();

    Label* _label = nullptr;  // a child, held
    std::string _fntFile;
};

}  // namespace cocos2d
