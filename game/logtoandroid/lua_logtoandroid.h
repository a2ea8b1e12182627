#pragma once

#include <lua.hpp>

// Registers the global class "LogToAndroid" (Lua base "cc.Ref"). Returns 1.
int lua_logtoandroid_register_all(lua_State* L);
