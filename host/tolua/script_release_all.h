#pragma once

#include <lua.hpp>

// Gives back every reference scripts still hold on engine objects (retains never released, and
// the references of boxes not yet collected): the state's last step before it closes.
void tolua_script_release_all(lua_State* L);
