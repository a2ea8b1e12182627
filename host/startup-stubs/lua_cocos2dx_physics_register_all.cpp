// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_cocos2dx_physics_register_all(lua_State*) {
    return 0;
}
