// The script table "tolua": type names, ownership, casts, null tests, peers and saved functions.

#include "host/tolua/tolua_script_table.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <typeinfo>

#include "base/Ref.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/script_references.h"
#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"

using namespace tolua_detail;

namespace {

// Raises a message as the error value itself, without position information.
int raise_plain(lua_State* L, const char* message) {
    lua_pushstring(L, message);
    return lua_error(L);
}

int script_type(lua_State* L) {
    tolua_value_type_name(L, lua_gettop(L));
    return 1;
}

// The engine object in the box at index (a live box of a type derived from "cc.Ref"), else null.
cocos2d::Ref* engine_object_of(lua_State* L, int index) {
    void* object = box_pointer(L, index);
    return object && tolua_is_object_of(L, index, "cc.Ref") ? static_cast<cocos2d::Ref*>(object)
                                                            : nullptr;
}

// True when Lua made the object at that address (or was handed it as its owner).
bool lua_made(lua_State* L, void* object) {
    push_runtime_table(L, kLuaMade);
    rawget_pointer(L, -1, object);
    const bool made = lua_toboolean(L, -1);
    lua_pop(L, 2);
    return made;
}

// An engine object that Lua takes is owned through a reference of its box, given back when the
// box is collected: the object is never deleted while the scene graph or anything else holds it.
// Any other object is taken only when Lua made it: an object the engine made (a shared instance,
// a member of another object) is not Lua's to delete.
int script_takeownership(lua_State* L) {
    bool taken = false;
    if (is_box(L, 1)) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        void* object = box_pointer(L, 1);
        cocos2d::Ref* engineObject = engine_object_of(L, 1);
        if (object && !engineObject && !lua_made(L, object)) {
            std::fprintf(
                stderr,
                "[LUA ERROR] tolua.takeownership: '%s' at %p was not made by Lua; not taken\n",
                tolua_value_type_name(L, 1), object);
            lua_pop(L, 1);
        } else {
            taken = tolua_mark_owned(L, 1) != 0;
            if (taken && engineObject) tolua_script_retain(L, engineObject);
        }
    }
    lua_pushboolean(L, taken);
    return 1;
}

// An engine object that Lua gives up gets its box rooted again, as any engine object's box is,
// and gives back the box's reference: it lives on through whoever else holds it.
int script_releaseownership(lua_State* L) {
    bool released = false;
    if (is_box(L, 1)) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        void* object = box_pointer(L, 1);
        push_runtime_table(L, kGc);
        const int gc = lua_gettop(L);
        rawget_pointer(L, gc, object);
        if (object && lua_getmetatable(L, 1) && lua_rawequal(L, -1, -2)) {
            cocos2d::Ref* engineObject = engine_object_of(L, 1);
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, gc);
            released = true;
            if (engineObject && tolua_script_references(L, engineObject) > 0) {
                lua_pushvalue(L, 1);
                tolua_root_add(L, object);
                tolua_script_release(L, engineObject);
            }
        }
        lua_settop(L, gc - 1);
    }
    lua_pushboolean(L, released);
    return 1;
}

// True when an engine object may be seen as the type: its dynamic class has no registered type
// (nothing to tell), or that type is the asked one or derived from it.
bool castable(lua_State* L, const cocos2d::Ref* object, const char* type) {
    const char* dynamicType = lua_registered_type(typeid(*object));
    if (!dynamicType) {
        return true;
    }
    constexpr std::string_view kConst = "const ";
    std::string_view asked = type;
    if (asked.substr(0, kConst.size()) == kConst) {
        asked.remove_prefix(kConst.size());
    }
    if (asked == dynamicType) {
        return true;
    }
    luaL_getmetatable(L, dynamicType);
    const bool derived =
        lua_istable(L, -1) && metatable_has_base(L, -1, std::string(asked).c_str());
    lua_pop(L, 1);
    return derived;
}

// True when the type whose metatable is at index may stand for the type asked for: the same
// type, a base of it or a type derived from it.
bool related_types(lua_State* L, int metatable, const char* type) {
    metatable = absolute(L, metatable);
    const int top = lua_gettop(L);
    lua_pushvalue(L, metatable);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* ownType = lua_tostring(L, -1);
    push_type_metatable(L, type);
    const bool related = lua_istable(L, -1) && (lua_rawequal(L, -1, metatable) ||
                                                metatable_has_base(L, metatable, type) ||
                                                (ownType && metatable_has_base(L, -1, ownType)));
    lua_settop(L, top);
    return related;
}

bool cast_allowed(lua_State* L, int index, const char* type);

// True when the light userdata at index is the address of an object the runtime keeps (a rooted
// or script-held engine object, or an object Lua owns) and that object may be seen as the type.
// No class tells what any other address holds: it is not cast.
bool address_castable(lua_State* L, int index, const char* type) {
    void* address = lua_touserdata(L, index);
    const int top = lua_gettop(L);
    bool allowed = false;
    push_runtime_table(L, kValueRoot);
    rawget_pointer(L, -1, address);
    if (is_box(L, -1)) {
        allowed = box_pointer(L, -1) == address && cast_allowed(L, lua_gettop(L), type);
    } else if (tolua_script_references(L, static_cast<cocos2d::Ref*>(address)) > 0) {
        allowed = castable(L, static_cast<cocos2d::Ref*>(address), type);
    } else {
        push_runtime_table(L, kGc);
        rawget_pointer(L, -1, address);
        allowed = lua_istable(L, -1) && related_types(L, -1, type);
    }
    lua_settop(L, top);
    return allowed;
}

// True when the value at index (a box or a light userdata) may be pushed as the type. An engine
// object is known by its dynamic class; any other object by the type of its box alone.
bool cast_allowed(lua_State* L, int index, const char* type) {
    if (!is_box(L, index)) {
        return address_castable(L, index, type);
    }
    if (const cocos2d::Ref* engineObject = engine_object_of(L, index)) {
        return castable(L, engineObject, type);
    }
    lua_getmetatable(L, index);
    const bool related = related_types(L, -1, type);
    lua_pop(L, 1);
    return related;
}

}  // namespace

bool tolua_may_see_as(lua_State* L, int index, const char* type) {
    return cast_allowed(L, absolute(L, index), type);
}

namespace {

int script_cast(lua_State* L) {
    void* object = lua_islightuserdata(L, 1) ? lua_touserdata(L, 1)
                   : is_box(L, 1)            ? box_pointer(L, 1)
                                             : nullptr;
    const char* type = lua_tostring(L, 2);
    if (object && type && tolua_may_see_as(L, 1, type)) {
        tolua_push_object(L, object, type);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int script_isnull(lua_State* L) {
    const int last = lua_gettop(L);
    bool isNull = true;
    if (is_box(L, last)) {
        isNull = box_pointer(L, last) == nullptr;
    } else if (lua_type(L, last) == LUA_TUSERDATA) {
        isNull = false;  // another library's object: not ours to read
    } else if (lua_islightuserdata(L, last)) {
        isNull = lua_touserdata(L, last) == nullptr;
    }
    lua_pushboolean(L, isNull);
    return 1;
}

int script_inherit(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    lua_pushliteral(L, ".c_instance");
    lua_pushvalue(L, 2);
    lua_rawset(L, 1);
    return 0;
}

int script_setpeer(lua_State* L) {
    if (lua_gettop(L) < 2 || lua_type(L, -2) != LUA_TUSERDATA) {
        return raise_plain(L, "Invalid argument #1 to setpeer: userdata expected.");
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, LUA_REGISTRYINDEX);
    } else if (!lua_istable(L, -1)) {
        return raise_plain(L, "Invalid argument #2 to setpeer: table or nil expected.");
    }
    set_peer(L, -2);
    return 0;
}

int script_getpeer(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) {
        return raise_plain(L, "Invalid argument #1 to getpeer: userdata expected.");
    }
    if (!push_peer(L, 1)) {
        lua_pushnil(L);
    }
    return 1;
}

int script_getcfunction(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) {
        return raise_plain(L, "Invalid argument #2 to getcfunction: string expected.");
    }
    if (!lua_getmetatable(L, 1)) {
        return raise_plain(L, "Invalid argument #1 to getcfunction: class or object expected.");
    }
    lua_pop(L, 1);
    const bool found = walk_class_chain(L, 1, [&](int mt) { return push_entry(L, mt, ".backup"); });
    return found ? 1 : 0;
}

int script_iskindof(lua_State* L) {
    const char* type = luaL_checkstring(L, 2);
    if (!lua_getmetatable(L, 1)) {
        return raise_plain(L, "Invalid argument #1 to iskindof: class or object expected.");
    }
    lua_pop(L, 1);
    tolua_failure err{};
    lua_pushboolean(L, tolua_check_object(L, 1, type, 0, &err));
    return 1;
}

}  // namespace

void tolua_register_script_table(lua_State* L) {
    tolua_add_function(L, "type", script_type);
    tolua_add_function(L, "takeownership", script_takeownership);
    tolua_add_function(L, "releaseownership", script_releaseownership);
    tolua_add_function(L, "cast", script_cast);
    tolua_add_function(L, "isnull", script_isnull);
    tolua_add_function(L, "inherit", script_inherit);
    tolua_add_function(L, "setpeer", script_setpeer);
    tolua_add_function(L, "getpeer", script_getpeer);
    tolua_add_function(L, "getcfunction", script_getcfunction);
    tolua_add_function(L, "iskindof", script_iskindof);
}
