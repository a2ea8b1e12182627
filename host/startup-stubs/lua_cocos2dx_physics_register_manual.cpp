// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_cocos2dx_physics_register_manual(lua_State*) {
    return 0;
}
