// Object pushes: one box per native address, retyped to the most specific type asked for.

#include "host/tolua/box_slots.h"
#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"

using namespace tolua_detail;

namespace {

// True when Lua owns the object: its box must stay collectable, so it is never rooted.
bool is_owned(lua_State* L, void* object) {
    push_runtime_table(L, kGc);
    rawget_pointer(L, -1, object);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return owned;
}

// Sets the metatable at mt on the box on top and notes its type in the box.
void set_box_type(lua_State* L, int mt) {
    lua_pushvalue(L, mt);
    lua_setmetatable(L, -2);
    note_box_type(L, lua_gettop(L));
}

// Sets or clears (nil on top, popped) the registry's entry of a rooted object.
void set_registry_root(lua_State* L, void* object) {
    lua_pushlightuserdata(L, object);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

void tolua_push_object_impl(lua_State* L, void* object, const char* type, int addToRoot) {
    if (!object || !type) {
        lua_pushnil(L);
        return;
    }
    if (addToRoot && push_rooted_box(L, object, type)) {
        return;  // already rooted with this very box: the root step would change nothing
    }
    push_type_metatable(L, type);
    if (lua_isnil(L, -1)) {
        return;  // the nil stays as the one pushed value
    }
    const int mt = lua_gettop(L);
    push_box_cache(L, mt);
    const int cache = mt + 1;
    rawget_pointer(L, cache, object);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *static_cast<Box*>(lua_newuserdata(L, sizeof(Box))) = Box{object, nullptr, 0};
        lua_pushlightuserdata(L, object);
        lua_pushvalue(L, -2);
        lua_rawset(L, cache);
        set_box_type(L, mt);
        lua_pushvalue(L, LUA_REGISTRYINDEX);
        lua_setfenv(L, -2);
    } else {
        lua_getmetatable(L, -1);
        const bool sameType = lua_rawequal(L, -1, mt);
        if (!sameType && metatable_has_base(L, lua_gettop(L), type)) {
            // Already typed more specifically: push it unchanged, without the root step.
            lua_pop(L, 1);
            lua_replace(L, mt);
            lua_settop(L, mt);
            return;
        }
        lua_pop(L, 1);
        if (!sameType) {
            set_box_type(L, mt);
        }
    }
    lua_replace(L, mt);
    lua_settop(L, mt);
    if (addToRoot && !is_owned(L, object)) {
        note_box_type(L, mt);  // renewed with every root step, which the noted type then stands for
        lua_pushvalue(L, -1);
        tolua_root_add(L, object);
    }
}

void tolua_push_object(lua_State* L, void* object, const char* type) {
    tolua_push_object_impl(L, object, type, 0);
}

void tolua_forget_plain_object(lua_State* L, void* object, const char* rootType) {
    if (!L || !object || !rootType) return;
    const int top = lua_gettop(L);
    push_type_metatable(L, rootType);
    if (lua_istable(L, -1)) {
        push_box_cache(L, lua_gettop(L));
        const int cache = lua_gettop(L);
        rawget_pointer(L, cache, object);
        if (lua_isuserdata(L, -1)) {
            *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, cache);
        }
    }
    lua_settop(L, top);
}

void tolua_push_rooted_object(lua_State* L, void* object, const char* type) {
    tolua_push_object_impl(L, object, type, 1);
}

void tolua_push_owned_object(lua_State* L, void* object, const char* type) {
    tolua_push_object_impl(L, object, type, 0);
    if (lua_isuserdata(L, -1)) {
        tolua_mark_owned(L, lua_gettop(L));
    }
}

void tolua_root_add(lua_State* L, void* object) {
    push_runtime_table(L, kValueRoot);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    set_registry_root(L, object);
}

void tolua_root_remove(lua_State* L, void* object) {
    push_runtime_table(L, kValueRoot);
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_pushnil(L);
    set_registry_root(L, object);
    box_slot_clear(L, object);
}

int tolua_mark_owned(lua_State* L, int index) {
    index = absolute(L, index);
    void* object = is_box(L, index) ? box_pointer(L, index) : nullptr;
    if (!object || !lua_getmetatable(L, index)) {
        return 0;
    }
    push_runtime_table(L, kGc);
    rawget_pointer(L, -1, object);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!owned) {
        lua_pushlightuserdata(L, object);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        push_runtime_table(L, kLuaMade);
        lua_pushlightuserdata(L, object);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    if (!owned) {
        tolua_root_remove(L, object);  // a rooted box would never be collected
    }
    return owned ? 0 : 1;
}
