// Registration stub: the real function list replaces this file.
#include "extensions/extra/lua_cocos2dx_extra.h"

int lua_cocos2dx_extra_Native_register_functions(lua_State*) { return 0; }
