#pragma once
// Helpers of the actions rows (actions.lua): the point-list reader of the spline and Bezier
// action creates (manual/actions.cpp), shared with the draw node's spline shapes, and the
// "reverse" of the camera and grid actions (manual/grids.cpp).

#include <lua.hpp>

#include "2d/ActionInterval.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"

namespace cocos2d {
class PointArray;
}

// Reads the list of {x, y} points at index into a new autoreleased array (an empty list gives an
// empty array); false when the list does not read.
bool read_point_array(lua_State* L, int index, const char* fn, cocos2d::PointArray** out);

namespace rows::action {

// "reverse": the engine's reverse, pushed under the class's own type.
template <const char* Type, const char* LuaName, const char* CName>
int reverse(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::ActionInterval>(L, Type, CName);
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count_member(L, LuaName, argc, 0);
    bindings::push_object(L, Type, self->reverse());
    return 1;
}

}  // namespace rows::action
