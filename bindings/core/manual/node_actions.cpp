// Hand-written functions that take engine shapes or out-parameters: the node's additional
// transform (affine or matrix) and quaternion rotation, "cc.Spawn:create" with its list of
// actions, the animate's current frame and the orbit camera's spherical coordinates.

#include "2d/ActionCamera.h"
#include "2d/ActionInterval.h"
#include "2d/Animation.h"
#include "2d/Node.h"
#include "bindings/core/manual/action_list.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/core/manual/node_action_extras.h"
#include "bindings/support/binding_support.h"
#include "host/conversions/LuaBasicConversions.h"

using cocos2d::Node;

namespace bindings {

// One affine transform {a, b, c, d, tx, ty} (every key present), else a table of exactly 16
// numbers; anything else is a wrong call.
int node_setAdditionalTransform(lua_State* L)
{
    auto* self = self_of<Node>(L, "cc.Node", "lua_cocos2dx_Node_setAdditionalTransform");
    const char* const lua_name = "cc.Node:setAdditionalTransform";
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrong_count_member(L, lua_name, argc, 1);
    cocos2d::AffineTransform affine;
    cocos2d::Mat4 matrix;
    if (luaval_to_affinetransform(L, 2, &affine, lua_name)) {
        self->setAdditionalTransform(affine);
    } else if (luaval_to_mat4(L, 2, &matrix, lua_name)) {
        self->setAdditionalTransform(matrix);
    } else {
        return wrong_count_member(L, lua_name, argc, 1);
    }
    lua_settop(L, 1);
    return 1;
}

int node_setRotationQuat(lua_State* L)
{
    auto* self = self_of<Node>(L, "cc.Node", "lua_cocos2dx_Node_setRotationQuat");
    const char* const lua_name = "cc.Node:setRotationQuat";
    const int argc = lua_gettop(L) - 1;
    cocos2d::Quaternion q;
    if (argc != 1 || !luaval_to_quaternion(L, 2, &q, lua_name)) return wrong_count_member(L, lua_name, argc, 1);
    self->setRotationQuat(q);
    lua_settop(L, 1);
    return 1;
}

}  // namespace bindings

namespace {


int createSpawn(lua_State* L)
{
    return bindings::create_from_action_list<cocos2d::Spawn>(L, "cc.Spawn:create", "cc.Spawn");
}

int getCurrentFrameIndex(lua_State* L)
{
    auto* self = bindings::self_of<cocos2d::Animate>(L, "cc.Animate", "lua_cocos2dx_Animate_getCurrentFrameIndex");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count_member(L, "cc.Animate:getCurrentFrameIndex", argc, 0);
    lua_pushnumber(L, self->getCurrentFrameIndex());
    return 1;
}

// The three numbers go in as placeholders and come back as the engine wrote them.
int sphericalRadius(lua_State* L)
{
    const char* const c_name = "lua_cocos2dx_OrbitCamera_sphericalRadius";
    const char* const lua_name = "cc.OrbitCamera:sphericalRadius";
    auto* self = bindings::self_of<cocos2d::OrbitCamera>(L, "cc.OrbitCamera", c_name);
    const int argc = lua_gettop(L) - 1;
    if (argc != 3) return bindings::wrong_count_member(L, lua_name, argc, 3);
    float values[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!bindings::read_number(L, i + 2, &values[i], lua_name)) return bindings::invalid_arguments(L, c_name);
    }
    self->sphericalRadius(&values[0], &values[1], &values[2]);
    for (float v : values) lua_pushnumber(L, v);
    return 3;
}

}  // namespace

int lua_cocos2dx_Spawn_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.Spawn", {{"create", createSpawn}});
    return 1;
}

int lua_cocos2dx_Animate_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.Animate", {{"getCurrentFrameIndex", getCurrentFrameIndex}});
    return 1;
}

int lua_cocos2dx_OrbitCamera_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.OrbitCamera", {{"sphericalRadius", sphericalRadius}});
    return 1;
}
