// "cc.NVGNode" and "cc.NVGDrawNode": the node classes, the drawing functions in the generated
// shape (wrong counts and unreadable arguments raise), and the four hand-written point-list
// functions, which raise nothing and do nothing on bad input.

#include <lua.hpp>

#include <cmath>
#include <vector>

#include "bindings/support/binding_support.h"
#include "bindings/support/class_registration.h"
#include "extensions/nanovg/NVGNode.h"
#include "host/startup/registrations.h"

using cocos2d::Color4F;
using cocos2d::Rect;
using cocos2d::Vec2;
using cocos2d::extension::NVGDrawNode;
using cocos2d::extension::NVGNode;

namespace {

// The script type each node argument is checked against, and the one under which create returns
// new nodes.
constexpr const char* kDrawNodeType = "cc.NVGDrawNode";
// The name passed to the self lookups and argument readers; the pieces are adjacent literals, so
// each use is one string literal.
#define NVG_C_NAME(fn) "lua_cocos2dx_extension_nanovg_NVGDrawNode_" fn
// The name the count errors report, as scripts write the call.
#define NVG_LUA_NAME(fn) "cc.NVGDrawNode:" fn

// ---- readers of the generated functions: each argument from index 2 on, by its type

bool nvg_read(lua_State* L, int index, Vec2* out, const char* c_name) {
    // Vectors, colours and rectangles go through the shared shape reader; the pointer type picks
    // the overload, so nvg_read_all needs no per-type code.
    return bindings::read_shape(L, index, out, c_name);
}
bool nvg_read(lua_State* L, int index, Color4F* out, const char* c_name) {
    return bindings::read_shape(L, index, out, c_name);
}
bool nvg_read(lua_State* L, int index, Rect* out, const char* c_name) {
    return bindings::read_shape(L, index, out, c_name);
}
bool nvg_read(lua_State* L, int index, float* out, const char* c_name) {
    return bindings::read_number(L, index, out, c_name);
}
bool nvg_read(lua_State* L, int index, int* out, const char* c_name) {
    return bindings::read_integer(L, index, out, c_name);
}
bool nvg_read(lua_State* L, int index, unsigned int* out, const char* c_name) {
    return bindings::read_unsigned(L, index, out, c_name);
}
bool nvg_read(lua_State* L, int index, bool* out, const char* c_name) {
    return bindings::read_boolean(L, index, out, c_name);
}

// Reads its outputs from index 2 on, in order; for drawLine's (from, to, color) that is indices 2,
// 3 and 4.
template <class... A>
bool nvg_read_all(lua_State* L, const char* c_name, A*... out) {
    int index = 2;
    // The && fold runs left to right and stops at the first reader that fails; each index++ is
    // sequenced by &&, so every reader sees the next index.
    return (nvg_read(L, index++, out, c_name) && ...);
}

// The node and the arguments of a function taking exactly that many; raises otherwise.
template <class... A>
NVGDrawNode* nvg_call(lua_State* L, const char* lua_name, const char* c_name, A*... out) {
    auto* node = bindings::self_of<NVGDrawNode>(L, kDrawNodeType, c_name);
    const int argc = bindings::argument_count(L);
    // The count excludes the node: setLineWidth, with one output, needs exactly one value. A count
    // error raises before any read, a read failure raises after it, so the node comes back only
    // with every output filled.
    if (argc != static_cast<int>(sizeof...(A)))
        bindings::wrong_count_member(L, lua_name, argc, static_cast<int>(sizeof...(A)));
    if (!nvg_read_all(L, c_name, out...)) bindings::invalid_arguments(L, c_name);
    return node;
}

// Needs a lua_State* named L in scope; fn must be a string literal, pasted into both names.
#define NVG_CALL(fn, ...) nvg_call(L, NVG_LUA_NAME(fn), NVG_C_NAME(fn), __VA_ARGS__)

int nvg_drawArc(lua_State* L) {
    Vec2 center;
    float radius = 0, start = 0, end = 0;
    int direction = 0;
    Color4F color;
    NVG_CALL("drawArc", &center, &radius, &start, &end, &direction, &color)
        ->drawArc(center, radius, start, end, direction, color);
    return 0;
}

int nvg_drawLine(lua_State* L) {
    Vec2 from, to;
    Color4F color;
    NVG_CALL("drawLine", &from, &to, &color)->drawLine(from, to, color);
    return 0;
}

// By count: (rectangle, colour), (origin, destination, colour) or (four points, colour).
int nvg_drawRect(lua_State* L) {
    constexpr const char* c_name = NVG_C_NAME("drawRect");
    auto* node = bindings::self_of<NVGDrawNode>(L, kDrawNodeType, c_name);
    const int argc = bindings::argument_count(L);
    Vec2 p1, p2, p3, p4;
    Rect rect;
    Color4F color;
    // Each form is tried only when its count matches. A matching count whose values fail to read
    // also ends in the count error, which reports 5 whichever form was meant.
    if (argc == 2 && nvg_read_all(L, c_name, &rect, &color)) {
        node->drawRect(rect, color);
    } else if (argc == 3 && nvg_read_all(L, c_name, &p1, &p2, &color)) {
        node->drawRect(p1, p2, color);
    } else if (argc == 5 && nvg_read_all(L, c_name, &p1, &p2, &p3, &p4, &color)) {
        // p2 and p4 must still read as points, though the node draws only from p1 to p3.
        node->drawRect(p1, p2, p3, p4, color);
    } else {
        bindings::wrong_count_member(L, NVG_LUA_NAME("drawRect"), argc, 5);
    }
    return 0;
}

// By count: (center, radius, colour) or the eight-argument form.
int nvg_drawCircle(lua_State* L) {
    constexpr const char* c_name = NVG_C_NAME("drawCircle");
    auto* node = bindings::self_of<NVGDrawNode>(L, kDrawNodeType, c_name);
    const int argc = bindings::argument_count(L);
    Vec2 center;
    float radius = 0, angle = 0, scaleX = 0, scaleY = 0;
    unsigned int segments = 0;
    bool line = false;
    Color4F color;
    // Three values give the plain circle; eight give the long form, whose angle, segments, line
    // flag and scales are read and checked but leave the drawing unchanged.
    if (argc == 3 && nvg_read_all(L, c_name, &center, &radius, &color)) {
        node->drawCircle(center, radius, color);
    } else if (argc == 8 && nvg_read_all(L, c_name, &center, &radius, &angle, &segments, &line,
                                         &scaleX, &scaleY, &color)) {
        node->drawCircle(center, radius, angle, segments, line, scaleX, scaleY, color);
    } else {
        // As in drawRect, any other count or a failed read reports 8 as the expected count.
        bindings::wrong_count_member(L, NVG_LUA_NAME("drawCircle"), argc, 8);
    }
    return 0;
}

int nvg_setLineColor(lua_State* L) {
    Color4F color;
    // Sets the stroke colour; setColor below does the same.
    NVG_CALL("setLineColor", &color)->setLineColor(color);
    return 0;
}

int nvg_drawSolidCircle(lua_State* L) {
    Vec2 center;
    float radius = 0;
    Color4F color;
    NVG_CALL("drawSolidCircle", &center, &radius, &color)->drawSolidCircle(center, radius, color);
    return 0;
}

int nvg_setLineWidth(lua_State* L) {
    float width = 0;
    NVG_CALL("setLineWidth", &width)->setLineWidth(width);
    return 0;
}

int nvg_drawDot(lua_State* L) {
    Vec2 position;
    float radius = 0;
    Color4F color;
    NVG_CALL("drawDot", &position, &radius, &color)->drawDot(position, radius, color);
    return 0;
}

int nvg_setOpacityf(lua_State* L) {
    float opacity = 0;
    NVG_CALL("setOpacityf", &opacity)->setOpacityf(opacity);
    return 0;
}

int nvg_addPoint(lua_State* L) {
    Vec2 point;
    // Appends to the node's point list and leaves its kind and other state as they are.
    NVG_CALL("addPoint", &point)->addPoint(point);
    return 0;
}

int nvg_setFillColor(lua_State* L) {
    Color4F color;
    NVG_CALL("setFillColor", &color)->setFillColor(color);
    return 0;
}

int nvg_drawQuadBezier(lua_State* L) {
    Vec2 origin, control, destination;
    Color4F color;
    NVG_CALL("drawQuadBezier", &origin, &control, &destination, &color)
        ->drawQuadBezier(origin, control, destination, color);
    return 0;
}

int nvg_setColor(lua_State* L) {
    Color4F color;
    // A Color4F argument picks the node's own setColor, which sets the stroke colour, not the Node
    // colour.
    NVG_CALL("setColor", &color)->setColor(color);
    return 0;
}

int nvg_clear(lua_State* L) {
    auto* node = bindings::self_of<NVGDrawNode>(L, kDrawNodeType, NVG_C_NAME("clear"));
    const int argc = bindings::argument_count(L);
    // clear takes no values, so nothing is read; a non-zero count raises before the node is reset.
    if (argc != 0) bindings::wrong_count_member(L, NVG_LUA_NAME("clear"), argc, 0);
    node->clear();
    return 0;
}

int nvg_drawSolidRect(lua_State* L) {
    Vec2 origin, destination;
    Color4F color;
    NVG_CALL("drawSolidRect", &origin, &destination, &color)
        ->drawSolidRect(origin, destination, color);
    return 0;
}

int nvg_drawPoint(lua_State* L) {
    Vec2 position;
    Color4F color;
    NVG_CALL("drawPoint", &position, &color)->drawPoint(position, color);
    return 0;
}

int nvg_drawCubicBezier(lua_State* L) {
    Vec2 origin, control1, control2, destination;
    Color4F color;
    NVG_CALL("drawCubicBezier", &origin, &control1, &control2, &destination, &color)
        ->drawCubicBezier(origin, control1, control2, destination, color);
    return 0;
}

int nvg_setRadius(lua_State* L) {
    float radius = 0;
    NVG_CALL("setRadius", &radius)->setRadius(radius);
    return 0;
}

int nvg_setFill(lua_State* L) {
    bool fill = false;
    NVG_CALL("setFill", &fill)->setFill(fill);
    return 0;
}

int nvg_create(lua_State* L) {
    const int argc = bindings::argument_count(L);
    // create is called on the class, so no node is looked up; the count error's result is returned
    // as it is.
    if (argc != 0) return bindings::wrong_count_static(L, NVG_LUA_NAME("create"), argc, 0);
    return bindings::return_object(L, kDrawNodeType, NVGDrawNode::create());
}

// ---- the hand-written point-list functions: silent on bad input

// The points 1 to count of the table at index 2; false (nothing read) when the count is not
// positive, exceeds the table's length, or an entry is not a point.
bool nvg_points(lua_State* L, double count, std::vector<Vec2>* out) {
    // !(count >= 1) also rejects NaN, which fails every ordered comparison; index 2 must hold the
    // table.
    if (!lua_istable(L, 2) || !(count >= 1)) return false;
    // lua_objlen gives the table's length: a count of 3 over two points fails, while 2 over five
    // points reads only the first two.
    if (count > static_cast<double>(lua_objlen(L, 2))) return false;
    // count is whole here, since callers pass an unsigned value or a truncated number no larger
    // than the table's length.
    const int n = static_cast<int>(count);
    out->reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        // lua_rawgeti pushes entry i without metamethods; an entry that is not a table fails
        // before the shape reader is asked.
        lua_rawgeti(L, 2, i);
        Vec2 p;
        const bool ok = lua_istable(L, -1) && bindings::read_shape(L, lua_gettop(L), &p, "");
        // The entry is popped before any early return, so the stack ends as it began on both
        // paths; a partly filled out is thrown away by the callers.
        lua_pop(L, 1);
        if (!ok) return false;
        out->push_back(p);
    }
    return true;
}

// A plain number, truncated; anything else reads as 0.
double nvg_plain_count(lua_State* L, int index) {
    // Only a value of type number counts: the string "3" is not coerced and gives 0, which
    // nvg_points rejects; 3.9 becomes 3.
    return lua_type(L, index) == LUA_TNUMBER ? std::trunc(lua_tonumber(L, index)) : 0;
}

int nvg_setPoints(lua_State* L) {
    // A null node just ends the call, with no error raised.
    auto* node = bindings::quiet_self<NVGDrawNode>(L, kDrawNodeType);
    std::vector<Vec2> points;
    // Three stack values: node, point table, count. The checks short-circuit, so the node changes
    // only when all of them pass.
    if (!node || lua_gettop(L) != 3 || !nvg_points(L, nvg_plain_count(L, 3), &points)) return 0;
    node->setPoints(points.data(), static_cast<int>(points.size()));
    return 0;
}

int nvg_drawPoints(lua_State* L) {
    auto* node = bindings::quiet_self<NVGDrawNode>(L, kDrawNodeType);
    unsigned int count = 0;
    Color4F color;
    std::vector<Vec2> points;
    // Four values: node, table, count (read as an unsigned integer, unlike setPoints), colour; the
    // colour is read after the points.
    if (!node || lua_gettop(L) != 4 || !bindings::read_unsigned(L, 3, &count, "") ||
        !nvg_points(L, count, &points) || !bindings::read_shape(L, 4, &color, ""))
        return 0;
    // points.size() equals the count, since nvg_points reads exactly that many or fails.
    node->drawPoints(points.data(), static_cast<unsigned int>(points.size()), color);
    return 0;
}

int nvg_drawPolygon(lua_State* L) {
    auto* node = bindings::quiet_self<NVGDrawNode>(L, kDrawNodeType);
    unsigned int count = 0;
    bool closed = false;
    Color4F color;
    std::vector<Vec2> points;
    // Five values: node, table, count, the closed flag, colour, checked in that order.
    if (!node || lua_gettop(L) != 5 || !bindings::read_unsigned(L, 3, &count, "") ||
        !nvg_points(L, count, &points) || !bindings::read_boolean(L, 4, &closed, "") ||
        !bindings::read_shape(L, 5, &color, ""))
        return 0;
    node->drawPolygon(points.data(), static_cast<int>(points.size()), closed, color);
    return 0;
}

int nvg_drawSolidPolygon(lua_State* L) {
    auto* node = bindings::quiet_self<NVGDrawNode>(L, kDrawNodeType);
    Color4F color;
    std::vector<Vec2> points;
    // The drawPoints layout, with the count taken as a truncated plain number as in setPoints.
    if (!node || lua_gettop(L) != 4 || !nvg_points(L, nvg_plain_count(L, 3), &points) ||
        !bindings::read_shape(L, 4, &color, ""))
        return 0;
    node->drawSolidPolygon(points.data(), static_cast<int>(points.size()), color);
    return 0;
}

#undef NVG_CALL
#undef NVG_LUA_NAME
#undef NVG_C_NAME

}  // namespace

int lua_cocos2dx_extension_nanovg_NVGNode_register(lua_State* L) {
    tolua_declare_type(L, "cc.NVGNode");
    // Makes cc.NVGNode a class deriving from cc.Node, after declaring the type name.
    bindings::add_class(L, "NVGNode", "cc.NVGNode", "cc.Node", nullptr, [](lua_State*) {});
    bindings::add_type_rows(typeid(NVGNode), "NVGNode", "cc.NVGNode");
    return 1;
}

int lua_cocos2dx_extension_nanovg_NVGDrawNode_register(lua_State* L) {
    const bindings::Function functions[] = {
        {"drawArc", nvg_drawArc},
        {"drawLine", nvg_drawLine},
        {"drawRect", nvg_drawRect},
        {"setLineColor", nvg_setLineColor},
        {"drawSolidCircle", nvg_drawSolidCircle},
        {"setLineWidth", nvg_setLineWidth},
        {"drawDot", nvg_drawDot},
        {"setOpacityf", nvg_setOpacityf},
        {"addPoint", nvg_addPoint},
        {"setFillColor", nvg_setFillColor},
        {"drawCircle", nvg_drawCircle},
        {"drawQuadBezier", nvg_drawQuadBezier},
        {"setColor", nvg_setColor},
        {"clear", nvg_clear},
        {"drawSolidRect", nvg_drawSolidRect},
        {"drawPoint", nvg_drawPoint},
        {"drawCubicBezier", nvg_drawCubicBezier},
        {"setRadius", nvg_setRadius},
        {"setFill", nvg_setFill},
        {"create", nvg_create},
    };
    // In scripts NVGDrawNode derives from cc.NVGNode, as in C++; the four point-list functions are
    // not in this table.
    bindings::register_class<NVGDrawNode>(L, "NVGDrawNode", kDrawNodeType, "cc.NVGNode", functions);
    return 1;
}

int lua_cocos2dx_extension_nanovg_NVGDrawNode_extend(lua_State* L) {
    const bindings::Function functions[] = {{"drawPoints", nvg_drawPoints},
                                            {"drawPolygon", nvg_drawPolygon},
                                            {"drawSolidPolygon", nvg_drawSolidPolygon},
                                            {"setPoints", nvg_setPoints}};
    // Adds the four hand-written point-list functions to the type named kDrawNodeType.
    bindings::extend_type(L, kDrawNodeType, functions);
    return 1;
}
