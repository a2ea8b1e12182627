#pragma once

// Keeps C++ exceptions out of Lua: a binding body that throws a std::exception ends in a Lua error
// naming the function instead. Lua's own errors pass through untouched (they are not
// std::exceptions), so the body may raise them as usual.

#include <exception>
#include <string>

#include <lua.hpp>

template <class Body>
int tolua_guard(lua_State* L, const char* function, Body&& body) {
    std::string failure;
    try {
        return body();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    lua_pushfstring(L, "%s: %s", function, failure.c_str());
    failure = std::string();  // nothing of ours is left to unwind
    return lua_error(L);
}
