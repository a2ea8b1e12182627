// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_mapruntimec_register_all(lua_State*) {
    return 0;
}
