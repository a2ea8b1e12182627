// For fuzz targets that link the script host without the engine bindings: the stack's two core
// registrations, which the loaders under test never run (they use a stack made for a bare state).

#include "host/startup/registrations.h"

int lua_cocos2dx_core_register_all(lua_State*) { return 0; }
int lua_cocos2dx_core_register_manual(lua_State*) { return 0; }
