// The point lists of the shapes: polygon and edge creators, area, moment and centre of a point
// list, recentring, and the points of the polygon, box and edge kinds.

#include <vector>

#include "base/Log.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/physics/manual/point_lists.h"
#include "bindings/support/binding_support.h"
#include "physics/PhysicsShape.h"

using cocos2d::PhysicsMaterial;
using cocos2d::PhysicsShape;
using cocos2d::Vec2;

namespace {

// A class function that takes only a point list (count 1).
template <class Answer>
int from_point_list(lua_State* L, const char* name, const char* lua_name, const char* c_name,
                    Answer answer) {
    // Any count but one raises the class-function count message. A list that does not read answers
    // nothing. Otherwise `answer` must push exactly one value, which becomes the single result.
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_static(L, name, argc, 2);
    // The list is read from slot 2, the first argument after slot 1.
    rows::physics::Points points = rows::physics::read_points(L, 2, lua_name, c_name);
    if (!points.read) return 0;
    answer(points.data.get(), points.count);
    return 1;
}

// Recentres the list in place and answers it as a new array of {x, y}. With no second argument,
// the centre is a default-constructed Vec2.
int recenterPoints(lua_State* L) {
    const char* c_name = "lua_cocos2dx_physics_PhysicsShape_recenterPoints";
    const int argc = bindings::argument_count(L);
    if (argc < 1 || argc > 2) return bindings::wrong_count_static(L, "recenterPoints", argc, 2);
    rows::physics::Points points =
        rows::physics::read_points(L, 2, "cc.PhysicsShape:recenterPoints", c_name);
    Vec2 center;
    // A failed read of either argument answers nothing. Points frees its buffer when this returns,
    // so no early exit leaks it.
    if (!points.read ||
        (argc == 2 && !bindings::read_shape(L, 3, &center, "cc.PhysicsShape:recenterPoints"))) {
        return 0;
    }
    // The engine rewrites the points in the buffer itself, so the array pushed next holds the
    // moved points, not the script's originals.
    PhysicsShape::recenterPoints(points.data.get(), points.count, center);
    vec2_array_to_luaval(L, points.data.get(), points.count);
    return 1;
}

// Answers the centre of the list as one point value, via the single-result helper above.
int getPolyonCenter(lua_State* L) {
    return from_point_list(L, "getPolyonCenter", "cc.PhysicsShape:getPolyonCenter",
                           "lua_cocos2dx_physics_PhysicsShape_getPolyonCenter",
                           [L](const Vec2* p, int n) {
                               bindings::push_shape(L, PhysicsShape::getPolyonCenter(p, n));
                           });
}

// Registered on cc.PhysicsShapePolygon as calculateArea; the area of the listed polygon is pushed
// as a double.
int polygonCalculateArea(lua_State* L) {
    return from_point_list(
        L, "calculateArea", "cc.PhysicsShapePolygon:calculateArea",
        "lua_cocos2dx_physics_PhysicsShapePolygon_calculateArea", [L](const Vec2* p, int n) {
            tolua_push_double(L, cocos2d::PhysicsShapePolygon::calculateArea(p, n));
        });
}

// Takes (mass, points), with the mass at slot 2 and the list at slot 3, unlike the other point
// functions whose list comes first.
int polygonCalculateMoment(lua_State* L) {
    const char* c_name = "lua_cocos2dx_physics_PhysicsShapePolygon_calculateMoment";
    const char* lua_name = "cc.PhysicsShapePolygon:calculateMoment";
    const int argc = bindings::argument_count(L);
    if (argc != 2) return bindings::wrong_count_static(L, "calculateMoment", argc, 3);
    float mass = 0.0f;
    // Both arguments are read before either is checked. A bad list therefore still logs its
    // native-object lines even when the mass also failed. Either failure answers nothing.
    const bool mass_read = bindings::read_number(L, 2, &mass, lua_name);
    rows::physics::Points points = rows::physics::read_points(L, 3, lua_name, c_name);
    if (!mass_read || !points.read) return 0;
    return bindings::return_number(
        L, cocos2d::PhysicsShapePolygon::calculateMoment(mass, points.data.get(), points.count));
}

// Takes points [, material [, offset]]. Left-out parts take kShapeMaterial and an offset of
// Vec2::ZERO, so shapes and bodies differ in their default material.
int polygonCreate(lua_State* L) {
    return rows::physics::create_from_points(
        L, "create", "cc.PhysicsShapePolygon:create",
        "lua_cocos2dx_physics_PhysicsShapePolygon_create", "cc.PhysicsShapePolygon",
        rows::physics::kShapeMaterial, Vec2::ZERO,
        [](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2& offset) {
            return cocos2d::PhysicsShapePolygon::create(p, n, m, offset);
        });
}

// The edge creators take a border width as their third argument, a number defaulting to 1.
int edgePolygonCreate(lua_State* L) {
    return rows::physics::create_from_points(
        L, "create", "cc.PhysicsShapeEdgePolygon:create",
        "lua_cocos2dx_physics_PhysicsShapeEdgePolygon_create", "cc.PhysicsShapeEdgePolygon",
        rows::physics::kShapeMaterial, 1.0f,
        [](const Vec2* p, int n, const PhysicsMaterial& m, float border) {
            return cocos2d::PhysicsShapeEdgePolygon::create(p, n, m, border);
        });
}

// Same argument rules and defaults as edgePolygonCreate; only the shape kind built differs.
int edgeChainCreate(lua_State* L) {
    return rows::physics::create_from_points(
        L, "create", "cc.PhysicsShapeEdgeChain:create",
        "lua_cocos2dx_physics_PhysicsShapeEdgeChain_create", "cc.PhysicsShapeEdgeChain",
        rows::physics::kShapeMaterial, 1.0f,
        [](const Vec2* p, int n, const PhysicsMaterial& m, float border) {
            return cocos2d::PhysicsShapeEdgeChain::create(p, n, m, border);
        });
}

// getPoints of a shape kind: the shape's points as an array of {x, y}.
template <class Shape>
int points_of(lua_State* L, const char* lua_type, const char* c_name) {
    auto* shape = bindings::self_of<Shape>(L, lua_type, c_name);
    const int argc = bindings::argument_count(L);
    // Any argument raises the member count message.
    if (argc != 0) return bindings::wrong_count_member(L, "getPoints", argc, 1);
    // The buffer holds getPointsCount points for getPoints to fill. The answered array then has
    // that many {x, y} entries, one per point.
    std::vector<Vec2> points(static_cast<size_t>(shape->getPointsCount()));
    shape->getPoints(points.data());
    vec2_array_to_luaval(L, points.data(), static_cast<int>(points.size()));
    return 1;
}

// One wrapper per shape kind. Each names its own Lua type, used to check self, and its own C name,
// used in messages.
int boxGetPoints(lua_State* L) {
    return points_of<cocos2d::PhysicsShapeBox>(L, "cc.PhysicsShapeBox",
                                               "lua_cocos2dx_physics_PhysicsShapeBox_getPoints");
}
int edgeBoxGetPoints(lua_State* L) {
    return points_of<cocos2d::PhysicsShapeEdgeBox>(
        L, "cc.PhysicsShapeEdgeBox", "lua_cocos2dx_physics_PhysicsShapeEdgeBox_getPoints");
}
int polygonGetPoints(lua_State* L) {
    return points_of<cocos2d::PhysicsShapePolygon>(
        L, "cc.PhysicsShapePolygon", "lua_cocos2dx_physics_PhysicsShapePolygon_getPoints");
}
int edgePolygonGetPoints(lua_State* L) {
    return points_of<cocos2d::PhysicsShapeEdgePolygon>(
        L, "cc.PhysicsShapeEdgePolygon", "lua_cocos2dx_physics_PhysicsShapeEdgePolygon_getPoints");
}
int edgeChainGetPoints(lua_State* L) {
    return points_of<cocos2d::PhysicsShapeEdgeChain>(
        L, "cc.PhysicsShapeEdgeChain", "lua_cocos2dx_physics_PhysicsShapeEdgeChain_getPoints");
}

}  // namespace

// extend_class adds to class tables that already exist. recenterPoints and getPolyonCenter go on
// the base cc.PhysicsShape; the rest go on the kind whose points they read.
void rows::physics::register_shape_entries(lua_State* L) {
    bindings::extend_class(
        L, "cc.PhysicsShape",
        {{"recenterPoints", recenterPoints}, {"getPolyonCenter", getPolyonCenter}});
    bindings::extend_class(L, "cc.PhysicsShapeBox", {{"getPoints", boxGetPoints}});
    bindings::extend_class(L, "cc.PhysicsShapeEdgeBox", {{"getPoints", edgeBoxGetPoints}});
    bindings::extend_class(L, "cc.PhysicsShapePolygon",
                           {{"getPoints", polygonGetPoints},
                            {"create", polygonCreate},
                            {"calculateArea", polygonCalculateArea},
                            {"calculateMoment", polygonCalculateMoment}});
    bindings::extend_class(L, "cc.PhysicsShapeEdgePolygon",
                           {{"getPoints", edgePolygonGetPoints}, {"create", edgePolygonCreate}});
    bindings::extend_class(L, "cc.PhysicsShapeEdgeChain",
                           {{"getPoints", edgeChainGetPoints}, {"create", edgeChainCreate}});
}

// The point helpers of physics_rows.h.
namespace rows::physics {

int point_at(lua_State* L, cocos2d::PhysicsShapePolygon* shape, int index) {
    if (index < 0 || index >= shape->getPointsCount()) {
        lua_pushnil(L);
        return 1;
    }
    bindings::push_shape(L, shape->getPoint(index));
    return 1;
}

Points read_points(lua_State* L, int index, const char* lua_name, const char* c_name) {
    Points points;
    cocos2d::Vec2* raw = nullptr;
    points.read = luaval_to_array_of_vec2(L, index, &raw, &points.count, lua_name);
    points.data.reset(raw);
    if (!points.read || !points.data || points.count <= 0) {
        cocos2d::log(bindings::error_text::kNativeObjectWhere, __FILE__, __LINE__, c_name);
        cocos2d::log("%s", bindings::error_text::kInvalidNativeObject);
        points.data.reset();
        points.count = 0;
    }
    return points;
}

}  // namespace rows::physics
