/*
 * Binds the DrawNode shapes that take a Lua list of {x, y} points and stores them, together with
 * the two-number "setBlendFunc" entry, in the "cc.DrawNode" class table. The counted shapes
 * (polygon, solid poly, poly, points) read an explicit count and copy exactly that many points
 * through read_points, so the engine gets a buffer as long as the count it is told. The splines
 * read the whole list into a PointArray instead. Every entry checks its argument count first and,
 * at the first argument that does not read, returns no values without drawing.
 */
#include "bindings/core/manual/draw_node_shapes.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "2d/ActionCatmullRom.h"
#include "2d/DrawNode.h"
#include "bindings/core/manual/actions_rows.h"
#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "core_bindings.h"
#include "core_standins.h"
#include "host/conversions/LuaBasicConversions.h"

using cocos2d::Color4F;
using cocos2d::DrawNode;
using cocos2d::Vec2;

namespace {

// drawPolygon raises bindings::wrong_count, the others the text with a space before the line
// end (bindings::wrong_count_member).
using bindings::wrong_count_member;

// Every entry reads self through here, passing its own C name for the error texts.
DrawNode* self_of(lua_State* L, const char* c_name) {
    return bindings::self_of<DrawNode>(L, "cc.DrawNode", c_name);
}

// Elements 1 .. count of the list at index, each a table {x, y}; false at the first that is not
// (a list shorter than count fails at its end). The buffer grows with the list, so a count far
// beyond it costs nothing.
bool read_points(lua_State* L, int index, unsigned count, std::vector<Vec2>& out) {
    if (!lua_istable(L, index)) return false;
    out.reserve(std::min<std::size_t>(count, lua_objlen(L, index)));
    // The index is long long so that i <= count cannot wrap when count is the largest unsigned
    // value; past INT_MAX the loop stops because lua_rawgeti takes an int index.
    for (long long i = 1; i <= count; ++i) {
        if (i > INT_MAX) return false;  // no list is that long
        lua_rawgeti(L, index, static_cast<int>(i));
        Vec2 point;
        const bool ok = lua_istable(L, -1) && luaval_to_vec2(L, lua_gettop(L), &point);
        // The element is popped before ok is checked, so both exits leave the stack as it was on
        // entry.
        lua_pop(L, 1);
        if (!ok) return false;
        // A true result means out holds exactly count points: a count of 3 over a five-point list
        // takes the first three, while over a two-point list it fails at the third element, which
        // is nil.
        out.push_back(point);
    }
    return true;
}

// The unsigned count at argument 3; 0 when it does not read as one.
unsigned read_count(lua_State* L, const char* fn) {
    unsigned count = 0;
    // The count is reset to 0 on a failed read, whatever the reader left in it, and both callers
    // refuse 0.
    if (!luaval_to_uint32(L, 3, &count, fn)) count = 0;
    return count;
}

int draw_polygon(lua_State* L) {
    constexpr const char* fn = "cc.DrawNode:drawPolygon";
    DrawNode* self = self_of(L, "lua_cocos2dx_DrawNode_drawPolygon");
    const int argc = lua_gettop(L) - 1;
    if (argc != 5) return bindings::wrong_count(L, fn, argc, 5);
    // The count is the number truncated; a count below 1 (never a buffer size) is refused.
    const double number = lua_isnumber(L, 3) ? lua_tonumber(L, 3) : 0;
    // The negated test also refuses NaN and any non-number, since a non-number reads as 0.
    if (!(number >= 1)) return bindings::wrong_count(L, fn, argc, 5);
    // Clamping keeps the later int cast in range: 3.9 gives 3, and 1e12 gives INT_MAX, after which
    // read_points fails unless the list is that long.
    const unsigned count = number >= INT_MAX ? INT_MAX : static_cast<unsigned>(number);
    std::vector<Vec2> points;
    Color4F fill, border;
    double width = 0;
    if (!read_points(L, 2, count, points) || !luaval_to_color4f(L, 4, &fill, fn) ||
        !luaval_to_number(L, 5, &width, fn) || !luaval_to_color4f(L, 6, &border, fn)) {
        return 0;
    }
    // Here points holds exactly count elements, so the engine never reads past the buffer.
    self->drawPolygon(points.data(), static_cast<int>(count), fill, static_cast<float>(width),
                      border);
    return 0;
}

// drawSolidPoly and drawPoints: (points, count, colour).
template <void (DrawNode::*Draw)(const Vec2*, unsigned int, const Color4F&)>
int draw_counted(lua_State* L, const char* fn, const char* c_name) {
    DrawNode* self = self_of(L, c_name);
    const int argc = lua_gettop(L) - 1;
    // Arguments are points, count and colour; an unreadable or zero count is refused with the same
    // wrong-count text as a bad argument count.
    if (argc != 3) return wrong_count_member(L, fn, argc, 3);
    const unsigned count = read_count(L, fn);
    if (count == 0) return wrong_count_member(L, fn, argc, 3);
    std::vector<Vec2> points;
    Color4F color;
    if (!read_points(L, 2, count, points) || !luaval_to_color4f(L, 4, &color, fn)) return 0;
    (self->*Draw)(points.data(), count, color);
    return 0;
}

int draw_solid_poly(lua_State* L) {
    return draw_counted<&DrawNode::drawSolidPoly>(L, "cc.DrawNode:drawSolidPoly",
                                                  "lua_cocos2dx_DrawNode_drawSolidPoly");
}

int draw_points(lua_State* L) {
    return draw_counted<&DrawNode::drawPoints>(L, "cc.DrawNode:drawPoints",
                                               "lua_cocos2dx_DrawNode_drawPoints");
}

int draw_poly(lua_State* L) {
    constexpr const char* fn = "cc.DrawNode:drawPoly";
    DrawNode* self = self_of(L, "lua_cocos2dx_DrawNode_drawPoly");
    const int argc = lua_gettop(L) - 1;
    if (argc != 4) return wrong_count_member(L, fn, argc, 4);
    const unsigned count = read_count(L, fn);
    if (count == 0) return wrong_count_member(L, fn, argc, 4);
    std::vector<Vec2> points;
    bool closed = false;
    Color4F color;
    if (!read_points(L, 2, count, points) || !luaval_to_boolean(L, 4, &closed, fn) ||
        !luaval_to_color4f(L, 5, &color, fn)) {
        return 0;
    }
    self->drawPoly(points.data(), count, closed, color);
    return 0;
}

int draw_cardinal_spline(lua_State* L) {
    constexpr const char* fn = "cc.DrawNode:drawCardinalSpline";
    DrawNode* self = self_of(L, "lua_cocos2dx_DrawNode_drawCardinalSpline");
    const int argc = lua_gettop(L) - 1;
    // The spline shapes take no count: read_point_array reads the whole list into an autoreleased
    // PointArray, and an empty list gives an empty array.
    if (argc != 4) return wrong_count_member(L, fn, argc, 4);
    cocos2d::PointArray* array = nullptr;
    double tension = 0;
    unsigned segments = 0;
    Color4F color;
    if (!read_point_array(L, 2, fn, &array) || !luaval_to_number(L, 3, &tension, fn) ||
        !luaval_to_uint32(L, 4, &segments, fn) || !luaval_to_color4f(L, 5, &color, fn)) {
        return 0;
    }
    self->drawCardinalSpline(array, static_cast<float>(tension), segments, color);
    return 0;
}

int draw_catmull_rom(lua_State* L) {
    constexpr const char* fn = "cc.DrawNode:drawCatmullRom";
    DrawNode* self = self_of(L, "lua_cocos2dx_DrawNode_drawCatmullRom");
    const int argc = lua_gettop(L) - 1;
    if (argc != 3) return wrong_count_member(L, fn, argc, 3);
    cocos2d::PointArray* array = nullptr;
    unsigned segments = 0;
    Color4F color;
    if (!read_point_array(L, 2, fn, &array) || !luaval_to_uint32(L, 3, &segments, fn) ||
        !luaval_to_color4f(L, 4, &color, fn)) {
        return 0;
    }
    self->drawCatmullRom(array, segments, color);
    return 0;
}

}  // namespace

// Stores the six point-list entries in the "cc.DrawNode" class table; the DrawNode extender calls
// it before storing the setBlendFunc entry.
void extend_draw_node_shapes(lua_State* L) {
    bindings::extend_class(L, "cc.DrawNode",
                           {{"drawPolygon", draw_polygon},
                            {"drawSolidPoly", draw_solid_poly},
                            {"drawPoly", draw_poly},
                            {"drawCardinalSpline", draw_cardinal_spline},
                            {"drawCatmullRom", draw_catmull_rom},
                            {"drawPoints", draw_points}});
}

namespace {
// A named array, so that it can serve as the Type template argument of the blend entry.
constexpr char kDrawNode[] = "cc.DrawNode";
}  // namespace

// The point-list shapes, and the two-number "setBlendFunc" entry.
int lua_cocos2dx_DrawNode_extend(lua_State* L) {
    // A null state skips the shapes, and the blend extender then returns 0 without storing
    // anything.
    if (L) extend_draw_node_shapes(L);
    return extend_with_blend_func_entry<cocos2d::DrawNode, kDrawNode,
                                        lua_cocos2dx_DrawNode_setBlendFunc>(L);
}
