#pragma once

// Conversion templates for engine objects: one instance per native class, shared by every
// binding unit. Included by LuaBasicConversions.h.

#include <lua.hpp>

#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "base/Map.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "host/conversions/conversion_support.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/toluafix.h"
#include "host/tolua/tolua_runtime.h"

namespace host::conversions {

// The type information that names an object's class: its dynamic class when the class has
// virtual functions, else the declared class.
template <class T>
const std::type_info& lua_type_info_of(const T* object) {
    if constexpr (std::is_polymorphic_v<T>)
        return typeid(*object);
    else
        return typeid(T);
}

// Pushes an engine object with its identity under the Lua type registered for its dynamic class
// (else `type`); null pushes nil.
inline void push_engine_object(lua_State* L, cocos2d::Ref* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_ref_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
}

// The Lua type of a vector element class: the one registered for the class itself, else the
// root engine type.
template <class T>
const char* element_lua_type() {
    const char* type = lua_registered_type(typeid(std::remove_pointer_t<T>));
    return type ? type : "cc.Ref";
}

// The element at the index when it is a live object of the vector's element class; null for a
// detached box. Sets *wrongClass when the value is not an object of that class.
template <class T>
T object_for_element(lua_State* L, int index, bool* wrongClass) {
    static_assert(std::is_base_of_v<cocos2d::Ref, std::remove_pointer_t<T>>);
    *wrongClass = false;
    if (!tolua_is_object_of(L, index, element_lua_type<T>())) {
        *wrongClass = true;
        return nullptr;
    }
    void* raw = tolua_arg_object(L, index, nullptr);
    if (!raw) return nullptr;
    T obj = dynamic_cast<T>(static_cast<cocos2d::Ref*>(raw));
    if (!obj) *wrongClass = true;
    return obj;
}

}  // namespace host::conversions

// The Lua type under which an object is to appear: the registered type of its class, else
// defaultType; null for a null object.
template <class T>
const char* lua_type_name_of(const T* object, const char* defaultType) {
    if (!object) return nullptr;
    const char* type = lua_registered_type(host::conversions::lua_type_info_of(object));
    return type ? type : defaultType;
}

// Pushes one object: nil for null; an engine object with its identity; any other object as a
// plain box (the same box while a script holds it).
template <class T>
void object_to_luaval(lua_State* L, const char* type, T* ret) {
    if (!L) return;
    if (!ret) {
        lua_pushnil(L);
        return;
    }
    if constexpr (std::is_base_of_v<cocos2d::Ref, T>) {
        host::conversions::push_engine_object(L, ret, type);
    } else {
        tolua_push_object(L, const_cast<void*>(static_cast<const void*>(ret)),
                          lua_type_name_of(ret, type));
    }
}

namespace host::conversions {

// Whether the value at index boxes an engine object of the class T, which is the class the Lua
// type names, although its box is of a base type: an object whose own class has no Lua type is
// boxed as the nearest declared type (a copy of a script's call-function action is a plain
// "cc.Action", yet a finite-time action).
template <class T>
bool is_boxed_as_base(lua_State* L, int lo, const char* type) {
    if constexpr (std::is_base_of_v<cocos2d::Ref, T> && std::is_polymorphic_v<T>) {
        const char* own = lua_registered_type(typeid(T));
        if (!own || std::strcmp(own, type) != 0 || !tolua_is_object_of(L, lo, "cc.Ref"))
            return false;
        void* raw = tolua_arg_object(L, lo, nullptr);
        return raw && dynamic_cast<T*>(static_cast<cocos2d::Ref*>(raw));
    } else {
        return false;
    }
}

}  // namespace host::conversions

// Reads an object argument of the Lua type (or a derived one); nil gives null.
template <class T>
bool luaval_to_object(lua_State* L, int lo, const char* type, T** ret, const char* funcName = "") {
    if (!L || !ret || host::conversions::is_absent(L, lo)) return false;
    if (!luaval_check_usertype(L, lo, type, false) &&
        !host::conversions::is_boxed_as_base<T>(L, lo, type))
        return false;
    void* raw = tolua_arg_object(L, lo, nullptr);
    // Boxes of engine objects hold the address of the object's Ref part.
    if constexpr (std::is_base_of_v<cocos2d::Ref, T>)
        *ret = raw ? static_cast<T*>(static_cast<cocos2d::Ref*>(raw)) : nullptr;
    else
        *ret = static_cast<T*>(raw);
    return true;
}

// Pushes an array of the vector's live elements whose class has a registered Lua type, numbered
// without gaps.
template <class T>
void ccvector_to_luaval(lua_State* L, const cocos2d::Vector<T>& inValue) {
    if (!L) return;
    // Pushing may run the collector, whose finalizers may run script code that changes the
    // vector or lets its elements go: the elements are walked from a copy that holds them.
    const cocos2d::Vector<T> held(inValue);
    lua_createtable(L, static_cast<int>(held.size()), 0);
    int index = 1;
    for (T obj : held) {
        if (!obj) continue;
        const char* type = lua_registered_type(typeid(*obj));
        if (!type) continue;
        host::conversions::push_engine_object(L, obj, type);
        lua_rawseti(L, -2, index++);
    }
}

// Appends (and retains) the objects of an array; values that are not objects are skipped, and an
// object of another class than the vector's element class fails the read.
template <class T>
bool luaval_to_ccvector(lua_State* L, int lo, cocos2d::Vector<T>* ret, const char* funcName = "") {
    using namespace host::conversions;
    if (!L || !ret || is_absent(L, lo) || !lua_istable(L, lo)) return false;
    lo = absolute_index(L, lo);
    cocos2d::Vector<T> read;
    const int n = table_length(L, lo);
    for (int i = 1; i <= n; ++i) {
        push_element(L, lo, i);
        if (lua_isuserdata(L, -1)) {
            bool wrongClass = false;
            T obj = object_for_element<T>(L, lua_gettop(L), &wrongClass);
            if (wrongClass) {
                lua_pop(L, 1);
                return false;
            }
            read.pushBack(obj);
        }
        lua_pop(L, 1);
    }
    ret->pushBack(read);
    return true;
}

// Pushes a keyed table of the map's live values whose class has a registered Lua type.
template <class T>
void ccmap_to_luaval(lua_State* L, const cocos2d::Map<std::string, T>& v) {
    if (!L) return;
    const cocos2d::Map<std::string, T> held(v);  // walked from a copy, as in ccvector_to_luaval
    lua_newtable(L);
    for (const auto& [key, obj] : held) {
        if (!obj) continue;
        const char* type = lua_registered_type(typeid(*obj));
        if (!type) continue;
        lua_pushlstring(L, key.data(), key.size());
        host::conversions::push_engine_object(L, obj, type);
        lua_rawset(L, -3);
    }
}

// Appends the object arguments 2 .. argc + 1; a userdata that is no engine object of the
// element class stops the read with false (what was appended stays).
template <class T>
bool luaargs_to_ccvector(lua_State* L, int argc, cocos2d::Vector<T>* ret) {
    if (!L || !ret || argc <= 0) return false;
    for (int i = 2; i <= argc + 1; ++i) {
        if (!lua_isuserdata(L, i)) continue;
        bool wrongClass = false;
        T obj = host::conversions::object_for_element<T>(L, i, &wrongClass);
        if (wrongClass) return false;
        ret->pushBack(obj);
    }
    return true;
}
