// Empty registration until the core bindings replace this file; it installs the binding runtime,
// as the real registration does first.

#include "host/startup/registrations.h"
#include "host/tolua/tolua_runtime.h"

int lua_cocos2dx_core_register_all(lua_State* L) {
    tolua_install_runtime(L);
    return 1;
}
