// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_module_loader(lua_State*) {
    return 0;
}
