#pragma once

#include <lua.hpp>

// Adds the functions of the script table "tolua" to the current module.
void tolua_register_script_table(lua_State* L);

// True when the box or bare address at index may be seen as the type: an engine object as its
// dynamic class or a base of it, any other object as its own type, a base of it or a type derived
// from it. "tolua.cast" and a box's change of metatable ask it.
bool tolua_may_see_as(lua_State* L, int index, const char* type);
