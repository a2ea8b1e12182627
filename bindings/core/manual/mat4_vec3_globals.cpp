// The matrix and vector globals of scripts: "mat4_getInversed", "mat4_transformVector",
// "mat4_decompose", "mat4_multiply" and "vec3_cross", on plain tables (a matrix is an array of
// exactly 16 numbers in the engine's storage order). An unusable argument list answers no value
// and raises nothing.

#include <lua.hpp>

#include "bindings/support/class_registration.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_runtime.h"
#include "math/Mat4.h"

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
