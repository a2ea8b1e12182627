// The "tolua.cast" of scripts, replaced so that the older class names work: "CC" followed by a
// class name ("CCSprite") and the plain class name ("Sprite") both cast to the class's Lua type
// ("cc.Sprite"). Six older names are classes of their own under exactly those names and pass
// unchanged. The cast itself, with its check that an engine object's registered type is the
// asked one or derives from it, is the runtime's.

#include <cstring>
#include <string>

#include "bindings/deprecated/deprecated_support.h"
#include "host/tolua/lua_type_tables.h"

namespace {

constexpr const char* kKeptNames[] = {
    "CCBAnimationManager", "CCString", "CCPoint", "CCRect", "CCSize", "CCArray"};

bool takes_prefix_rule(const char* name) {
    if (std::strncmp(name, "CC", 2) != 0) return false;
    for (const char* kept : kKeptNames)
        if (std::strstr(name, kept)) return false;
    return true;
}

// The Lua type of a plain class name, or null.
const char* lua_type_of(const std::string& class_name) {
    return lua_type_by_class_name.find(class_name);
}

// (object, type name): the runtime's cast (upvalue 1) on the name's Lua type.
int cast(lua_State* L) {
    const int type = lua_type(L, 2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        lua_pushnil(L);
        return 1;
    }
    std::string name = lua_tostring(L, 2);
    if (takes_prefix_rule(name.c_str())) {
        name.erase(0, 2);
        if (name.empty()) {
            lua_pushnil(L);
            return 1;
        }
        const char* mapped = lua_type_of(name);
        if (mapped) name = mapped;
    } else if (const char* mapped = lua_type_of(name)) {
        name = mapped;
    }
    bindings::push_string(L, name);
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

}  // namespace

int lua_cocos2dx_tolua_extend_deprecated(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "tolua");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "cast");
            if (lua_iscfunction(L, -1)) {
                lua_pushcclosure(L, cast, 1);
                lua_setfield(L, -2, "cast");
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 1;
}
