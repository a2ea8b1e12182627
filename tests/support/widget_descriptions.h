#pragma once
// What the editor readers' table tests print of a widget's text effects, one number after another,
// so that each JSON form's table compares the same description with its own fields.

#include <ostream>

#include "2d/Label.h"
#include "ui/UIText.h"
#include "ui/UIWidget.h"

namespace test_support {

inline void write_rgba(std::ostream& out, const cocos2d::Color4B& c) {
    out << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' ' << int(c.a);
}

inline cocos2d::Label* text_label(cocos2d::ui::Widget* w) {
    return static_cast<cocos2d::Label*>(w->getVirtualRenderer());
}

// Text colour, whether the effect is an outline, its size and colour.
inline void describe_text_outline(std::ostream& out, cocos2d::ui::Widget* w) {
    cocos2d::Label* label = text_label(w);
    write_rgba(out, static_cast<cocos2d::ui::Text*>(w)->getTextColor());
    out << ' ' << (label->getLabelEffectType() == cocos2d::LabelEffect::OUTLINE) << ' '
        << label->getOutlineSize() << ' ';
    write_rgba(out, label->getEffectColor());
}

// Whether a shadow shows, its colour, offset and blur radius.
inline void describe_text_shadow(std::ostream& out, cocos2d::ui::Widget* w) {
    cocos2d::Label* label = text_label(w);
    out << label->isShadowEnabled() << ' ';
    write_rgba(out, label->getShadowColor());
    out << ' ' << label->getShadowOffset().width << ' ' << label->getShadowOffset().height << ' '
        << label->getShadowBlurRadius();
}

// Whether the effect is a glow, and its colour.
inline void describe_text_glow(std::ostream& out, cocos2d::ui::Widget* w) {
    cocos2d::Label* label = text_label(w);
    out << (label->getLabelEffectType() == cocos2d::LabelEffect::GLOW) << ' ';
    write_rgba(out, label->getEffectColor());
}

}  // namespace test_support
