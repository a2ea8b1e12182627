#pragma once
// Motion-streak and GL-view rows: a streak made with its parameters and texture (a texture named
// by file is made for that file), and the context attributes as a table.

#include <lua.hpp>

#include <new>
#include <string>

#include "bindings/core/manual/rows_support.h"
#include "platform/GLView.h"

namespace rows::streak {

template <class Texture>
Texture* texture_for_file(const std::string& path) {
    if (path.empty()) return nullptr;
    auto* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->autorelease();
    cocos2d::standin::put(texture, "FileName", path);
    return texture;
}

template <class Streak, class Texture>
Streak* streak(float fadeTime, float minSegment, float strokeWidth, const cocos2d::Color3B& color,
               Texture* texture) {
    auto* s = new (std::nothrow) Streak();
    if (!s) return nullptr;
    s->autorelease();
    cocos2d::standin::put(s, "FadeTime", fadeTime);
    cocos2d::standin::put(s, "MinSegment", minSegment);
    cocos2d::standin::put(s, "StrokeWidth", strokeWidth);
    s->setColor(color);
    hold(s, "Texture", texture);
    return s;
}

// The bit depths the view asks the GL context for, as {red, green, blue, alpha, depth, stencil}.
inline int push_context_attrs(lua_State* L) {
    const cocos2d::GLContextAttrs a = cocos2d::GLView::getGLContextAttrs();
    lua_createtable(L, 0, 6);
    const std::pair<const char*, int> fields[] = {
        {"redBits", a.redBits},     {"greenBits", a.greenBits}, {"blueBits", a.blueBits},
        {"alphaBits", a.alphaBits}, {"depthBits", a.depthBits}, {"stencilBits", a.stencilBits}};
    for (const auto& [key, bits] : fields) {
        lua_pushinteger(L, bits);
        lua_setfield(L, -2, key);
    }
    return 1;
}

}  // namespace rows::streak
