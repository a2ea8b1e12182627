#pragma once
// The point-list reader of the spline and Bezier action creates, shared with the draw node's
// spline shapes (the extenders themselves are declared in extend_support.h).

struct lua_State;
namespace cocos2d {
class PointArray;
}

// Reads the list of {x, y} points at index into a new autoreleased array (an empty list gives an
// empty array); false when the list does not read.
bool read_point_array(lua_State* L, int index, const char* fn, cocos2d::PointArray** out);
