// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_cocos2dx_experimental_register_manual(lua_State*) {
    return 0;
}
