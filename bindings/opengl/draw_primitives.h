#pragma once
// The functions of "cc.DrawPrimitives", added into the module table that is current.

#include <lua.hpp>

void register_draw_primitives(lua_State* L);
