// The older matrix-stack globals "kmGLPushMatrix", "kmGLTranslatef", "kmGLPopMatrix" and
// "kmGLLoadMatrix", in the strict form.

#include "base/ccKmGL.h"
#include "bindings/deprecated/deprecated_support.h"
#include "math/Mat4.h"

namespace {

int pushMatrix(lua_State* L) {
    bindings::check_strict(L, "", "kmGLPushMatrix");
    cocos2d::kmGLPushMatrix();
    return 0;
}

int popMatrix(lua_State* L) {
    bindings::check_strict(L, "", "kmGLPopMatrix");
    cocos2d::kmGLPopMatrix();
    return 0;
}

int translatef(lua_State* L) {
    bindings::check_strict(L, "nnn", "kmGLTranslatef");
    cocos2d::kmGLTranslatef(bindings::strict_float(L, 1), bindings::strict_float(L, 2),
                            bindings::strict_float(L, 3));
    return 0;
}

// (matrix entries 1..n): each entry must be a number; the first 16 fill the matrix in its storage
// order, the rest are checked and dropped, and missing ones keep the identity's values.
int loadMatrix(lua_State* L) {
    bindings::check_strict(L, "t", "kmGLLoadMatrix");
    cocos2d::Mat4 matrix;
    const int n = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        tolua_failure err;
        if (!tolua_check_number(L, -1, 0, &err))
            bindings::raise_function_error(L, "kmGLLoadMatrix", &err);
        if (i <= 16) matrix.m[i - 1] = bindings::strict_float(L, -1);
        lua_pop(L, 1);
    }
    cocos2d::kmGLLoadMatrix(&matrix);
    return 0;
}

}  // namespace

void lua_cocos2dx_deprecated_kmGL_register(lua_State* L) {
    tolua_add_function(L, "kmGLPushMatrix", pushMatrix);
    tolua_add_function(L, "kmGLTranslatef", translatef);
    tolua_add_function(L, "kmGLPopMatrix", popMatrix);
    tolua_add_function(L, "kmGLLoadMatrix", loadMatrix);
}
