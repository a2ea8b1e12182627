// cc.PhysicsBody: the joint list and the creators from point lists.

#include "bindings/core/manual/extend_support.h"
#include "bindings/physics/manual/point_lists.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"

using cocos2d::PhysicsBody;
using cocos2d::PhysicsMaterial;
using cocos2d::Vec2;

namespace {

// Answers the body's joints as a new array table numbered from 1. Null joints are skipped, and the
// index counts only joints actually pushed. Any argument raises the member count message.
int getJoints(lua_State* L) {
    auto* body = bindings::self_of<PhysicsBody>(L, "cc.PhysicsBody",
                                                "lua_cocos2dx_physics_PhysicsBody_getJoints");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "getJoints", argc, 0);
    lua_newtable(L);
    int n = 0;
    for (cocos2d::PhysicsJoint* joint : body->getJoints()) {
        if (!joint) continue;
        bindings::push_object(L, "cc.PhysicsJoint", joint);
        // With joints {a, null, b}, a lands at 1 and b at 2; the table has no gap.
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

// Takes points [, material [, offset]]. A left-out material is kBodyMaterial and a left-out offset
// is Vec2::ZERO. The offset is read as a point, not as a number.
int createPolygon(lua_State* L) {
    return rows::physics::create_from_points(
        L, "createPolygon", "cc.PhysicsBody:createPolygon",
        "lua_cocos2dx_physics_PhysicsBody_createPolygon", "cc.PhysicsBody",
        rows::physics::kBodyMaterial, Vec2::ZERO,
        [](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2& offset) {
            return PhysicsBody::createPolygon(p, n, m, offset);
        });
}

// The third argument here is a border width, read as a number, defaulting to 1.
int createEdgeChain(lua_State* L) {
    return rows::physics::create_from_points(
        L, "createEdgeChain", "cc.PhysicsBody:createEdgeChain",
        "lua_cocos2dx_physics_PhysicsBody_createEdgeChain", "cc.PhysicsBody",
        rows::physics::kBodyMaterial, 1.0f,
        [](const Vec2* p, int n, const PhysicsMaterial& m, float border) {
            return PhysicsBody::createEdgeChain(p, n, m, border);
        });
}

// Same arguments and defaults as createEdgeChain; only the engine creator called differs.
int createEdgePolygon(lua_State* L) {
    return rows::physics::create_from_points(
        L, "createEdgePolygon", "cc.PhysicsBody:createEdgePolygon",
        "lua_cocos2dx_physics_PhysicsBody_createEdgePolygon", "cc.PhysicsBody",
        rows::physics::kBodyMaterial, 1.0f,
        [](const Vec2* p, int n, const PhysicsMaterial& m, float border) {
            return PhysicsBody::createEdgePolygon(p, n, m, border);
        });
}

}  // namespace

// Adds to the existing cc.PhysicsBody table rather than making one. The creators read their point
// list from slot 2, after the self slot.
void rows::physics::register_body_entries(lua_State* L) {
    bindings::extend_class(L, "cc.PhysicsBody",
                           {{"getJoints", getJoints},
                            {"createPolygon", createPolygon},
                            {"createEdgeChain", createEdgeChain},
                            {"createEdgePolygon", createEdgePolygon}});
}
