#pragma once
// The shape functions of "cc.DrawNode" that take a Lua array of {x, y} points: drawPolygon,
// drawSolidPoly, drawPoly, drawPoints (with a count of points to use), drawCardinalSpline and
// drawCatmullRom (through every point). They return nothing; a value that does not read ends the
// call without drawing.

struct lua_State;

// Stores the six functions in the class table of "cc.DrawNode"; run by its extender.
void extend_draw_node_shapes(lua_State* L);
