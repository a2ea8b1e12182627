// Registration stub: the real function replaces this file.
#include "extensions/startup/register_engine_extensions.h"

int lua_cocos2dx_extension_nanovg_NVGDrawNode_extend(lua_State*) { return 0; }
