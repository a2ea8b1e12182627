/*
 * Replaces a table's function with a C closure that keeps the original as upvalue 1, so the
 * wrapper can forward to it.
 */
#include "host/stack/lua_wrapped_functions.h"

void wrap_table_function(lua_State* L, const char* key, lua_CFunction wrapper) {
    lua_getfield(L, -1, key);
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, wrapper, 1);
        lua_setfield(L, -2, key);
    } else {
        lua_pop(L, 1);
    }
}

int call_wrapped_function(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    // Putting the original below the arguments lets one call pass all of them.
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}
