#pragma once

// Every registration the application start-up runs, in its order, as one table
// (registrations.cpp). Each function is defined by the subsystem that owns it.

#include <lua.hpp>

#include <span>

#include "host/loader/ModuleLoader.h"

namespace host_startup {

// When a registration runs.
enum class Step {
    stack,      // by every new script stack, after its libraries and identity tables
    app,        // the application's modules, once the engine is installed (game units first)
    preload,    // the engine extensions: the Lua C-module preloads, always
    extension,  // the engine extensions, when the global "_G" is a table
};

struct Registration {
    Step step;
    lua_CFunction run;
    // The module the registration enters into ("cc"), or null for the globals.
    const char* module = nullptr;
};

// The start-up table, in order.
std::span<const Registration> registrations();

// Runs the rows of one step on L, in order, entering and leaving the rows' modules.
void run_step(lua_State* L, Step step);

}  // namespace host_startup

// The application's modules on L (the "app" rows).
int lua_app_register_modules(lua_State* L);

// The registrations of the table.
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
int lua_cocos2dx_touch_register_manual(lua_State* L);
int lua_cocos2dx_extra_register_all(lua_State* L);
int lua_cocos2dx_extension_filters_register_all(lua_State* L);
int lua_cocos2dx_extension_nanovg_NVGNode_register(lua_State* L);
int lua_cocos2dx_extension_nanovg_NVGDrawNode_register(lua_State* L);
int lua_cocos2dx_extension_nanovg_NVGDrawNode_extend(lua_State* L);
int lua_cocos2dx_HelperFunc_register_all(lua_State* L);
