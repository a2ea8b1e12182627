// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_cocos2dx_audioengine_register_module(lua_State*) {
    return 0;
}
