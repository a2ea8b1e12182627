#pragma once

#include <lua.hpp>

// Adds the functions of the script table "tolua" to the current module.
void tolua_register_script_table(lua_State* L);
