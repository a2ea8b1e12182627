// The compiled path of the node setters a frame loop calls most ("setPosition" with two numbers,
// "setRotation" with one). While the JIT is on, "cc.Node" holds small Lua functions in their
// place: for a live box of a class of the node family and plain numbers they call the engine
// through the FFI, which the JIT compiles into the calling loop's trace; every other call (another
// self, a dead object, a point table, another count or kind of argument) goes to the C function
// the registration made, so its errors, messages and argument forms stay exactly as they are.
// While the JIT is off an FFI call is slower than the C function, so "cc.Node" then holds the C
// functions themselves: "jit.on" and "jit.off" swap the entries, and only while the entry is
// still one of the two (a script's own replacement stays). The Lua side is node_fast_setters.lua,
// embedded as LuaJIT bytecode.

#include <lua.hpp>

#include "2d/Node.h"
#include "bindings/core/manual/ref_node.h"
#include "host/tolua/tolua_runtime.h"
#include "node_fast_setters_bc.h"  // luaJIT_BC_node_fast_setters, made from node_fast_setters.lua

namespace {

void node_set_position(void* node, double x, double y) {
    static_cast<cocos2d::Node*>(node)->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void node_set_rotation(void* node, double degrees) {
    static_cast<cocos2d::Node*>(node)->setRotation(static_cast<float>(degrees));
}

// (value): whether value is an object of "cc.Node" or of a class derived from it, by its
// metatable (dead or alive).
int is_node(lua_State* L) {
    lua_pushboolean(L, lua_type(L, 1) == LUA_TUSERDATA && tolua_is_object_of(L, 1, "cc.Node"));
    return 1;
}

}  // namespace

void lua_cocos2dx_Node_fast_setters(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Node");
    if (!lua_istable(L, -1)) return lua_settop(L, top);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(luaJIT_BC_node_fast_setters),
                        luaJIT_BC_node_fast_setters_SIZE, "=cc.Node setters") != 0) {
        lua_error(L);  // the chunk is fixed: a failure here is a build fault
    }
    lua_insert(L, top + 1);  // the chunk, then the metatable
    lua_pushcfunction(L, is_node);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&node_set_position));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&node_set_rotation));
    lua_call(L, 4, 0);
    lua_settop(L, top);
}
