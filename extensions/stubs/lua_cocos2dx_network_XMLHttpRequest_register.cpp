// Registration stub: the real function replaces this file.
#include "extensions/network/lua_network_module.h"

int lua_cocos2dx_network_XMLHttpRequest_register(lua_State*) { return 0; }
