#pragma once
// The test host's input injectors: the global table "luarun" with "touch", "key" and "text".

struct lua_State;

void luarun_register_input(lua_State* L);
