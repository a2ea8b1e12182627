// "cc.DrawPrimitives": the engine's immediate-mode drawing for scripts, meant for a GL draw
// handler. Points and colours are tables ({x, y}, {r, g, b, a}); all arguments are checked first.

#include <vector>

#include "2d/ActionCatmullRom.h"
#include "2d/CCDrawingPrimitives.h"
#include "bindings/core/manual/actions_rows.h"
#include "bindings/opengl/draw_primitives.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/strict_arguments.h"
#include "host/tolua/tolua_runtime.h"

namespace {

namespace draw = cocos2d::DrawPrimitives;
using bindings::strict_float;
using bindings::strict_points;
using bindings::strict_truth;
using bindings::strict_unsigned;
using cocos2d::Vec2;

// Checks every argument against kinds, one letter per argument: t for table, n for number, b for
// boolean, and N for an optional number (see optional_scale). A failed check names the given
// function. Each drawing call runs this before touching the context or the draw state.
void args(lua_State* L, const char* kinds, const char* name) {
    bindings::check_strict(L, kinds, name);
}

// Drawing needs a current context; asked for once the arguments have been read.
void need_context(lua_State* L) { bindings::require_gl_context(L); }

// The result of read_shape is dropped here, so whatever it leaves in the default-constructed Vec2
// is what gets drawn.
Vec2 point(lua_State* L, int index, const char* name) {
    Vec2 p;
    bindings::read_shape(L, index, &p, name);
    return p;
}

// The first count (argument 2) points of argument 1; false when there is nothing to draw.
bool figure(lua_State* L, const char* name, std::vector<Vec2>* points) {
    // A count of 0 returns false before any point is read. drawPoints(pts, 0), for example, draws
    // nothing and never asks for a context.
    const unsigned int count = strict_unsigned(L, 2);
    return count != 0 && strict_points(L, 1, count, points, name);
}

// A scale that is absent or nil counts as 1. So drawCircle(c, r, a, 16, true) draws with scaleX =
// scaleY = 1.
float optional_scale(lua_State* L, int index) {
    return lua_isnoneornil(L, index) ? 1.0f : strict_float(L, index);
}

int drawPoint(lua_State* L) {
    args(L, "t", "drawPoint");
    need_context(L);
    draw::drawPoint(point(L, 1, "drawPoint"));
    return 0;
}

int drawPoints(lua_State* L) {
    args(L, "tn", "drawPoints");
    std::vector<Vec2> points;
    // Returning here, before need_context, lets an empty figure succeed even when no context is
    // current.
    if (!figure(L, "drawPoints", &points)) return 0;
    need_context(L);
    draw::drawPoints(points.data(), static_cast<unsigned int>(points.size()));
    return 0;
}

int drawLine(lua_State* L) {
    args(L, "tt", "drawLine");
    need_context(L);
    draw::drawLine(point(L, 1, "drawLine"), point(L, 2, "drawLine"));
    return 0;
}

int drawRect(lua_State* L) {
    args(L, "tt", "drawRect");
    need_context(L);
    draw::drawRect(point(L, 1, "drawRect"), point(L, 2, "drawRect"));
    return 0;
}

int drawSolidRect(lua_State* L) {
    args(L, "ttt", "drawSolidRect");
    cocos2d::Color4F color;
    // Unlike drawSolidPoly, this result is not checked, so the colour is read before the context
    // is asked for and is used whatever read_shape left in it.
    bindings::read_shape(L, 3, &color, "drawSolidRect");
    need_context(L);
    draw::drawSolidRect(point(L, 1, "drawSolidRect"), point(L, 2, "drawSolidRect"), color);
    return 0;
}

int drawPoly(lua_State* L) {
    args(L, "tnb", "ccDrawPoly");
    std::vector<Vec2> points;
    if (!figure(L, "ccDrawPoly", &points)) return 0;
    need_context(L);
    // The boolean at argument 3 is passed as the polygon's close flag.
    draw::drawPoly(points.data(), static_cast<unsigned int>(points.size()), strict_truth(L, 3));
    return 0;
}

int drawSolidPoly(lua_State* L) {
    args(L, "tnt", "drawSolidPoly");
    std::vector<Vec2> points;
    if (!figure(L, "drawSolidPoly", &points)) return 0;
    cocos2d::Color4F color;
    // A colour that cannot be read ends the call without drawing.
    if (!bindings::read_shape(L, 3, &color, "drawSolidPoly")) return 0;
    need_context(L);
    draw::drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
    return 0;
}

int drawCircle(lua_State* L) {
    args(L, "tnnnbNN", "drawCircle");
    need_context(L);
    // The arguments are the centre, radius, angle, segment count, line-to-centre flag, and the two
    // optional scales, passed in the order the kinds string checks them.
    draw::drawCircle(point(L, 1, "drawCircle"), strict_float(L, 2), strict_float(L, 3),
                     strict_unsigned(L, 4), strict_truth(L, 5), optional_scale(L, 6),
                     optional_scale(L, 7));
    return 0;
}

int drawSolidCircle(lua_State* L) {
    args(L, "tnnnNN", "drawSolidCircle");
    need_context(L);
    draw::drawSolidCircle(point(L, 1, "drawSolidCircle"), strict_float(L, 2), strict_float(L, 3),
                          strict_unsigned(L, 4), optional_scale(L, 5), optional_scale(L, 6));
    return 0;
}

int drawQuadBezier(lua_State* L) {
    args(L, "tttn", "drawQuadBezier");
    need_context(L);
    // The arguments are the origin, control point, destination, and segment count.
    draw::drawQuadBezier(point(L, 1, "drawQuadBezier"), point(L, 2, "drawQuadBezier"),
                         point(L, 3, "drawQuadBezier"), strict_unsigned(L, 4));
    return 0;
}

int drawCubicBezier(lua_State* L) {
    args(L, "ttttn", "drawCubicBezier");
    need_context(L);
    draw::drawCubicBezier(point(L, 1, "drawCubicBezier"), point(L, 2, "drawCubicBezier"),
                          point(L, 3, "drawCubicBezier"), point(L, 4, "drawCubicBezier"),
                          strict_unsigned(L, 5));
    return 0;
}

// The splines take the whole list: one whose entries are not all points draws nothing.
int drawCatmullRom(lua_State* L) {
    args(L, "tn", "drawCatmullRom");
    cocos2d::PointArray* points = nullptr;
    // The whole list must read as points, otherwise nothing is drawn and no context is needed.
    if (!read_point_array(L, 1, "drawCatmullRom", &points)) return 0;
    need_context(L);
    draw::drawCatmullRom(points, strict_unsigned(L, 2));
    return 0;
}

int drawCardinalSpline(lua_State* L) {
    args(L, "tnn", "drawCardinalSpline");
    cocos2d::PointArray* points = nullptr;
    if (!read_point_array(L, 1, "drawCardinalSpline", &points)) return 0;
    need_context(L);
    draw::drawCardinalSpline(points, strict_float(L, 2), strict_unsigned(L, 3));
    return 0;
}

int drawColor4B(lua_State* L) {
    args(L, "nnnn", "drawColor4B");
    // The unsigned value is narrowed to 8 bits by wrapping: 255 stays 255, 256 becomes 0, and 300
    // becomes 44.
    const auto byte = [L](int i) {
        return static_cast<std::uint8_t>(bindings::strict_unsigned(L, i));
    };
    // The colour and point-size setters only change draw state, so they never ask for a context.
    draw::setDrawColor4B(byte(1), byte(2), byte(3), byte(4));
    return 0;
}

int drawColor4F(lua_State* L) {
    args(L, "nnnn", "drawColor4F");
    draw::setDrawColor4F(strict_float(L, 1), strict_float(L, 2), strict_float(L, 3),
                         strict_float(L, 4));
    return 0;
}

int setPointSize(lua_State* L) {
    args(L, "n", "setPointSize");
    draw::setPointSize(strict_float(L, 1));
    return 0;
}

// Script names mapped to their handlers. register_draw_primitives adds them in this order.
const luaL_Reg kFunctions[] = {
    {"drawPoint", drawPoint},
    {"drawPoints", drawPoints},
    {"drawLine", drawLine},
    {"drawRect", drawRect},
    {"drawSolidRect", drawSolidRect},
    {"drawPoly", drawPoly},
    {"drawSolidPoly", drawSolidPoly},
    {"drawCircle", drawCircle},
    {"drawSolidCircle", drawSolidCircle},
    {"drawQuadBezier", drawQuadBezier},
    {"drawCubicBezier", drawCubicBezier},
    {"drawCatmullRom", drawCatmullRom},
    {"drawCardinalSpline", drawCardinalSpline},
    {"drawColor4B", drawColor4B},
    {"drawColor4F", drawColor4F},
    {"setPointSize", setPointSize},
};

}  // namespace

void register_draw_primitives(lua_State* L) {
    // Each entry is added under its own name. A name already present in the module table is set
    // again.
    for (const luaL_Reg& f : kFunctions) tolua_add_function(L, f.name, f.func);
}
