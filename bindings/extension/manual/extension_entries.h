#pragma once
// The hand-written entries of the extension module, one registration per family, run by
// lua_cocos2dx_extension_register_manual in the module's order.

#include <lua.hpp>

namespace rows::extension {

void register_control_entries(lua_State* L);
void register_view_entries(lua_State* L);
void register_assets_entries(lua_State* L);
void register_particle_entries(lua_State* L);

}  // namespace rows::extension

int lua_cocos2dx_extension_register_manual(lua_State* L);
