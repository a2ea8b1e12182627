// Argument and field readers, field writers and scalar pushes.

#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"

using namespace tolua_detail;

// An absent argument answers def; a present one goes through lua_toboolean, so only nil and false
// read as false and every other value, 0 and "" included, reads as true.
bool tolua_arg_bool(lua_State* L, int index, bool def) {
    return is_absent(L, index) ? def : lua_toboolean(L, index) != 0;
}

// lua_tonumber answers 0 for a value that is neither a number nor a numeric string, so a present
// but wrong argument gives 0, not def.
lua_Number tolua_arg_double(lua_State* L, int index, lua_Number def) {
    return is_absent(L, index) ? def : lua_tonumber(L, index);
}

// For a number, lua_tolstring turns the stack slot itself into a string; the text stays valid
// while that value stays on the stack.
const char* tolua_arg_cstring(lua_State* L, int index, const char* def) {
    return is_absent(L, index) ? def : lua_tolstring(L, index, nullptr);
}

void* tolua_arg_pointer(lua_State* L, int index, void* def) {
    if (is_absent(L, index)) {
        return def;
    }
    // A light userdata answers its own address; any other value is read as an object, so a box, or
    // a table wrapping one, answers its native pointer.
    if (lua_islightuserdata(L, index)) {
        return lua_touserdata(L, index);
    }
    return tolua_arg_object(L, index, def);
}

void* tolua_arg_object(lua_State* L, int index, void* def) {
    if (is_absent(L, index)) {
        return def;
    }
    // This replaces a wrapping table in the caller's slot with its ".c_instance" userdata, so
    // after the call the slot at index holds the box, not the table.
    tolua_unwrap_instance(L, index);
    switch (lua_type(L, index)) {
        case LUA_TUSERDATA:
            // Once present, a value that is not a box answers null, not def: a number argument
            // gives null.
            return is_box(L, index) ? box_pointer(L, index) : nullptr;
        case LUA_TLIGHTUSERDATA:
            // Its own address: a light userdata from a script is never read through.
            return lua_touserdata(L, index);
        default:
            return nullptr;
    }
}

// Answers the stack slot itself, so the caller reads the value in place.
int tolua_arg_index(lua_State* L, int index, int def) { return is_absent(L, index) ? def : index; }

namespace {

// Pushes t[n] of the table at index (with metamethods).
void push_field(lua_State* L, int index, int n) {
    // Made absolute first: after the key push, a relative index such as -1 would point at the key
    // instead of the table.
    index = absolute(L, index);
    lua_pushnumber(L, n);
    lua_gettable(L, index);
}

// Stores the value that push leaves on top into t[n] of the table at index (with metamethods).
template <class Push>
void store_field(lua_State* L, int index, int n, Push push) {
    index = absolute(L, index);
    lua_pushnumber(L, n);
    // push must leave exactly one value, which lands above the key as lua_settable needs.
    push();
    lua_settable(L, index);
}

}  // namespace

bool tolua_field_bool(lua_State* L, int index, int n, bool def) {
    push_field(L, index, n);
    // Only nil falls back to def; a stored false reads as false.
    const bool value = lua_isnil(L, -1) ? def : lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

lua_Number tolua_field_double(lua_State* L, int index, int n, lua_Number def) {
    push_field(L, index, n);
    // A field that is neither a number nor a numeric string reads 0, not def.
    const lua_Number value = lua_isnil(L, -1) ? def : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

const char* tolua_field_cstring(lua_State* L, int index, int n, const char* def) {
    // The text stays valid while the table holds the string.
    push_field(L, index, n);
    const char* value = lua_isnil(L, -1) ? def : lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}

void* tolua_field_pointer(lua_State* L, int index, int n, void* def) {
    push_field(L, index, n);
    // lua_touserdata answers null for a present value that is no userdata, so only nil gives def.
    void* value = lua_isnil(L, -1) ? def : lua_touserdata(L, -1);
    lua_pop(L, 1);
    return value;
}

void* tolua_field_object(lua_State* L, int index, int n, void* def) {
    push_field(L, index, n);
    // Unlike tolua_arg_object, a wrapping table is not unwrapped here: it reads as null.
    void* value = lua_isnil(L, -1) ? def : (is_box(L, -1) ? box_pointer(L, -1) : nullptr);
    lua_pop(L, 1);
    return value;
}

int tolua_field_index(lua_State* L, int index, int n, int def) {
    push_field(L, index, n);
    const int value = lua_isnil(L, -1) ? def : absolute(L, index);
    lua_pop(L, 1);
    return value;
}

void tolua_set_field_bool(lua_State* L, int index, int n, bool value) {
    store_field(L, index, n, [&] { lua_pushboolean(L, value); });
}

void tolua_set_field_double(lua_State* L, int index, int n, lua_Number value) {
    store_field(L, index, n, [&] { lua_pushnumber(L, value); });
}

void tolua_set_field_cstring(lua_State* L, int index, int n, const char* value) {
    // A null text stores nil, which removes t[n] from the table.
    store_field(L, index, n, [&] { tolua_push_cstring(L, value); });
}

void tolua_set_field_pointer(lua_State* L, int index, int n, void* value) {
    store_field(L, index, n, [&] { tolua_push_pointer(L, value); });
}

void tolua_set_field_object(lua_State* L, int index, int n, void* value, const char* type) {
    store_field(L, index, n, [&] { tolua_push_object(L, value, type); });
}

void tolua_set_field_owned_object(lua_State* L, int index, int n, void* value, const char* type) {
    store_field(L, index, n, [&] { tolua_push_owned_object(L, value, type); });
}

void tolua_push_bool(lua_State* L, bool value) { lua_pushboolean(L, value); }

void tolua_push_double(lua_State* L, lua_Number value) { lua_pushnumber(L, value); }

void tolua_push_cstring(lua_State* L, const char* value) {
    // Null pushes nil rather than an empty string, so scripts can tell the two apart.
    if (value) {
        lua_pushstring(L, value);
    } else {
        lua_pushnil(L);
    }
}

void tolua_push_pointer(lua_State* L, void* value) {
    if (value) {
        lua_pushlightuserdata(L, value);
    } else {
        lua_pushnil(L);
    }
}
