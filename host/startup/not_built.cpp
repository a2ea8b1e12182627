// The registrations whose subsystems are not built yet: each registers nothing. A subsystem that
// lands defines its own function and deletes its line here; the start-up table keeps its row.

#include "extensions/extra/lua_cocos2dx_extra.h"
#include "extensions/network/lua_network_module.h"
#include "host/startup/registrations.h"

int lua_cocos2dx_extension_register_module(lua_State*) { return 0; }
int lua_cocos2dx_3d_register_module(lua_State*) { return 0; }
