#pragma once

// Helpers shared by the runtime's own files.

#include <cstdlib>
#include <cstring>
#include <string>

#include <lua.hpp>

namespace tolua_detail {

// Registry keys of the runtime's tables.
inline constexpr const char* kOpened = "tolua_opened";
inline constexpr const char* kValueRoot = "tolua_value_root";
inline constexpr const char* kUbox = "tolua_ubox";
inline constexpr const char* kSuper = "tolua_super";
inline constexpr const char* kGc = "tolua_gc";
inline constexpr const char* kGcEvent = "tolua_gc_event";
inline constexpr const char* kCommonClass = "tolua_commonclass";

// The name of a type's read-only twin: "const " and at most 120 characters of the type name.
inline std::string const_name(const char* type) {
    std::string name = "const ";
    name.append(type, strnlen(type, 120));
    return name;
}

inline bool is_absent(lua_State* L, int index) {
    return index == 0 || lua_gettop(L) < std::abs(index);
}

inline int absolute(lua_State* L, int index) {
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

inline void push_registry(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
}

// Pushes t[key] of the table at index with a raw read.
inline void rawget_field(lua_State* L, int index, const char* key) {
    index = absolute(L, index);
    lua_pushstring(L, key);
    lua_rawget(L, index);
}

inline void rawget_pointer(lua_State* L, int index, void* key) {
    index = absolute(L, index);
    lua_pushlightuserdata(L, key);
    lua_rawget(L, index);
}

// A box holds one pointer: the native object's address (null once the object is gone).
inline void* box_pointer(lua_State* L, int index) {
    void** block = static_cast<void**>(lua_touserdata(L, index));
    return block ? *block : nullptr;
}

// True when the environment of the userdata at index is a peer table (not the registry).
inline bool push_peer(lua_State* L, int index) {
    lua_getfenv(L, index);
    if (lua_rawequal(L, -1, LUA_REGISTRYINDEX) || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// Pushes the metatable of the type whose metatable is at index, walking the class chain.
inline bool push_next_metatable(lua_State* L, int index) {
    return lua_getmetatable(L, index) != 0;
}

}  // namespace tolua_detail
