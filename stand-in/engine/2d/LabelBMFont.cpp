#include "2d/LabelBMFont.h"

#include <new>

namespace cocos2d {

LabelBMFont* LabelBMFont::create() {
    auto* label = new (std::nothrow) LabelBMFont();
    if (label) label->autorelease();
    return label;
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    LabelBMFont* label = create();
    if (label) label->initWithString(str, fntFile, width, alignment, imageOffset);
    return label;
}

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    _string = str;
    _fntFile = fntFile;
    _width = width;
    _alignment = alignment;
    _imageOffset = imageOffset;
    return true;
}

}  // namespace cocos2d
