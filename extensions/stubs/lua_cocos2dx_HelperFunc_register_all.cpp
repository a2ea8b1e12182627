// Registration stub: the real function replaces this file.
#include "extensions/startup/register_engine_extensions.h"

int lua_cocos2dx_HelperFunc_register_all(lua_State*) { return 0; }
