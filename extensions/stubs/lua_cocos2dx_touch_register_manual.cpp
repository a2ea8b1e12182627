// Registration stub: the real function replaces this file.
#include "extensions/startup/register_engine_extensions.h"

int lua_cocos2dx_touch_register_manual(lua_State*) { return 0; }
