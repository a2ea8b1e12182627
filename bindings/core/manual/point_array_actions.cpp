// The "create" functions of the spline and Bezier actions: they take a Lua array of {x, y}
// points, which the generated bindings cannot read.
#include <lua.hpp>

#include <memory>

#include "2d/ActionCatmullRom.h"
#include "2d/ActionMotion.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/core/manual/point_array_actions.h"
#include "host/conversions/LuaBasicConversions.h"

using namespace cocos2d;

namespace {

// A point list read from the stack; the buffer is freed on every path out.
struct Points {
    // Owns the buffer the conversion hands back, so it is released when the Points object leaves
    // scope, on success and on every early return alike.
    std::unique_ptr<Vec2[]> data;
    int count = 0;

    // Adopts whatever pointer the conversion wrote even when it reports failure, so a buffer left
    // behind by a bad read is still released; count keeps whatever the conversion stored.
    bool read(lua_State* L, int index, const char* fn) {
        Vec2* raw = nullptr;
        const bool ok = luaval_to_array_of_vec2(L, index, &raw, &count, fn);
        data.reset(raw);
        return ok;
    }
};

// create(duration, points[, tension]) of the spline actions.
template <class Spline, bool WithTension>
int createSpline(lua_State* L, const char* luaName, const char* luaType) {
    // Slot 1 holds the receiver of the colon call, so argc counts only the Lua arguments:
    // CardinalSplineBy:create(2, points, 0.5) leaves four values on the stack, giving argc 3.
    const int argc = lua_gettop(L) - 1;
    const int expected = WithTension ? 3 : 2;
    if (argc != expected) return bindings::wrong_count(L, luaName, argc, expected);
    double duration = 0, tension = 0;
    PointArray* array = nullptr;
    // Arguments are read in order, and the first one that does not convert ends the call with no
    // results.
    if (!luaval_to_number(L, 2, &duration, luaName)) return 0;
    if (!read_point_array(L, 3, luaName, &array)) return 0;
    if (WithTension && !luaval_to_number(L, 4, &tension, luaName)) return 0;
    // A point list that reads but holds no points is reported as a wrong count, so no spline is
    // created from an empty array.
    if (array->count() == 0) return bindings::wrong_count(L, luaName, argc, expected);
    Spline* action;
    // Each instantiation compiles only its own branch, so the Catmull-Rom classes need no create
    // that takes a tension.
    if constexpr (WithTension)
        action = Spline::create(static_cast<float>(duration), array, static_cast<float>(tension));
    else
        action = Spline::create(static_cast<float>(duration), array);
    // The new action is pushed under the Lua type name passed in, as the single result.
    object_to_luaval<Spline>(L, luaType, action);
    return 1;
}

// create(duration, {control 1, control 2, end}) of the Bezier actions.
template <class Bezier>
int createBezier(lua_State* L, const char* luaName, const char* luaType) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return bindings::wrong_count(L, luaName, argc, 2);
    double duration = 0;
    Points points;
    if (!luaval_to_number(L, 2, &duration, luaName)) return 0;
    // Fewer than three points returns no results; a fourth or later point is read but ignored.
    if (!points.read(L, 3, luaName) || points.count < 3) return 0;
    ccBezierConfig config;
    // Points 0, 1 and 2 fill the configuration in the order control 1, control 2, end.
    config.controlPoint_1 = points.data[0];
    config.controlPoint_2 = points.data[1];
    config.endPosition = points.data[2];
    object_to_luaval<Bezier>(L, luaType, Bezier::create(static_cast<float>(duration), config));
    return 1;
}

int cardinalSplineByCreate(lua_State* L) {
    return createSpline<CardinalSplineBy, true>(L, "cc.CardinalSplineBy:create",
                                                "cc.CardinalSplineBy");
}
int catmullRomByCreate(lua_State* L) {
    return createSpline<CatmullRomBy, false>(L, "cc.CatmullRomBy:create", "cc.CatmullRomBy");
}
int catmullRomToCreate(lua_State* L) {
    return createSpline<CatmullRomTo, false>(L, "cc.CatmullRomTo:create", "cc.CatmullRomTo");
}
int bezierByCreate(lua_State* L) {
    return createBezier<BezierBy>(L, "cc.BezierBy:create", "cc.BezierBy");
}
int bezierToCreate(lua_State* L) {
    return createBezier<BezierTo>(L, "cc.BezierTo:create", "cc.BezierTo");
}

// Stores fn under "create" in the class's method table, when the class is registered.
int extendWithCreate(lua_State* L, const char* luaType, lua_CFunction fn) {
    // Returns 0 because the extender leaves no Lua values.
    bindings::extend_class(L, luaType, {{"create", fn}});
    return 0;
}

}  // namespace

// The temporary Vec2 buffer is released on return; the new array receives each point through
// addControlPoint in list order.
bool read_point_array(lua_State* L, int index, const char* fn, PointArray** out) {
    Points points;
    if (!points.read(L, index, fn)) return false;
    // The count sizes the array up front; when creation fails, false is returned and *out is left
    // as it was.
    PointArray* array = PointArray::create(points.count);
    if (!array) return false;
    for (int i = 0; i < points.count; ++i) array->addControlPoint(points.data[i]);
    *out = array;
    return true;
}

int lua_cocos2dx_CardinalSplineBy_extend(lua_State* L) {
    return extendWithCreate(L, "cc.CardinalSplineBy", cardinalSplineByCreate);
}
int lua_cocos2dx_CatmullRomBy_extend(lua_State* L) {
    return extendWithCreate(L, "cc.CatmullRomBy", catmullRomByCreate);
}
int lua_cocos2dx_CatmullRomTo_extend(lua_State* L) {
    return extendWithCreate(L, "cc.CatmullRomTo", catmullRomToCreate);
}
int lua_cocos2dx_BezierBy_extend(lua_State* L) {
    return extendWithCreate(L, "cc.BezierBy", bezierByCreate);
}
int lua_cocos2dx_BezierTo_extend(lua_State* L) {
    return extendWithCreate(L, "cc.BezierTo", bezierToCreate);
}
