// The physics module's entries that belong to no row family, kept beside the module entry
// (module.lua): the registration of the families' hand-written entries and the global
// "PHYSICS_INFINITY".
#include <lua.hpp>

#include "bindings/physics/manual/physics_rows.h"
#include "host/startup/registrations.h"

// The hand-written entries, added to the generated class tables.
int lua_cocos2dx_physics_register_manual(lua_State* L) {
    rows::physics::register_body_entries(L);
    rows::physics::register_shape_entries(L);
    rows::physics::register_world_entries(L);
    // The engine's infinity, a global.
    lua_pushnumber(L, cocos2d::PHYSICS_INFINITY);
    lua_setglobal(L, "PHYSICS_INFINITY");
    return 0;
}
