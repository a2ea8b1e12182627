#pragma once
// The start-up step of the engine extensions, run once after the engine modules are registered and
// before the first script.

#include <lua.hpp>

// On the script engine's Lua state: register_engine_extensions_in(state).
void register_engine_extensions();

// Preloads the Lua C modules (always), then, when the global "_G" is a table, registers in this
// order: the node touch functions with "LuaLoadChunksFromZIP", the extra classes, the image filters,
// the vector-drawing nodes "cc.NVGNode" and "cc.NVGDrawNode" with the latter's extension, and
// "HelperFunc". The Lua stack is left as found.
void register_engine_extensions_in(lua_State* L);

// Registrations called by the start-up step, owned by their classes.
int lua_cocos2dx_touch_register_manual(lua_State* L);
int lua_cocos2dx_extension_filters_register_all(lua_State* L);
int lua_cocos2dx_extension_nanovg_NVGNode_register(lua_State* L);
int lua_cocos2dx_extension_nanovg_NVGDrawNode_register(lua_State* L);
int lua_cocos2dx_extension_nanovg_NVGDrawNode_extend(lua_State* L);
int lua_cocos2dx_HelperFunc_register_all(lua_State* L);
