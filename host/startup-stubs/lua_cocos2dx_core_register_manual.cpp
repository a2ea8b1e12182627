// Registration of the hand-written core functions until the full extender list replaces this
// file; for now it runs the point-array action extenders.

#include "bindings/core/manual/point_array_actions.h"
#include "host/startup/registrations.h"

int lua_cocos2dx_core_register_manual(lua_State* L) {
    return register_point_array_actions(L);
}
