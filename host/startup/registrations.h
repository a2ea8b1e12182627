#pragma once

// Every registration the application start-up runs, in its order. Each is defined by the
// subsystem that owns it (a stub in host/startup-stubs/ until then).

#include <lua.hpp>

// The script stack's thirteen registrations.
int lua_cocos2dx_core_register_all(lua_State* L);
int lua_opengl_register(lua_State* L);
int lua_cocos2dx_core_register_manual(lua_State* L);
int lua_cocos2dx_utils_register_manual(lua_State* L);
int lua_cocos2dx_math_register_manual(lua_State* L);
int lua_cocos2dx_experimental_register_all(lua_State* L);
int lua_cocos2dx_experimental_register_manual(lua_State* L);
int lua_cocos2dx_GLNode_extend(lua_State* L);
int lua_cocos2dx_physics_register_all(lua_State* L);
int lua_cocos2dx_physics_register_manual(lua_State* L);
int lua_cocos2dx_deprecated_register_all(lua_State* L);
int lua_cocos2dx_deprecated_register_manual(lua_State* L);
int tolua_Cocos2d_ScriptHandlerMgr_open(lua_State* L);

// The require searcher the script stack installs as entry 2 of package.loaders.
int lua_module_loader(lua_State* L);

// The application's module list (game units first), then the engine extensions.
int lua_app_register_modules(lua_State* L);
int lua_newastar_register_all(lua_State* L);
int lua_astar_register_all(lua_State* L);
int lua_mapruntimec_register_all(lua_State* L);
int lua_logtoandroid_register_all(lua_State* L);
int lua_cocos2dx_cocosdenshion_register_module(lua_State* L);
int lua_cocos2dx_network_register_module(lua_State* L);
int lua_cocos2dx_cocosbuilder_register_module(lua_State* L);
int lua_cocos2dx_studio_register_module(lua_State* L);
int lua_cocos2dx_ui_register_module(lua_State* L);
int lua_cocos2dx_extension_register_module(lua_State* L);
int lua_cocos2dx_spine_register_module(lua_State* L);
int lua_cocos2dx_3d_register_module(lua_State* L);
int lua_cocos2dx_audioengine_register_module(lua_State* L);
void register_engine_extensions();
