// The hand-written functions of the node-actions row family (node_actions.lua): the orbit
// camera's spherical coordinates.

#include "2d/ActionCamera.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/entry_names.h"

namespace {

// The three numbers go in as placeholders and come back as the engine wrote them.
int sphericalRadius(lua_State* L) {
    constexpr bindings::EntryNames entry = CORE_ENTRY(OrbitCamera, sphericalRadius);
    auto* self = bindings::entry_member<cocos2d::OrbitCamera>(L, entry, 3);
    const char* const c_name = entry.c_name;
    const char* const lua_name = entry.lua_name;
    float values[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!bindings::read_number(L, i + 2, &values[i], lua_name))
            return bindings::invalid_arguments(L, c_name);
    }
    self->sphericalRadius(&values[0], &values[1], &values[2]);
    for (float v : values) lua_pushnumber(L, v);
    return 3;
}

}  // namespace

int lua_cocos2dx_OrbitCamera_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.OrbitCamera", {{"sphericalRadius", sphericalRadius}});
    return 1;
}
