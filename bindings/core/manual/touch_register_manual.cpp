// The node touch registration: "cc.LuaLoadChunksFromZIP" and the ten node touch functions of
// "cc.Node".

#include "bindings/core/manual/ref_node.h"
#include "host/startup/registrations.h"
#include "host/loader/LuaLoadChunksFromZIP.h"
#include "host/tolua/tolua_runtime.h"

#include <lua.hpp>

int lua_cocos2dx_touch_register_manual(lua_State* L) {
    if (!L) return 0;
    const int top = lua_gettop(L);
    tolua_install_runtime(L);
    tolua_enter_module(L, nullptr);  // the globals
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    tolua_add_function(L, "LuaLoadChunksFromZIP", lua_cocos2dx_LuaLoadChunksFromZIP);
    tolua_leave_module(L);
    tolua_leave_module(L);
    lua_settop(L, top);
    lua_cocos2dx_Node_extend_touch(L);
    return 0;
}
