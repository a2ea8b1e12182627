// The hand-written functions of the actions row family (actions.lua) and of the actions without
// rows: the actions that take script functions or argument lists ("cc.CallFunc:create",
// "cc.Sequence:create" and "cc.Spawn:create"), the reverse of the camera actions, and the
// creates of the spline and Bezier actions, which take a Lua array of {x, y} points the generated
// bindings cannot read.

#include <lua.hpp>

#include <memory>

#include "2d/ActionCatmullRom.h"
#include "2d/ActionInterval.h"
#include "2d/ActionMotion.h"
#include "2d/Node.h"
#include "bindings/core/manual/action_list.h"
#include "bindings/core/manual/actions_rows.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/engine/LuaCallFunc.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

namespace {

// The extra value of a call-function action, held in the registry while any copy of the
// action's callback lives. It is let go on the main state: the state that made the action may
// be a coroutine, collected by then.
struct ExtraValue {
    int ref;
    ~ExtraValue() {
        auto* engine = dynamic_cast<cocos2d::LuaEngine*>(
            cocos2d::ScriptEngineManager::getInstance()->getScriptEngine());
        if (engine && engine->stack()) luaL_unref(engine->state(), LUA_REGISTRYINDEX, ref);
    }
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
        extra.reset(new ExtraValue{luaL_ref(L, LUA_REGISTRYINDEX)});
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

int createSpawn(lua_State* L) {
    return bindings::create_from_action_list<cocos2d::Spawn>(L, "cc.Spawn:create", "cc.Spawn");
}

}  // namespace

namespace bindings {

// Appends the action boxed at index (other values are skipped). The action's own class decides: a
// copy of a script's call-function action comes boxed as a plain "cc.Action".
static void append_action(lua_State* L, int index,
                          cocos2d::Vector<cocos2d::FiniteTimeAction*>& actions) {
    if (lua_type(L, index) != LUA_TUSERDATA || !tolua_is_object_of(L, index, "cc.Action")) return;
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

namespace {
constexpr char kActionCamera[] = "cc.ActionCamera";
constexpr char kActionCameraReverse[] = "cc.ActionCamera:reverse";
constexpr char kActionCameraC[] = "lua_cocos2dx_ActionCamera_reverse";
}  // namespace

int lua_cocos2dx_ActionCamera_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(
        L, kActionCamera,
        {{"reverse", rows::action::reverse<kActionCamera, kActionCameraReverse, kActionCameraC>}});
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

// ---- the point-list creates of the spline and Bezier actions

using namespace cocos2d;

namespace {

// A point list read from the stack; the buffer is freed on every path out.
struct Points {
    std::unique_ptr<Vec2[]> data;
    int count = 0;

    bool read(lua_State* L, int index, const char* fn) {
        Vec2* raw = nullptr;
        const bool ok = luaval_to_array_of_vec2(L, index, &raw, &count, fn);
        data.reset(raw);
        return ok;
    }
};

// create(duration, points[, tension]) of the spline actions.
template <class Spline, bool WithTension>
int createSpline(lua_State* L, const char* luaName, const char* luaType) {
    const int argc = lua_gettop(L) - 1;
    const int expected = WithTension ? 3 : 2;
    if (argc != expected) return bindings::wrong_count(L, luaName, argc, expected);
    double duration = 0, tension = 0;
    PointArray* array = nullptr;
    if (!luaval_to_number(L, 2, &duration, luaName)) return 0;
    if (!read_point_array(L, 3, luaName, &array)) return 0;
    if (WithTension && !luaval_to_number(L, 4, &tension, luaName)) return 0;
    if (array->count() == 0) return bindings::wrong_count(L, luaName, argc, expected);
    Spline* action;
    if constexpr (WithTension)
        action = Spline::create(static_cast<float>(duration), array, static_cast<float>(tension));
    else
        action = Spline::create(static_cast<float>(duration), array);
    object_to_luaval<Spline>(L, luaType, action);
    return 1;
}

// create(duration, {control 1, control 2, end}) of the Bezier actions.
template <class Bezier>
int createBezier(lua_State* L, const char* luaName, const char* luaType) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return bindings::wrong_count(L, luaName, argc, 2);
    double duration = 0;
    Points points;
    if (!luaval_to_number(L, 2, &duration, luaName)) return 0;
    if (!points.read(L, 3, luaName) || points.count < 3) return 0;
    ccBezierConfig config;
    config.controlPoint_1 = points.data[0];
    config.controlPoint_2 = points.data[1];
    config.endPosition = points.data[2];
    object_to_luaval<Bezier>(L, luaType, Bezier::create(static_cast<float>(duration), config));
    return 1;
}

int cardinalSplineByCreate(lua_State* L) {
    return createSpline<CardinalSplineBy, true>(L, "cc.CardinalSplineBy:create",
                                                "cc.CardinalSplineBy");
}
int catmullRomByCreate(lua_State* L) {
    return createSpline<CatmullRomBy, false>(L, "cc.CatmullRomBy:create", "cc.CatmullRomBy");
}
int catmullRomToCreate(lua_State* L) {
    return createSpline<CatmullRomTo, false>(L, "cc.CatmullRomTo:create", "cc.CatmullRomTo");
}
int bezierByCreate(lua_State* L) {
    return createBezier<BezierBy>(L, "cc.BezierBy:create", "cc.BezierBy");
}
int bezierToCreate(lua_State* L) {
    return createBezier<BezierTo>(L, "cc.BezierTo:create", "cc.BezierTo");
}

// Stores fn under "create" in the class's method table, when the class is registered.
int extendWithCreate(lua_State* L, const char* luaType, lua_CFunction fn) {
    bindings::extend_class(L, luaType, {{"create", fn}});
    return 0;
}

}  // namespace

bool read_point_array(lua_State* L, int index, const char* fn, PointArray** out) {
    Points points;
    if (!points.read(L, index, fn)) return false;
    PointArray* array = PointArray::create(points.count);
    if (!array) return false;
    for (int i = 0; i < points.count; ++i) array->addControlPoint(points.data[i]);
    *out = array;
    return true;
}

int lua_cocos2dx_CardinalSplineBy_extend(lua_State* L) {
    return extendWithCreate(L, "cc.CardinalSplineBy", cardinalSplineByCreate);
}
int lua_cocos2dx_CatmullRomBy_extend(lua_State* L) {
    return extendWithCreate(L, "cc.CatmullRomBy", catmullRomByCreate);
}
int lua_cocos2dx_CatmullRomTo_extend(lua_State* L) {
    return extendWithCreate(L, "cc.CatmullRomTo", catmullRomToCreate);
}
int lua_cocos2dx_BezierBy_extend(lua_State* L) {
    return extendWithCreate(L, "cc.BezierBy", bezierByCreate);
}
int lua_cocos2dx_BezierTo_extend(lua_State* L) {
    return extendWithCreate(L, "cc.BezierTo", bezierToCreate);
}
