// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_cocos2dx_GLNode_extend(lua_State*) {
    return 0;
}
