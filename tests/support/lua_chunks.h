#pragma once
// The one load-and-run step of the C++ tests that run Lua: every Lua fixture runs its chunks
// through these, keeping only its own way of reporting.

#include <lua.hpp>

#include <string>
#include <string_view>

namespace test_support {

// Loads and runs a chunk, leaving its first `results` results on the stack (LUA_MULTRET: all,
// as luaL_dostring does). Answers "" on success, else the error message (popped; nothing else is
// left). The chunk is named by name ("=test" reads "test:1: ..." in messages), or by its own text
// when name is null, as luaL_loadstring names it.
inline std::string run_chunk(lua_State* L, std::string_view code, int results = 0,
                             const char* name = nullptr) {
    const std::string text(code);
    if (luaL_loadbuffer(L, text.data(), text.size(), name ? name : text.c_str()) != 0 ||
        lua_pcall(L, 0, results, 0) != 0) {
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object)";
        lua_pop(L, 1);
        return message;
    }
    return "";
}

// Runs a chunk that returns one value and answers the value through tostring, or "error: " and
// the message.
inline std::string eval_chunk(lua_State* L, std::string_view code, const char* name = nullptr) {
    const std::string error = run_chunk(L, code, 1, name);
    if (!error.empty()) {
        return "error: " + error;
    }
    lua_getglobal(L, "tostring");
    lua_insert(L, -2);
    lua_call(L, 1, 1);
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}

}  // namespace test_support
