#pragma once

// The process-wide tables from native class names to Lua type names. Class registrations write
// both rows of their class; object pushes read lua_type_by_rtti_name to type an object by its
// dynamic class.

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

struct LuaTypeNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using LuaTypeTable = std::unordered_map<std::string, std::string, LuaTypeNameHash, std::equal_to<>>;

// Run-time type name of a native class -> Lua type name ("cc.Sprite").
extern LuaTypeTable lua_type_by_rtti_name;
// Plain class name ("Sprite") -> Lua type name.
extern LuaTypeTable lua_type_by_class_name;

// The one key of lua_type_by_rtti_name for a class: used by registrations and pushes alike.
inline std::string_view lua_rtti_key(const std::type_info& type) {
    return type.name();
}

template <class T>
std::string_view lua_rtti_key_of() {
    return lua_rtti_key(typeid(T));
}

// Writes both rows of a class (a later row for the same key replaces the earlier one).
void lua_register_type_rows(const std::type_info& type, const char* className, const char* luaType);

template <class T>
void lua_register_type_rows(const char* className, const char* luaType) {
    lua_register_type_rows(typeid(T), className, luaType);
}

// The Lua type registered for a dynamic class, or null when the class has no row.
const char* lua_registered_type(const std::type_info& dynamicType);

// The Lua type of an object's dynamic class, else fallback (null object: null).
template <class T>
const char* lua_registered_type_of(const T* object, const char* fallback) {
    if (!object) {
        return nullptr;
    }
    const char* type = lua_registered_type(typeid(*object));
    return type ? type : fallback;
}

// Empties lua_type_by_rtti_name (the script stack does this before its registrations).
void lua_reset_rtti_table();
