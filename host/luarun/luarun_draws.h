#pragma once
// The test host's view of what the last frame drew: luarun.drawnBatches().

struct lua_State;

void luarun_register_draws(lua_State* L);
