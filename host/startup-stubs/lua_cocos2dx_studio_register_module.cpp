// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_cocos2dx_studio_register_module(lua_State*) {
    return 0;
}
