#pragma once

// The "newastar" binding unit: the global Lua class "NewAStar".

#include <lua.hpp>

int lua_newastar_register_all(lua_State* L);
int lua_register_newastar_NewAStar(lua_State* L);
