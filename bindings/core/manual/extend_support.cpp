/*
 * Adds C functions to a class table found in the Lua registry under its type name, and raises the
 * wrong-count error of the hand-written functions.
 */
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/error_texts.h"

namespace bindings {

bool extend_class(lua_State* L, const char* type_name, std::initializer_list<Entry> entries) {
    lua_pushstring(L, type_name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool found = lua_istable(L, -1);
    if (found) {
        for (const Entry& e : entries) {
            lua_pushstring(L, e.first);
            lua_pushcfunction(L, e.second);
            // Index -3 is the class table below the pushed name and function; rawset skips any
            // __newindex.
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    return found;
}

int wrong_count(lua_State* L, const char* lua_name, int argc, int expected) {
    return luaL_error(L, error_text::kWrongCountManual, lua_name, argc, expected);
}

}  // namespace bindings
