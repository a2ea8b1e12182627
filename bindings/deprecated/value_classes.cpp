// "CCPoint", "CCRect" and "CCSize": constructors of plain value tables ({x, y}, {x, y, width,
// height}, {width, height}) under the older names. "new", "new_local" and calling the class take
// the full argument list, or none for the zero value.

#include "bindings/deprecated/deprecated_support.h"
#include "bindings/support/class_registration.h"
#include "host/conversions/LuaBasicConversions.h"

namespace {

using bindings::StrictArg;

// True when the arguments after the class table pass the full form's checks.
bool passes(lua_State* L, const char* type, int numbers) {
    tolua_failure err;
    if (!tolua_check_class_table(L, 1, type, 0, &err)) return false;
    for (int i = 2; i < 2 + numbers; ++i)
        if (!tolua_check_number(L, i, 0, &err)) return false;
    return tolua_check_no_more_args(L, 2 + numbers, &err);
}

// The no-argument form; its own failed check raises "#ferror in function 'new'.".
void check_empty(lua_State* L, const char* type) {
    bindings::check_strict_args(L, {StrictArg{'c', type}}, "new");
}

int newPoint(lua_State* L) {
    if (passes(L, "CCPoint", 2)) {
        vec2_to_luaval(L,
                       cocos2d::Vec2(bindings::strict_float(L, 2), bindings::strict_float(L, 3)));
        return 1;
    }
    check_empty(L, "CCPoint");
    vec2_to_luaval(L, cocos2d::Vec2::ZERO);
    return 1;
}

int newRect(lua_State* L) {
    if (passes(L, "CCRect", 4)) {
        rect_to_luaval(L,
                       cocos2d::Rect(bindings::strict_float(L, 2), bindings::strict_float(L, 3),
                                     bindings::strict_float(L, 4), bindings::strict_float(L, 5)));
        return 1;
    }
    check_empty(L, "CCRect");
    rect_to_luaval(L, cocos2d::Rect::ZERO);
    return 1;
}

int newSize(lua_State* L) {
    if (passes(L, "CCSize", 2)) {
        size_to_luaval(L,
                       cocos2d::Size(bindings::strict_float(L, 2), bindings::strict_float(L, 3)));
        return 1;
    }
    check_empty(L, "CCSize");
    size_to_luaval(L, cocos2d::Size::ZERO);
    return 1;
}

int register_value_class(lua_State* L, const char* name, lua_CFunction make) {
    tolua_declare_type(L, name);
    bindings::add_class(L, name, name, "", nullptr, [make](lua_State* S) {
        tolua_add_function(S, "new", make);
        tolua_add_function(S, "new_local", make);
        tolua_add_function(S, ".call", make);
    });
    return 1;
}

}  // namespace

int lua_cocos2dx_deprecated_CCPoint_register(lua_State* L) {
    return register_value_class(L, "CCPoint", newPoint);
}
int lua_cocos2dx_deprecated_CCRect_register(lua_State* L) {
    return register_value_class(L, "CCRect", newRect);
}
int lua_cocos2dx_deprecated_CCSize_register(lua_State* L) {
    return register_value_class(L, "CCSize", newSize);
}
