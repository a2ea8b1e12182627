#pragma once

// Small stack helpers shared by the conversion readers and writers.

#include <lua.hpp>

#include <string>
#include <type_traits>

namespace host::conversions {

// Puts the stack top back where it was when the guard was made, on every way out. Not for code
// that may raise a Lua error (a read through a script's metamethod): the error unwinds through the
// guard, whose reset would drop the error value waiting on the stack top. Use keeping_top there.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : _L(L), _top(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(_L, _top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* _L;
    int _top;
};

// Runs body() and puts the stack top back where it was. A Lua error raised inside body (a failing
// __index of a script's table) leaves through here untouched, its error value still on the stack
// top for the caller's pcall.
template <class Body>
auto keeping_top(lua_State* L, Body&& body) -> decltype(body()) {
    const int top = lua_gettop(L);
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        lua_settop(L, top);
    } else {
        auto result = body();
        lua_settop(L, top);
        return result;
    }
}

// A stack index that stays valid while values are pushed.
inline int absolute_index(lua_State* L, int index) {
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

// True when the index names no value (an absent argument).
inline bool is_absent(lua_State* L, int index) {
    return index > 0 ? index > lua_gettop(L)
                     : (index > LUA_REGISTRYINDEX && -index > lua_gettop(L));
}

// Pushes t[key] with an ordinary indexed read (metamethods apply).
inline void push_field(lua_State* L, int table, const char* key) {
    lua_pushstring(L, key);
    lua_gettable(L, table);
}

// Pushes t[i] with an ordinary indexed read.
inline void push_element(lua_State* L, int table, int i) {
    lua_pushinteger(L, i);
    lua_gettable(L, table);
}

// The Lua length of the table (#t).
inline int table_length(lua_State* L, int table) { return static_cast<int>(lua_objlen(L, table)); }

// The bytes of a string or number at the index, embedded zero bytes kept.
inline std::string text_at(lua_State* L, int index) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return s ? std::string(s, len) : std::string();
}

// Pushes a text with all its bytes.
inline void push_text(lua_State* L, const std::string& s) {
    lua_pushlstring(L, s.data(), s.size());
}

// Raw-sets t[key] = the value on top, the table sitting just below it.
inline void set_top_field(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

inline void set_number_field(lua_State* L, const char* key, double value) {
    lua_pushnumber(L, value);
    set_top_field(L, key);
}

inline void set_bool_field(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value);
    set_top_field(L, key);
}

inline void set_text_field(lua_State* L, const char* key, const std::string& value) {
    push_text(L, value);
    set_top_field(L, key);
}

}  // namespace host::conversions
