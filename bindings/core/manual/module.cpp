// The core module's entries that belong to no row family, kept beside the module entry
// (module.lua): the registrations of the hand-written core layer and of the node touch functions,
// the table "cc.utils", and the matrix and vector globals of scripts.

#include <lua.hpp>

#include <string>

#include "2d/Node.h"
#include "base/ccUtils.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/core/manual/ref_node.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/class_registration.h"
#include "bindings/support/manual_keys.h"
#include "core_bindings.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/engine/LuaEngine.h"
#include "host/loader/LuaLoadChunksFromZIP.h"
#include "host/stack/LuaStack.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"
#include "math/Mat4.h"

// ---- The hand-written core registration: runs the extenders after the generated registrations, in
// this order.

namespace {

void extend_core_classes(lua_State* L) {
    lua_cocos2dx_Node_extend(L);
    lua_cocos2dx_Scene_extend(L);
    lua_cocos2dx_Layer_extend(L);
    lua_cocos2dx_MenuItem_extend(L);
    lua_cocos2dx_MenuItemImage_extend(L);
    lua_cocos2dx_MenuItemLabel_extend(L);
    lua_cocos2dx_MenuItemFont_extend(L);
    lua_cocos2dx_MenuItemSprite_extend(L);
    lua_cocos2dx_MenuItemToggle_extend(L);
    lua_cocos2dx_Menu_extend(L);
    lua_cocos2dx_Scheduler_extend(L);
    lua_cocos2dx_Sequence_extend(L);
    lua_cocos2dx_CallFunc_extend(L);
    lua_cocos2dx_Spawn_extend(L);
    lua_cocos2dx_CardinalSplineBy_extend(L);
    lua_cocos2dx_CatmullRomBy_extend(L);
    lua_cocos2dx_CatmullRomTo_extend(L);
    lua_cocos2dx_BezierBy_extend(L);
    lua_cocos2dx_BezierTo_extend(L);
    lua_cocos2dx_DrawNode_extend(L);
    lua_cocos2dx_Sprite_extend(L);
    lua_cocos2dx_LayerColor_extend(L);
    lua_cocos2dx_LayerMultiplex_extend(L);
    lua_cocos2dx_ParticleSystem_extend(L);
    lua_cocos2dx_FileUtils_extend(L);
    lua_cocos2dx_UserDefault_extend(L);
    lua_cocos2dx_GLProgram_extend(L);
    lua_cocos2dx_Texture2D_extend(L);
    lua_cocos2dx_SpriteBatchNode_extend(L);
    lua_cocos2dx_EventListenerKeyboard_extend(L);
    lua_cocos2dx_EventListenerTouchOneByOne_extend(L);
    lua_cocos2dx_EventListenerTouchAllAtOnce_extend(L);
    lua_cocos2dx_EventListenerMouse_extend(L);
    lua_cocos2dx_EventListenerCustom_extend(L);
    lua_cocos2dx_EventListenerAcceleration_extend(L);
    lua_cocos2dx_ActionCamera_extend(L);
    lua_cocos2dx_GridAction_extend(L);
    lua_cocos2dx_MotionStreak_extend(L);
    lua_cocos2dx_AtlasNode_extend(L);
    lua_cocos2dx_ParticleBatchNode_extend(L);
    lua_cocos2dx_Label_extend(L);
    lua_cocos2dx_TMXTiledMap_extend(L);
    lua_cocos2dx_Console_extend(L);
    lua_cocos2dx_GLProgramState_extend(L);
    lua_cocos2dx_OrbitCamera_extend(L);
    lua_cocos2dx_TMXLayer_extend(L);
    lua_cocos2dx_Application_extend(L);
    lua_cocos2dx_TextureCache_extend(L);
    lua_cocos2dx_GLView_extend(L);
    lua_cocos2dx_Camera_extend(L);
    lua_cocos2dx_Animate_extend(L);
}

}  // namespace

// Runs the extenders. Where the tests ask for it, the keys they store are checked against
// manual_keys.lua (a key stored but not listed, or listed but not stored, is logged and kept).
int lua_cocos2dx_core_register_manual(lua_State* L) {
    if (!L) return 0;
    bindings::check_manual_keys(L, "cc.", lua_cocos2dx_core_manual_keys, extend_core_classes);
    lua_cocos2dx_Node_fast_setters(L);
    return 0;
}

// ---- The node touch registration: "cc.LuaLoadChunksFromZIP" and the ten node touch functions of
// "cc.Node".

int lua_cocos2dx_touch_register_manual(lua_State* L) {
    if (!L) return 0;
    const int top = lua_gettop(L);
    tolua_install_runtime(L);
    tolua_enter_module(L, nullptr);  // the globals
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    tolua_add_function(L, "LuaLoadChunksFromZIP", lua_cocos2dx_LuaLoadChunksFromZIP);
    tolua_leave_module(L);
    tolua_leave_module(L);
    lua_settop(L, top);
    lua_cocos2dx_Node_extend_touch(L);
    return 0;
}

// ---- The table "cc.utils": "captureScreen" (a one-shot handler told whether the frame was
// written, and where) and "findChildren" (the named children of a node). Both are called with a
// colon.

namespace {

std::string text_or_empty(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, index) : std::string();
}

// (self, handler, file name): the handler is called once with (written, path), then released.
int captureScreen(lua_State* L) {
    const int handler = toluafix_store_function(L, 2);
    cocos2d::utils::captureScreen(
        [handler](bool written, const std::string& path) {
            cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
            if (!engine || !handler) return;
            cocos2d::LuaStack* stack = engine->stack();
            lua_State* state = stack->state();
            const int top = lua_gettop(state);
            lua_pushboolean(state, written);
            bindings::push_string(state, path);
            stack->callHandler(handler, 2);
            lua_settop(state, top);
            engine->releaseHandler(handler);
        },
        text_or_empty(L, 3));
    return 0;
}

// (self, node, name): an array of the node's children of that name.
int findChildren(lua_State* L) {
    cocos2d::Node* node = nullptr;
    bindings::read_object<cocos2d::Node>(L, 2, "cc.Node", &node);
    lua_newtable(L);
    if (!node) return 1;
    // Held while they are pushed: the collector may run script code that lets them go.
    cocos2d::Vector<cocos2d::Node*> found;
    for (cocos2d::Node* child : cocos2d::utils::findChildren(*node, text_or_empty(L, 3)))
        found.pushBack(child);
    int i = 0;
    for (cocos2d::Node* child : found) {
        bindings::push_object<cocos2d::Node>(L, "cc.Node", child);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

}  // namespace

int lua_cocos2dx_utils_register_manual(lua_State* L) {
    if (!L) return 0;
    bindings::register_global_unit(L, [](lua_State* S) {
        tolua_declare_module(S, "cc", 0);
        tolua_enter_module(S, "cc");
        tolua_declare_module(S, "utils", 0);
        tolua_enter_module(S, "utils");
        tolua_add_function(S, "captureScreen", captureScreen);
        tolua_add_function(S, "findChildren", findChildren);
        tolua_leave_module(S);
        tolua_leave_module(S);
    });
    return 0;
}

// ---- The matrix and vector globals of scripts: "mat4_getInversed", "mat4_transformVector",
// "mat4_decompose", "mat4_multiply" and "vec3_cross", on plain tables (a matrix is an array of
// exactly 16 numbers in the engine's storage order). An unusable argument list answers no value
// and raises nothing.

namespace {

using cocos2d::Mat4;
using cocos2d::Quaternion;
using cocos2d::Vec3;
using cocos2d::Vec4;

int getInversed(lua_State* L) {
    Mat4 m;
    if (!luaval_to_mat4(L, 1, &m, "mat4_getInversed")) return 0;
    mat4_to_luaval(L, m.getInversed());
    return 1;
}

int multiply(lua_State* L) {
    Mat4 a, b;
    if (!luaval_to_mat4(L, 1, &a, "mat4_multiply") || !luaval_to_mat4(L, 2, &b, "mat4_multiply"))
        return 0;
    mat4_to_luaval(L, a * b);
    return 1;
}

float number_or_zero(lua_State* L, int index) {
    return lua_isnumber(L, index) ? static_cast<float>(lua_tonumber(L, index)) : 0.0f;
}

// (matrix, vec4, vec4 destination) or (matrix, x, y, z, w, vec3 destination).
int transformVector(lua_State* L) {
    const char* fn = "mat4_transformVector";
    Mat4 m;
    switch (lua_gettop(L)) {
        case 3: {
            Vec4 v, dst;
            if (!luaval_to_mat4(L, 1, &m, fn) || !luaval_to_vec4(L, 2, &v, fn) ||
                !luaval_to_vec4(L, 3, &dst, fn))
                return 0;
            m.transformVector(v, &dst);
            vec4_to_luaval(L, dst);
            return 1;
        }
        case 6: {
            Vec3 dst;
            if (!luaval_to_mat4(L, 1, &m, fn) || !luaval_to_vec3(L, 6, &dst, fn)) return 0;
            m.transformVector(number_or_zero(L, 2), number_or_zero(L, 3), number_or_zero(L, 4),
                              number_or_zero(L, 5), &dst);
            vec3_to_luaval(L, dst);
            return 1;
        }
        default:
            return 0;
    }
}

// (matrix, scale, rotation, translation): each part that is not nil is asked for and must be a
// table; a part beyond the last argument counts as asked for, so it fails the read.
int decompose(lua_State* L) {
    const char* fn = "mat4_decompose";
    Mat4 m;
    if (!luaval_to_mat4(L, 1, &m, fn)) return 0;
    const bool wantScale = !lua_isnil(L, 2), wantRotation = !lua_isnil(L, 3),
               wantTranslation = !lua_isnil(L, 4);
    if (!wantScale && !wantRotation && !wantTranslation) return 0;
    Vec3 scale, translation;
    Quaternion rotation;
    if ((wantScale && !luaval_to_vec3(L, 2, &scale, fn)) ||
        (wantRotation && !luaval_to_quaternion(L, 3, &rotation, fn)) ||
        (wantTranslation && !luaval_to_vec3(L, 4, &translation, fn)))
        return 0;
    m.decompose(wantScale ? &scale : nullptr, wantRotation ? &rotation : nullptr,
                wantTranslation ? &translation : nullptr);
    lua_newtable(L);
    if (wantScale) {
        vec3_to_luaval(L, scale);
        lua_setfield(L, -2, "scale");
    }
    if (wantRotation) {
        quaternion_to_luaval(L, rotation);
        lua_setfield(L, -2, "rotation");
    }
    if (wantTranslation) {
        vec3_to_luaval(L, translation);
        lua_setfield(L, -2, "translation");
    }
    return 1;
}

// (a, b) or (a, b, destination): the cross product a x b.
int cross(lua_State* L) {
    const char* fn = "vec3_cross";
    const int n = lua_gettop(L);
    Vec3 a, b, dst;
    if (n != 2 && n != 3) return 0;
    if (!luaval_to_vec3(L, 1, &a, fn) || !luaval_to_vec3(L, 2, &b, fn)) return 0;
    if (n == 3 && !luaval_to_vec3(L, 3, &dst, fn)) return 0;
    vec3_to_luaval(L, a.cross(b));
    return 1;
}

}  // namespace

int lua_cocos2dx_math_register_manual(lua_State* L) {
    if (!L) return 0;
    bindings::register_global_unit(L, [](lua_State* S) {
        tolua_add_function(S, "mat4_getInversed", getInversed);
        tolua_add_function(S, "mat4_transformVector", transformVector);
        tolua_add_function(S, "mat4_decompose", decompose);
        tolua_add_function(S, "mat4_multiply", multiply);
        tolua_add_function(S, "vec3_cross", cross);
    });
    return 0;
}
