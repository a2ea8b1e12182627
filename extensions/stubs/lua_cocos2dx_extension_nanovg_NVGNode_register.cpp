// Registration stub: the real function replaces this file.
#include "extensions/startup/register_engine_extensions.h"

int lua_cocos2dx_extension_nanovg_NVGNode_register(lua_State*) { return 0; }
