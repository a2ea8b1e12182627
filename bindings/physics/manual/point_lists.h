#pragma once
// The creators that take a point list: points [, material [, offset or border]], each left-out
// argument taking its default. Any other count raises the class-function count message with the
// bare function name and 2; an argument that does not read makes it answer nothing (no error).

#include <type_traits>

#include "bindings/physics/manual/physics_rows.h"
#include "bindings/support/binding_support.h"

namespace rows::physics {

template <class Last, class Make>
int create_from_points(lua_State* L, const char* name, const char* lua_name, const char* c_name,
                       const char* result_type, const cocos2d::PhysicsMaterial& material_default,
                       Last last_default, Make make) {
    const int argc = bindings::argument_count(L);
    if (argc < 1 || argc > 3) return bindings::wrong_count_static(L, name, argc, 2);
    Points points = read_points(L, 2, lua_name, c_name);
    cocos2d::PhysicsMaterial material = material_default;
    Last last = last_default;
    bool ok = true;
    if (argc >= 2) ok &= bindings::read_shape(L, 3, &material, lua_name);
    if (argc >= 3) {
        if constexpr (std::is_same_v<Last, float>) {
            ok &= bindings::read_number(L, 4, &last, lua_name);
        } else {
            ok &= bindings::read_shape(L, 4, &last, lua_name);
        }
    }
    if (!ok || !points.read) return 0;
    return bindings::return_object(L, result_type,
                                   make(points.data.get(), points.count, material, last));
}

}  // namespace rows::physics
