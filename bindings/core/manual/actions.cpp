// The hand-written functions of the actions row family (actions.lua) and of the actions without
// rows: the actions that take script functions or argument lists ("cc.CallFunc:create",
// "cc.Sequence:create" and "cc.Spawn:create"), and the reverse of the camera and grid actions.

#include <memory>

#include "2d/ActionInterval.h"
#include "2d/Node.h"
#include "bindings/core/manual/action_list.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/engine/LuaCallFunc.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

namespace {

// The extra value of a call-function action, held in the registry while any copy of the
// action's callback lives.
struct ExtraValue {
    lua_State* L;
    int ref;
    ~ExtraValue() { luaL_unref(L, LUA_REGISTRYINDEX, ref); }
};

void forward_callfunc_to_lua(void* action, cocos2d::Node* target,
                             const std::shared_ptr<ExtraValue>& extra) {
    const int handler = cocos2d::ScriptHandlerMgr::getInstance()->findScriptHandler(
        action, cocos2d::ScriptHandlerKind::HANDLER_CALL_FUNC_RUN);
    if (!handler) return;
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    lua_State* L = stack->state();
    const int top = lua_gettop(L);
    if (target)
        stack->pushRefObject(target, "cc.Node");
    else
        lua_pushnil(L);
    int args = 1;
    if (extra) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, extra->ref);
        if (lua_istable(L, -1))
            ++args;
        else
            lua_pop(L, 1);
    }
    stack->callHandler(handler, args);
    lua_settop(L, top);
}

int createCallFunc(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 1 && argc != 2) return bindings::wrong_count(L, "cc.CallFunc:create", argc, 1);
    const int handler = toluafix_store_function(L, 2);
    std::shared_ptr<ExtraValue> extra;
    if (argc == 2) {
        lua_pushvalue(L, 3);
        extra.reset(new ExtraValue{L, luaL_ref(L, LUA_REGISTRYINDEX)});
    }
    auto* action = new (std::nothrow) cocos2d::LuaCallFunc();
    if (!action) return 0;
    action->setScriptCallback([extra](void* self, cocos2d::Node* target) {
        forward_callfunc_to_lua(self, target, extra);
    });
    action->autorelease();
    cocos2d::ScriptHandlerMgr::getInstance()->registerScriptHandler(
        action, handler, cocos2d::ScriptHandlerKind::HANDLER_CALL_FUNC_RUN);
    bindings::push_object(L, "cc.CallFunc", static_cast<cocos2d::CallFunc*>(action));
    return 1;
}

int createSequence(lua_State* L) {
    return bindings::create_from_action_list<cocos2d::Sequence>(L, "cc.Sequence:create",
                                                                "cc.Sequence");
}

// reverse of the camera and grid actions: the engine's reverse under the class's type as fallback.
template <const char* Type, const char* LuaName, const char* CName>
int reverse(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::ActionInterval>(L, Type, CName);
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count_member(L, LuaName, argc, 0);
    bindings::push_object(L, Type, self->reverse());
    return 1;
}

constexpr char kActionCamera[] = "cc.ActionCamera";
constexpr char kActionCameraReverse[] = "cc.ActionCamera:reverse";
constexpr char kActionCameraC[] = "lua_cocos2dx_ActionCamera_reverse";
constexpr char kGridAction[] = "cc.GridAction";
constexpr char kGridActionReverse[] = "cc.GridAction:reverse";
constexpr char kGridActionC[] = "lua_cocos2dx_GridAction_reverse";

int createSpawn(lua_State* L) {
    return bindings::create_from_action_list<cocos2d::Spawn>(L, "cc.Spawn:create", "cc.Spawn");
}

}  // namespace

namespace bindings {

// Appends the action boxed at index (other values are skipped).
static void append_action(lua_State* L, int index,
                          cocos2d::Vector<cocos2d::FiniteTimeAction*>& actions) {
    if (lua_type(L, index) != LUA_TUSERDATA || !tolua_is_object_of(L, index, "cc.FiniteTimeAction"))
        return;
    auto* ref = static_cast<cocos2d::Ref*>(tolua_arg_object(L, index, nullptr));
    if (auto* action = dynamic_cast<cocos2d::FiniteTimeAction*>(ref)) actions.pushBack(action);
}

cocos2d::Vector<cocos2d::FiniteTimeAction*> read_action_list(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    cocos2d::Vector<cocos2d::FiniteTimeAction*> actions;  // retains what it holds
    if (argc == 1 && lua_istable(L, 2)) {
        const int n = static_cast<int>(lua_objlen(L, 2));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, 2, i);
            append_action(L, lua_gettop(L), actions);
            lua_pop(L, 1);
        }
    } else {
        for (int i = 2; i <= argc + 1; ++i) append_action(L, i, actions);
    }
    return actions;
}

}  // namespace bindings

int lua_cocos2dx_ActionCamera_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(
        L, kActionCamera,
        {{"reverse", reverse<kActionCamera, kActionCameraReverse, kActionCameraC>}});
    return 1;
}

int lua_cocos2dx_GridAction_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, kGridAction,
                           {{"reverse", reverse<kGridAction, kGridActionReverse, kGridActionC>}});
    return 1;
}

int lua_cocos2dx_Sequence_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Sequence", {{"create", createSequence}});
    return 1;
}

int lua_cocos2dx_CallFunc_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.CallFunc", {{"create", createCallFunc}});
    return 1;
}

int lua_cocos2dx_Spawn_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Spawn", {{"create", createSpawn}});
    return 1;
}
