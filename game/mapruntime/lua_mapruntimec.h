#pragma once

#include <lua.hpp>

// Registers the global class "MapRuntimeC" (Lua base "cc.Node"). Returns 1.
int lua_mapruntimec_register_all(lua_State* L);
