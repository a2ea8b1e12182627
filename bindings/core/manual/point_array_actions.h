#pragma once
// The "create" functions of the spline and Bezier actions: they take a Lua array of {x, y}
// points, which the generated bindings cannot read. Each extender stores its function in the
// class's method table.

struct lua_State;
namespace cocos2d {
class PointArray;
}

// Reads the list of {x, y} points at index into a new autoreleased array (an empty list gives an
// empty array); false when the list does not read.
bool read_point_array(lua_State* L, int index, const char* fn, cocos2d::PointArray** out);

int lua_cocos2dx_CardinalSplineBy_extend(lua_State* L);
int lua_cocos2dx_CatmullRomBy_extend(lua_State* L);
int lua_cocos2dx_CatmullRomTo_extend(lua_State* L);
int lua_cocos2dx_BezierBy_extend(lua_State* L);
int lua_cocos2dx_BezierTo_extend(lua_State* L);

// Runs the five extenders above in their order.
int register_point_array_actions(lua_State* L);
