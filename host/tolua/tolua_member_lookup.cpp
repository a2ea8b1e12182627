// The "__index" event of every type metatable: member lookup written in Lua, so that the JIT
// compiles it into the calling script's trace. Its source is written by member_lookup_source.lua
// and embedded as LuaJIT bytecode.

#include "host/tolua/tolua_internal.h"
#include "host/tolua/tolua_runtime.h"
#include "member_lookup_bc.h"  // luaJIT_BC_member_lookup, made from member_lookup_source.lua

using namespace tolua_detail;

void tolua_install_member_lookup(lua_State* L) {
    new_weak_table(L, "kv");
    set_runtime_entry(L, kPeers);

    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(luaJIT_BC_member_lookup),
                        luaJIT_BC_member_lookup_SIZE, "=tolua member lookup") != 0) {
        lua_error(L);  // the chunk is fixed: a failure here is a build fault
    }
    push_runtime_table(L, kPeers);
    lua_pushcfunction(L, tolua_meta_index_class_chain);
    lua_pushcfunction(L, tolua_meta_index);
    lua_call(L, 3, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kIndexEvent);
}
