#pragma once
// Label rows: the alignment and dimension setters set both values through the engine's two-value
// call, with the current value of the one not given; effects are kept as the label's state.

#include <lua.hpp>

#include <string>

#include "bindings/core/manual/rows_support.h"

namespace rows::label {

template <class Label>
void label_align(Label* self, int h, int v) {
    self->setAlignment(h, v);
    cocos2d::standin::put(self, "HorizontalAlignment", h);
    cocos2d::standin::put(self, "VerticalAlignment", v);
}

template <class Label>
void label_dimensions(Label* self, float width, float height) {
    self->setDimensions(width, height);
    cocos2d::standin::put(self, "Dimensions", cocos2d::Size(width, height));
}

// Characters of the label's text (UTF-8 sequences count once).
template <class Label>
int label_length(Label* self) {
    int n = 0;
    for (unsigned char c : self->getString()) n += (c & 0xC0) != 0x80;
    return n;
}

template <class Label>
int label_lines(Label* self) {
    const std::string text = self->getString();
    if (text.empty()) return 0;
    int n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

template <class Label>
bool label_bmfont(Label* self, const std::string& file) {
    self->setBMFontFilePath(file, cocos2d::Vec2::ZERO);
    cocos2d::standin::put(self, "BMFontFilePath", file);
    return !file.empty();
}

// The effect calls re-read their optional arguments (already checked by the binding), so one
// helper serves every accepted count.
template <class Label>
void label_shadow(Label* self, lua_State* L, int argc) {
    cocos2d::Color4B color = cocos2d::Color4B::BLACK;
    cocos2d::Size offset(2, -2);
    int blur = 0;
    if (argc >= 1) luaval_to_color4b(L, 2, &color);
    if (argc >= 2) luaval_to_size(L, 3, &offset);
    if (argc >= 3) luaval_to_int32(L, 4, &blur);
    self->enableShadow(color, offset, blur);
    cocos2d::standin::put(self, "ShadowColor", color);
    cocos2d::standin::put(self, "ShadowOffset", offset);
    cocos2d::standin::put(self, "ShadowBlurRadius", blur);
}

template <class Label>
void label_outline(Label* self, lua_State* L, int argc) {
    cocos2d::Color4B color;
    int size = -1;
    luaval_to_color4b(L, 2, &color);
    if (argc >= 2) luaval_to_int32(L, 3, &size);
    self->enableOutline(color, size);
    cocos2d::standin::put(self, "OutlineColor", color);
    cocos2d::standin::put(self, "OutlineSize", size);
}

template <class Label>
void label_glow(Label* self, const cocos2d::Color4B& color) {
    self->enableGlow(color);
    cocos2d::standin::put(self, "GlowColor", color);
}

template <class Label>
void label_no_effects(Label* self) {
    self->disableEffect();
    for (const char* key : {"ShadowColor", "ShadowOffset", "ShadowBlurRadius", "OutlineColor",
                            "OutlineSize", "GlowColor"}) {
        cocos2d::standin::put_any(self, key, std::any());
    }
}

}  // namespace rows::label
