/*
 * Wraps a bitmap-font Label as a single child and mirrors its size. Each setter forwards to the
 * label and then calls follow, which copies the label's content size onto this node so the
 * wrapper's anchoring tracks the text. The label is retained in the constructor and released in
 * the destructor.
 */
#include "2d/LabelBMFont.h"

#include <new>

#include "2d/Label.h"

namespace cocos2d {

LabelBMFont* LabelBMFont::create() {
    auto* label = new (std::nothrow) LabelBMFont();
    if (label) label->autorelease();
    return label;
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    auto* label = new (std::nothrow) LabelBMFont();
    if (label && label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelBMFont::LabelBMFont() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Its colour and opacity reach the label it shows.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _label = Label::create();
    _label->retain();
    // With a zero anchor the label's bottom-left sits at this node's origin, so copying its
    // content size makes the two rectangles coincide.
    _label->setAnchorPoint(Vec2::ZERO);
    addChild(_label);
}

LabelBMFont::~LabelBMFont() { _label->release(); }

void LabelBMFont::follow() { setContentSize(_label->getContentSize()); }

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    // A font that fails to load leaves _fntFile untouched and makes init fail, so create returns
    // null.
    if (!_label->setBMFontFilePath(fntFile, imageOffset)) return false;
    _fntFile = fntFile;
    _label->setMaxLineWidth(width);
    _label->setAlignment(alignment);
    _label->setString(str);
    follow();
    return true;
}

void LabelBMFont::setString(const std::string& newString) {
    _label->setString(newString);
    follow();
}

const std::string& LabelBMFont::getString() const { return _label->getString(); }

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    _label->setAlignment(alignment);
    follow();
}

void LabelBMFont::setWidth(float width) {
    _label->setMaxLineWidth(width);
    follow();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _label->setLineBreakWithoutSpace(breakWithoutSpace);
    follow();
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset) {
    // The same file name is ignored even with a new image offset; a file that fails to load keeps
    // the current font and size.
    if (fntFile != _fntFile && _label->setBMFontFilePath(fntFile, imageOffset)) {
        _fntFile = fntFile;
        follow();
    }
}

const BlendFunc& LabelBMFont::getBlendFunc() const { return _label->getBlendFunc(); }

void LabelBMFont::setBlendFunc(const BlendFunc& blendFunc) { _label->setBlendFunc(blendFunc); }

bool LabelBMFont::isOpacityModifyRGB() const { return _label->isOpacityModifyRGB(); }

void LabelBMFont::setOpacityModifyRGB(bool modify) { _label->setOpacityModifyRGB(modify); }

Sprite* LabelBMFont::getLetter(int index) { return _label->getLetter(index); }

}  // namespace cocos2d
