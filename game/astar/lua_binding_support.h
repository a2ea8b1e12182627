#pragma once

// The shared steps of the game's binding functions: argument counts, the three wrong-count
// texts, the conversion-error text, reading self and typed arguments, pushing results, and the
// registration of a global class with its two type-table rows.

#include <lua.hpp>

#include <cstdio>
#include <type_traits>

#include "base/Ref.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"

namespace game_binding {

// Arguments after the object or class table at index 1.
inline int argc(lua_State* L) { return lua_gettop(L) - 1; }

// Member functions.
inline int wrongCount(lua_State* L, const char* luaName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", luaName, argc, expected);
}
// Static functions.
inline int wrongStaticCount(lua_State* L, const char* luaName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", luaName, argc, expected);
}
// Functions that take two counts; names the larger.
inline int wrongEitherCount(lua_State* L, const char* luaName, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d", luaName, argc, expected);
}
// A failed conversion: "invalid arguments in function '<C name>'".
inline int invalidArguments(lua_State* L, const char* cName) {
    char message[192];
    std::snprintf(message, sizeof message, "invalid arguments in function '%s'", cName);
    tolua_raise_error(L, message, nullptr);
    return 0;
}

// The object at index 1 when it is a live box of `type` (or of a type derived from it); any
// other value raises a Lua error instead of reaching native code.
template <class T>
T* self(lua_State* L, const char* type, const char* cName) {
    T* object = nullptr;
    if (tolua_is_object_of(L, 1, type)) {
        void* raw = tolua_arg_object(L, 1, nullptr);
        if constexpr (std::is_base_of_v<cocos2d::Ref, T>) {
            object = raw ? static_cast<T*>(static_cast<cocos2d::Ref*>(raw)) : nullptr;
        } else {
            object = static_cast<T*>(raw);
        }
    }
    if (object == nullptr) luaL_error(L, "invalid 'cobj' in function '%s'", cName);
    return object;
}

// Self of a member function that takes exactly `expected` arguments.
template <class T>
T* member(lua_State* L, const char* type, const char* luaName, const char* cName, int expected) {
    T* object = self<T>(L, type, cName);
    if (argc(L) != expected) wrongCount(L, luaName, argc(L), expected);
    return object;
}

// An object argument of `type`; nil is refused unless `nilAllowed`.
template <class T>
bool object(lua_State* L, int index, const char* type, T** out, bool nilAllowed = false) {
    *out = nullptr;
    return luaval_to_object<T>(L, index, type, out) && (nilAllowed || *out != nullptr);
}

// The result of a function without one: the object (or class table) itself.
inline int returnSelf(lua_State* L) {
    lua_settop(L, 1);
    return 1;
}

template <class T>
int pushObject(lua_State* L, const char* type, T* value) {
    object_to_luaval<T>(L, type, value);
    return 1;
}

inline int pushNumber(lua_State* L, double value) {
    tolua_push_double(L, value);
    return 1;
}

inline int pushBool(lua_State* L, bool value) {
    tolua_push_bool(L, value);
    return 1;
}

struct Function {
    const char* name;
    lua_CFunction function;
};

// Declares and fills one class of the current module and writes its type rows.
template <class T, std::size_t N>
void registerClass(lua_State* L, const char* className, const char* type, const char* base,
                   const Function (&functions)[N], lua_CFunction collector = nullptr) {
    tolua_declare_type(L, type);
    tolua_declare_class(L, className, type, base, collector);
    tolua_enter_module(L, className);
    for (const Function& f : functions) tolua_add_function(L, f.name, f.function);
    tolua_leave_module(L);
    lua_register_type_rows<T>(className, type);
}

// Runs a unit's class registrations in the global module.
template <typename Classes>
int registerUnit(lua_State* L, Classes&& registerClasses) {
    tolua_install_runtime(L);
    tolua_declare_module(L, nullptr, 0);
    tolua_enter_module(L, nullptr);
    registerClasses(L);
    tolua_leave_module(L);
    return 1;
}

}  // namespace game_binding
