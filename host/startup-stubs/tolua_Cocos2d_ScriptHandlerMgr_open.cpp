// Empty registration until its subsystem replaces this file.

#include "host/startup/registrations.h"

int tolua_Cocos2d_ScriptHandlerMgr_open(lua_State*) {
    return 0;
}
