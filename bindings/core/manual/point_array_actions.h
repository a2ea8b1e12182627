#pragma once
// The "create" functions of the spline and Bezier actions: they take a Lua array of {x, y}
// points, which the generated bindings cannot read. Each extender stores its function in the
// class's method table.

struct lua_State;

int lua_cocos2dx_CardinalSplineBy_extend(lua_State* L);
int lua_cocos2dx_CatmullRomBy_extend(lua_State* L);
int lua_cocos2dx_CatmullRomTo_extend(lua_State* L);
int lua_cocos2dx_BezierBy_extend(lua_State* L);
int lua_cocos2dx_BezierTo_extend(lua_State* L);

// Runs the five extenders above in their order.
int register_point_array_actions(lua_State* L);
