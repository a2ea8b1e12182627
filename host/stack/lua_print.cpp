/*
 * Formats a Lua call's arguments as one tab-separated line for the print functions. lua_print_text
 * reads each slot from 1 to the top without popping any. lua_print builds that text and throws it
 * away, while lua_release_print sends it to the engine log. Both return no results to Lua.
 */
#include "host/stack/lua_print.h"

#include "base/Log.h"

std::string lua_print_text(lua_State* L) {
    std::string text;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) {
            text += '\t';
        }
        switch (lua_type(L, i)) {
            case LUA_TNONE:
                text += "none";
                break;
            case LUA_TNIL:
                text += "nil";
                break;
            case LUA_TBOOLEAN:
                text += lua_toboolean(L, i) ? "true" : "false";
                break;
            // Tables, functions and threads print only their type word, with no address.
            case LUA_TTABLE:
                text += "table";
                break;
            case LUA_TFUNCTION:
                text += "function";
                break;
            case LUA_TLIGHTUSERDATA:
                text += "lightuserdata";
                break;
            case LUA_TTHREAD:
                text += "thread";
                break;
            default: {
                size_t length = 0;
                // Only numbers and strings convert here. A number slot is turned into a string in
                // place, which changes only this call's own argument. Userdata gives null and
                // falls back to its type name.
                if (const char* s = lua_tolstring(L, i, &length)) {
                    text.append(s, length);
                } else {
                    text += luaL_typename(L, i);
                }
                break;
            }
        }
    }
    return text;
}

int lua_print(lua_State* L) {
    // The formatted text is discarded.
    lua_print_text(L);
    return 0;
}

int lua_release_print(lua_State* L) {
    const std::string text = lua_print_text(L);
    cocos2d::log("[LUA-print] %s", text.c_str());
    return 0;
}
