#include "host/startup/registrations.h"

// The application's script modules on the engine's state: the game units first.
int lua_app_register_modules(lua_State* L) {
    lua_newastar_register_all(L);
    lua_astar_register_all(L);
    lua_mapruntimec_register_all(L);
    lua_logtoandroid_register_all(L);
    lua_cocos2dx_cocosdenshion_register_module(L);
    lua_cocos2dx_network_register_module(L);
    lua_cocos2dx_cocosbuilder_register_module(L);
    lua_cocos2dx_studio_register_module(L);
    lua_cocos2dx_ui_register_module(L);
    lua_cocos2dx_extension_register_module(L);
    lua_cocos2dx_spine_register_module(L);
    lua_cocos2dx_3d_register_module(L);
    lua_cocos2dx_audioengine_register_module(L);
    return 1;
}
