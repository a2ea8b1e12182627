#pragma once
// GL-view rows: the context attributes as a table.

#include <lua.hpp>

#include <utility>

#include "platform/GLView.h"

namespace rows::gl_view {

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

}  // namespace rows::gl_view
