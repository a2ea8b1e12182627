// debug.setfenv and debug.setmetatable change what the runtime notes of a box: its peer (mirrored
// for member lookup) and its type (noted in the block for pushes). The wrappers call the library
// function and then note the change.

#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"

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

// Only a rooted box is pushed from its note; a box is rooted when the registry holds it under the
// address in its block.
int setmetatable_noting_type(lua_State* L) {
    call_wrapped(L);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) == sizeof(Box)) {
        lua_pushlightuserdata(L, static_cast<Box*>(lua_touserdata(L, 1))->object);
        lua_rawget(L, LUA_REGISTRYINDEX);
        const bool rooted = lua_rawequal(L, -1, 1);
        lua_pop(L, 1);
        if (rooted) {
            note_box_type(L, 1);
        }
    }
    return 1;
}

void wrap(lua_State* L, const char* name, lua_CFunction wrapper) {
    lua_getfield(L, -1, name);
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, wrapper, 1);
        lua_setfield(L, -2, name);
    } else {
        lua_pop(L, 1);
    }
}

}  // namespace

void tolua_wrap_debug_setters(lua_State* L) {
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        wrap(L, "setfenv", setfenv_noting_peer);
        wrap(L, "setmetatable", setmetatable_noting_type);
    }
    lua_pop(L, 1);
}
