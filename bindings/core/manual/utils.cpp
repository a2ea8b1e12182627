// The table "cc.utils": "captureScreen" (a one-shot handler told whether the frame was written,
// and where) and "findChildren" (the named children of a node). Both are called with a colon.

#include <lua.hpp>

#include <string>

#include "2d/Node.h"
#include "base/ccUtils.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/class_registration.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/registrations.h"
#include "host/tolua/toluafix.h"

namespace {

std::string text_or_empty(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, index) : std::string();
}

// (self, handler, file name): the handler is called once with (written, path), then released.
int captureScreen(lua_State* L) {
    const int handler = toluafix_store_function(L, 2);
    cocos2d::utils::captureScreen(
        [handler](bool written, const std::string& path) {
            cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
            if (!engine || !handler) return;
            cocos2d::LuaStack* stack = engine->stack();
            lua_State* state = stack->state();
            const int top = lua_gettop(state);
            lua_pushboolean(state, written);
            bindings::push_string(state, path);
            stack->callHandler(handler, 2);
            lua_settop(state, top);
            engine->releaseHandler(handler);
        },
        text_or_empty(L, 3));
    return 0;
}

// (self, node, name): an array of the node's children of that name.
int findChildren(lua_State* L) {
    cocos2d::Node* node = nullptr;
    bindings::read_object<cocos2d::Node>(L, 2, "cc.Node", &node);
    lua_newtable(L);
    if (!node) return 1;
    int i = 0;
    for (cocos2d::Node* child : cocos2d::utils::findChildren(*node, text_or_empty(L, 3))) {
        bindings::push_object<cocos2d::Node>(L, "cc.Node", child);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

}  // namespace

int lua_cocos2dx_utils_register_manual(lua_State* L) {
    if (!L) return 0;
    bindings::register_global_unit(L, [](lua_State* S) {
        tolua_declare_module(S, "cc", 0);
        tolua_enter_module(S, "cc");
        tolua_declare_module(S, "utils", 0);
        tolua_enter_module(S, "utils");
        tolua_add_function(S, "captureScreen", captureScreen);
        tolua_add_function(S, "findChildren", findChildren);
        tolua_leave_module(S);
        tolua_leave_module(S);
    });
    return 0;
}
