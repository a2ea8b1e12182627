// The registrations whose subsystems are not built yet: each registers nothing. A subsystem that
// lands defines its own function and deletes its line here; the start-up table keeps its row.

#include "extensions/extra/lua_cocos2dx_extra.h"
#include "extensions/network/lua_network_module.h"
#include "host/startup/registrations.h"

int lua_cocos2dx_experimental_register_all(lua_State*) { return 0; }
int lua_cocos2dx_experimental_register_manual(lua_State*) { return 0; }
int lua_cocos2dx_cocosdenshion_register_module(lua_State*) { return 0; }
int lua_cocos2dx_cocosbuilder_register_module(lua_State*) { return 0; }
int lua_cocos2dx_studio_register_module(lua_State*) { return 0; }
int lua_cocos2dx_ui_register_module(lua_State*) { return 0; }
int lua_cocos2dx_audioengine_register_module(lua_State*) { return 0; }
int lua_cocos2dx_extension_filters_register_all(lua_State*) { return 0; }
int lua_cocos2dx_extension_nanovg_NVGNode_register(lua_State*) { return 0; }
int lua_cocos2dx_extension_nanovg_NVGDrawNode_register(lua_State*) { return 0; }
int lua_cocos2dx_extension_nanovg_NVGDrawNode_extend(lua_State*) { return 0; }
