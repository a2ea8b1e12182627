// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_newastar_register_all(lua_State*) {
    return 0;
}
