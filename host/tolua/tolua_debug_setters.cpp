// debug.setfenv and debug.setmetatable change what the runtime notes of a box: its peer (mirrored
// for member lookup) and its type (noted in the block for pushes). The wrappers call the library
// function and then note the change. debug.getregistry, debug.getfenv and debug.getupvalue first
// build what the runtime put off.

#include "host/stack/lua_wrapped_functions.h"
#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/tolua_script_table.h"

using namespace tolua_detail;

namespace {

// Calls the wrapped function (upvalue 1) with arguments 1 and 2 and leaves its one result on top.
void call_wrapped(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
}

int setfenv_noting_peer(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) {
        call_wrapped(L);
        return 1;
    }
    // The wrapped function checks the arguments and sets the environment; the old one is then
    // put back for a moment so that the change goes through set_peer, which keeps the box's
    // handler anchor.
    lua_settop(L, 2);
    lua_getfenv(L, 1);  // 3: the old environment
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);  // 4: the result
    lua_getfenv(L, 1);
    lua_pushvalue(L, 3);
    lua_setfenv(L, 1);
    set_peer(L, 1);
    return 1;
}

// True when the userdata at index is a box the registry holds under the address in its block.
bool is_rooted_box(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(Box)) return false;
    lua_pushlightuserdata(L, static_cast<Box*>(lua_touserdata(L, index))->object);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool rooted = lua_rawequal(L, -1, index);
    lua_pop(L, 1);
    return rooted;
}

// The name of the type whose metatable is at index, or null when it is no registered type's.
const char* registered_type_of(lua_State* L, int index) {
    if (!lua_istable(L, index)) return nullptr;
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    lua_pop(L, 1);  // the registry keeps the name alive
    return name;
}

// A type's metatable tells every binding that the value is a box holding a native address. Any
// other value given one (a light userdata, a proxy, another library's object) would be read as a
// box and crash the first member call, so it is refused; a box of this runtime may change type.
void refuse_foreign_type_metatable(lua_State* L) {
    const int kind = lua_type(L, 1);
    if (kind != LUA_TUSERDATA && kind != LUA_TLIGHTUSERDATA) return;
    const char* type = registered_type_of(L, 2);
    if (!type) return;
    if (is_box(L, 1)) {
        // A box changes type only to one its object may be seen as, as a cast would.
        if (box_pointer(L, 1) && !tolua_may_see_as(L, 1, type)) {
            luaL_error(L, "debug.setmetatable: a box of '%s' cannot be given the metatable of '%s'",
                       tolua_value_type_name(L, 1), type);
        }
        return;
    }
    if (is_rooted_box(L, 1)) return;  // an engine object's box whose metatable a script took
    luaL_error(L,
               "debug.setmetatable: the metatable of '%s' can only be given to an object of that "
               "kind made by the engine",
               type);
}

// Only a rooted box is pushed from its note.
int setmetatable_noting_type(lua_State* L) {
    refuse_foreign_type_metatable(L);
    call_wrapped(L);
    if (is_rooted_box(L, 1)) {
        note_box_type(L, 1);
    }
    return 1;
}

// Scripts see the registry with every set of base types and read-only twin built (see
// push_base_set and make_owed_twin), and from then on declarations build theirs at once. The
// registry also reaches scripts as the environment of a box without a peer, and "tolua_super" as
// an upvalue of the "__gc" event.
int call_with_all_built(lua_State* L) {
    build_base_sets(L, true);
    return call_wrapped_function(L);
}

// The arguments are checked here, as the wrapped function checks them, so that an error names the
// function the script called.
int getfenv_with_all_built(lua_State* L) {
    luaL_checkany(L, 1);
    return call_with_all_built(L);
}

int getupvalue_with_all_built(lua_State* L) {
    luaL_checkinteger(L, 2);
    luaL_checktype(L, 1, LUA_TFUNCTION);
    return call_with_all_built(L);
}

}  // namespace

void tolua_wrap_debug_setters(lua_State* L) {
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        wrap_table_function(L, "setfenv", setfenv_noting_peer);
        wrap_table_function(L, "setmetatable", setmetatable_noting_type);
        wrap_table_function(L, "getregistry", call_with_all_built);
        wrap_table_function(L, "getfenv", getfenv_with_all_built);
        wrap_table_function(L, "getupvalue", getupvalue_with_all_built);
    }
    lua_pop(L, 1);
}
