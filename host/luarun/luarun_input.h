#pragma once
// The test host's input injectors: the global table "luarun" with "touch" and "key".

struct lua_State;

void luarun_register_input(lua_State* L);
