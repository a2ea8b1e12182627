// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int lua_opengl_register(lua_State*) {
    return 0;
}
