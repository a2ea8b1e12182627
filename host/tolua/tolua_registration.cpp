// Registration: the runtime's registry tables, type metatables, modules, classes and entries.

#include <cstring>

#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/tolua_script_table.h"

using namespace tolua_detail;

namespace {

// Records base for type: type's set in "tolua_super" gets base and every entry of base's own set.
void map_super(lua_State* L, const char* type, const char* base) {
    const int top = lua_gettop(L);
    push_runtime_table(L, kSuper);
    const int super = lua_gettop(L);
    luaL_getmetatable(L, type);
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, super);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, super);
    }
    const int set = lua_gettop(L);
    lua_pushstring(L, base);
    lua_pushboolean(L, 1);
    lua_rawset(L, set);
    luaL_getmetatable(L, base);
    if (!lua_isnil(L, -1)) {
        lua_rawget(L, super);
        if (lua_istable(L, -1)) {
            const int baseSet = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, baseSet)) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, set);
            }
        }
    }
    lua_settop(L, top);
}

// Links type to base: base's metatable becomes the metatable of type's metatable, and type takes
// base's box cache (all types of one tree share one cache).
void map_inheritance(lua_State* L, const char* type, const char* base) {
    const int top = lua_gettop(L);
    luaL_getmetatable(L, type);
    const int mt = lua_gettop(L);
    if (!lua_istable(L, mt)) {
        lua_settop(L, top);
        return;
    }
    if (base && *base) {
        luaL_getmetatable(L, base);  // nil when nothing declared base: type stays unlinked
    } else if (!lua_getmetatable(L, mt)) {
        luaL_getmetatable(L, kCommonClass);
    }
    const int baseMt = lua_gettop(L);

    if (lua_istable(L, baseMt)) {
        push_type_cache(L, baseMt);
    } else {
        lua_pushnil(L);
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        push_type_cache(L, mt);  // keep the cache a redeclared type already has
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            new_weak_table(L, "v");
        }
    }
    set_runtime_entry(L, kUbox, mt);

    lua_pushvalue(L, baseMt);
    lua_setmetatable(L, mt);
    lua_settop(L, top);
}

void set_collector(lua_State* L, const char* type, lua_CFunction collector) {
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, ".collector");
        lua_pushcfunction(L, collector);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Pushes current[".get"] (or ".set"), creating it when missing.
void push_accessor_table(lua_State* L, const char* key) {
    rawget_field(L, -1, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
}

int const_array_error(lua_State* L) {
    return luaL_error(L, "value of const array cannot be changed");
}

}  // namespace

int tolua_create_metatable(lua_State* L, const char* type, int entries) {
    lua_getfield(L, LUA_REGISTRYINDEX, type);
    const bool created = lua_isnil(L, -1);
    if (created) {
        lua_pop(L, 1);
        // luaL_newmetatable's table, made with room for the class events and the entries the
        // registration is about to add.
        lua_createtable(L, 0, 16 + entries);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, type);
        lua_pushvalue(L, -1);
        lua_pushstring(L, type);
        lua_rawset(L, LUA_REGISTRYINDEX);
        tolua_install_class_events(L);
    }
    lua_pop(L, 1);
    return created;
}

void tolua_install_runtime(lua_State* L) {
    push_registry(L, kOpened);
    const bool opened = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (opened) {
        return;
    }
    const int top = lua_gettop(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kOpened);
    lua_newtable(L);
    set_runtime_entry(L, kValueRoot);
    new_weak_table(L, "v");
    set_runtime_entry(L, kUbox);
    lua_newtable(L);
    set_runtime_entry(L, kSuper);
    lua_newtable(L);
    set_runtime_entry(L, kGc);
    lua_newtable(L);
    set_runtime_entry(L, kScriptRefs);
    lua_newtable(L);
    set_runtime_entry(L, kLuaMade);
    new_weak_table(L, "v");
    set_runtime_entry(L, kLooseBoxes);
    lua_newtable(L);
    set_runtime_entry(L, kLooseNodes);

    push_runtime_table(L, kGc);
    push_runtime_table(L, kSuper);
    lua_pushcclosure(L, tolua_gc_event, 2);
    lua_setfield(L, LUA_REGISTRYINDEX, kGcEvent);
    tolua_install_member_lookup(L);
    tolua_wrap_debug_setters(L);

    tolua_create_metatable(L, kCommonClass);

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_declare_module(L, "tolua", 0);
    tolua_enter_module(L, "tolua");
    tolua_register_script_table(L);
    tolua_leave_module(L);
    lua_settop(L, top);
}

void tolua_declare_type(lua_State* L, const char* type, int entries) {
    const std::string constType = const_name(type);
    if (!tolua_create_metatable(L, constType.c_str())) {
        return;
    }
    if (tolua_create_metatable(L, type, entries)) {
        map_super(L, type, constType.c_str());
    }
}

void tolua_add_base_type(lua_State* L, const char* type, const char* base) {
    map_super(L, const_name(type).c_str(), const_name(base).c_str());
    map_super(L, type, base);
}

void tolua_declare_module(lua_State* L, const char* name, int hasVariables) {
    if (name) {
        rawget_field(L, -1, name);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, name);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
    } else {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
    if (hasVariables) {
        if (!tolua_has_module_events(L)) {
            lua_newtable(L);
            tolua_install_module_events(L);
            if (lua_getmetatable(L, -2)) {
                lua_setmetatable(L, -2);  // the module's old metatable becomes the new one's
            }
            lua_setmetatable(L, -2);
        }
    }
    lua_pop(L, 1);
}

void tolua_enter_module(lua_State* L, const char* name) {
    if (!name) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return;
    }
    rawget_field(L, -1, name);
    if (lua_istable(L, -1)) {
        rawget_field(L, -1, ".isclass");
        const bool isClass = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (isClass && lua_getmetatable(L, -1)) {
            lua_remove(L, -2);
        }
    }
}

void tolua_leave_module(lua_State* L) { lua_pop(L, 1); }

void tolua_declare_class(lua_State* L, const char* shortName, const char* type, const char* base,
                         lua_CFunction collector) {
    const std::string constType = const_name(type);
    const bool hasBase = base && *base;
    map_inheritance(L, type, base);
    map_inheritance(L, constType.c_str(), type);
    if (hasBase) {
        map_super(L, constType.c_str(), const_name(base).c_str());
        map_super(L, type, base);
    }
    if (collector) {
        set_collector(L, type, collector);
    }

    lua_pushstring(L, shortName);
    lua_newtable(L);
    luaL_getmetatable(L, type);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, ".isclass");
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_rawset(L, -3);

    if (collector) {
        set_collector(L, constType.c_str(), collector);
    }
}

void tolua_add_function(lua_State* L, const char* name, lua_CFunction function) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    lua_rawset(L, -3);
}

void tolua_add_constant(lua_State* L, const char* name, lua_Number value) {
    lua_pushstring(L, name);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

void tolua_add_property(lua_State* L, const char* name, lua_CFunction getter,
                        lua_CFunction setter) {
    push_accessor_table(L, ".get");
    lua_pushstring(L, name);
    lua_pushcfunction(L, getter);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (setter) {
        push_accessor_table(L, ".set");
        lua_pushstring(L, name);
        lua_pushcfunction(L, setter);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
}

void tolua_add_array(lua_State* L, const char* name, lua_CFunction getter, lua_CFunction setter) {
    push_accessor_table(L, ".get");
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, "__index");
    lua_pushcfunction(L, getter);
    lua_rawset(L, -3);
    lua_pushliteral(L, "__newindex");
    lua_pushcfunction(L, setter ? setter : const_array_error);
    lua_rawset(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int tolua_run_buffer(lua_State* L, const char* buffer, size_t size, const char* chunkName) {
    int status = luaL_loadbuffer(L, buffer, size, chunkName);
    if (status == 0) {
        status = lua_pcall(L, 0, 0, 0);
    }
    return status;
}
