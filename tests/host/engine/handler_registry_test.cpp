// The handler registry: one handler per fixed kind, custom kinds that never meet a fixed one,
// releases through the script engine, and the "ScriptHandlerMgr" table scripts use.
#include "engine_fixture.h"

#include "host/engine/LuaCallFunc.h"

#include "base/AutoreleasePool.h"

#include <climits>
#include <cstring>
#include <initializer_list>

namespace enginetest {
namespace {

using namespace cocos2d;
using K = ScriptHandlerKind;

class HandlerRegistryTest : public EngineFixture {
protected:
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
};

TEST_F(HandlerRegistryTest, RegisteringAKindAgainReplacesAndReleasesTheOldHandler) {
    Probe* layer = probe("layer");
    int first = recorder("first");
    int second = recorder("second");
    registry->registerScriptHandler(layer, first, K::HANDLER_LAYER_TOUCH);
    registry->registerScriptHandler(layer, second, K::HANDLER_LAYER_TOUCH);
    EXPECT_EQ(registry->findScriptHandler(layer, K::HANDLER_LAYER_TOUCH), second);
    EXPECT_FALSE(handlerAlive(first));
    EXPECT_TRUE(handlerAlive(second));

    registry->unregisterScriptHandler(layer, K::HANDLER_LAYER_TOUCH);
    EXPECT_EQ(registry->findScriptHandler(layer, K::HANDLER_LAYER_TOUCH), 0);
    EXPECT_FALSE(handlerAlive(second));
}

TEST_F(HandlerRegistryTest, CustomKindsStartAt10000AndNeverMeetAFixedKind) {
    struct Case {
        const char* name;
        std::initializer_list<int> existing;
        int expected;
    } cases[] = {
        {"no entries", {}, 10000},
        {"last entry a listener kind", {40}, 10000},  // not 41, the touch-move listener kind
        {"one custom kind", {10000}, 10001},
        {"custom kind before a fixed one", {10003, 5}, 10004},
        {"fixed kinds only", {0, 4, 67}, 10000},
        // A script may register any int: above the highest one the lowest free custom kind.
        {"kinds at the top of the ints", {INT_MAX - 1, INT_MAX}, 10000},
        {"the top of the ints and custom kinds", {10000, INT_MAX, 10001}, 10002},
    };
    for (const Case& c : cases) {
        Probe* object = probe(c.name);
        for (int kind : c.existing) registry->registerScriptHandler(object, recorder(c.name), kind);
        int handler = recorder(c.name);
        EXPECT_EQ(registry->registerCustomScriptHandler(object, handler), c.expected) << c.name;
        EXPECT_EQ(registry->findScriptHandler(object, c.expected), handler) << c.name;
    }

    Probe* emptied = probe("emptied");
    registry->registerScriptHandler(emptied, recorder("x"), K::HANDLER_LISTENER_TOUCH_BEGIN);
    registry->unregisterScriptHandler(emptied, K::HANDLER_LISTENER_TOUCH_BEGIN);
    EXPECT_EQ(registry->registerCustomScriptHandler(emptied, recorder("y")), 10000);
}

TEST_F(HandlerRegistryTest, ForgettingAnObjectReleasesEveryHandlerItHas) {
    Probe* node = probe("node");
    int handlers[] = {recorder("a"), recorder("b"), recorder("c")};
    registry->registerScriptHandler(node, handlers[0], K::HANDLER_NODE_LIFECYCLE);
    registry->registerScriptHandler(node, handlers[1], K::HANDLER_LAYER_KEYPAD);
    EXPECT_EQ(registry->registerCustomScriptHandler(node, handlers[2]), 10000);

    engine->forgetScriptObject(node);
    for (int handler : handlers) EXPECT_FALSE(handlerAlive(handler)) << handler;
    EXPECT_EQ(registry->findScriptHandler(node, K::HANDLER_NODE_LIFECYCLE), 0);
    EXPECT_EQ(registry->registerCustomScriptHandler(node, recorder("again")), 10000);
}

TEST_F(HandlerRegistryTest, AnObjectThatDiesTakesItsHandlersWithIt) {
    auto* node = new Probe();
    label(node, "dying", "cc.Node");
    int handler = recorder("gone");
    registry->registerScriptHandler(node, handler, K::HANDLER_NODE_LIFECYCLE);
    node->release();
    EXPECT_FALSE(handlerAlive(handler));
}

TEST_F(HandlerRegistryTest, NullObjectsAndMissingKindsAreIgnored) {
    Probe* node = probe("node");
    EXPECT_EQ(registry->findScriptHandler(nullptr, K::HANDLER_NODE_LIFECYCLE), 0);
    EXPECT_EQ(registry->findScriptHandler(node, K::HANDLER_NODE_LIFECYCLE), 0);
    registry->unregisterScriptHandler(node, K::HANDLER_NODE_LIFECYCLE);
    registry->removeObjectAllHandlers(node);
    registry->registerScriptHandler(nullptr, recorder("x"), K::HANDLER_NODE_LIFECYCLE);
    EXPECT_EQ(registry->findScriptHandler(nullptr, K::HANDLER_NODE_LIFECYCLE), 0);
}

// The Lua side: the class table, its four functions, their answers and exact error texts.
TEST_F(HandlerRegistryTest, TheScriptTableRegistersAndRaisesItsExactTexts) {
    Probe* node = probe("node");
    label(node, "node", "cc.Ref");
    engine->stack()->pushRefObject(node, "cc.Ref");
    lua_setglobal(L, "node");
    run("mgr = ScriptHandlerMgr:getInstance()");

    struct Case {
        const char* code;
        const char*
            outcome;  // the error text after Lua's position prefix, or the result as a string
    } cases[] = {
        {"return tolua.type(mgr)", "ScriptHandlerMgr"},
        {"return rawequal(mgr, ScriptHandlerMgr:getInstance())", "true"},
        {"return mgr:registerScriptHandler(node, function() end, 0)", "0"},
        {"return mgr:unregisterScriptHandler(node, 5)", "5"},
        {"return mgr:registerScriptHandler(node, function() end, 1e20)",
         "1e+20"},  // out of range: no crash
        {"return tostring(mgr:unregisterScriptHandler(node, 0/0)) ~= nil", "true"},
        {"return tolua.type(mgr:removeObjectAllHandlers(node))", "cc.Ref"},
        {"ScriptHandlerMgr.getInstance()",
         "error in function 'getInstance'.\n     argument #1 is '[no object]'; 'ScriptHandlerMgr' "
         "expected.\n"},
        {"ScriptHandlerMgr:getInstance(1)",
         "error in function 'getInstance'.\n     argument #2 is 'number'; '[no object]' "
         "expected.\n"},
        {"mgr:registerScriptHandler(node, 'not a function', 0)",
         "error in function 'registerScriptHandler'.\n     argument #3 is 'string'; '[not "
         "function]' expected.\n"},
        {"mgr:registerScriptHandler(node, function() end)",
         "error in function 'registerScriptHandler'.\n     argument #4 is '[no object]'; 'number' "
         "expected.\n"},
        {"mgr:registerScriptHandler({}, function() end, 0)",
         "error in function 'registerScriptHandler'.\n     argument #2 is 'table'; 'cc.Ref' "
         "expected.\n"},
        {"mgr:unregisterScriptHandler(node)",
         "error in function 'unregisterScriptHandler'.\n     argument #3 is '[no object]'; "
         "'number' expected.\n"},
        {"mgr:removeObjectAllHandlers(node, 1)",
         "error in function 'removeObjectAllHandlers'.\n     argument #3 is 'number'; '[no "
         "object]' expected.\n"},
        {"ScriptHandlerMgr.registerScriptHandler(nil, node, function() end, 0)",
         "invalid 'scriptHanlderMgr' in function "
         "'tolua_Cocos2d_ScriptHandlerMgr_registerScriptHandler00'\n"},
        {"ScriptHandlerMgr.unregisterScriptHandler(nil, node, 0)",
         "invalid 'scriptHanlderMgr' in function "
         "'tolua_Cocos2d_ScriptHandlerMgr_unregisterScriptHandler00'\n"},
        {"ScriptHandlerMgr.removeObjectAllHandlers(nil, node)",
         "invalid 'scriptHanlderMgr' in function "
         "'tolua_Cocos2d_ScriptHandlerMgr_removeObjectAllHandlers00'\n"},
    };
    for (const Case& c : cases) {
        lua_pushliteral(L, "caller's value");
        luaL_loadbuffer(L, c.code, std::strlen(c.code), "=case");
        lua_pcall(L, 0, 1, 0);
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        std::string outcome = lua_tostring(L, -1);
        if (outcome.rfind("case:1: ", 0) == 0) outcome.erase(0, 8);
        EXPECT_EQ(outcome, c.outcome) << c.code;
        EXPECT_EQ(lua_gettop(L), 2) << c.code;
        lua_settop(L, 0);
    }

    run("mgr:registerScriptHandler(node, recorder('lua', 9), 4)");
    int handler = registry->findScriptHandler(node, K::HANDLER_LAYER_TOUCH);
    EXPECT_EQ(balanced([&] { return engine->runScheduleHandler(handler, 1, nullptr); }), 9);
    run("mgr:unregisterScriptHandler(node, 4)");
    EXPECT_EQ(registry->findScriptHandler(node, K::HANDLER_LAYER_TOUCH), 0);
    EXPECT_FALSE(handlerAlive(handler));
    takeCalls();
}

// Regression: a clone of a script call-function action must run on its own: the callback gets
// the clone, and the clone keeps its own handler when the original's handlers are gone.
TEST_F(HandlerRegistryTest, ACloneOfAScriptCallFuncIsAWorkingCopy) {
    int runs = 0;
    void* ranWith = nullptr;
    auto callback = [&](void* action, Node* target) {
        ++runs;
        ranWith = action;
        int handler =
            ScriptHandlerMgr::getInstance()->findScriptHandler(action, K::HANDLER_CALL_FUNC_RUN);
        engine->runScheduleHandler(handler, 0, nullptr);
    };
    LuaCallFunc* original = LuaCallFunc::create(callback);
    original->retain();
    int handler = recorder("cf", 1);
    registry->registerScriptHandler(original, handler, K::HANDLER_CALL_FUNC_RUN);

    LuaCallFunc* clone = original->clone();
    ASSERT_NE(clone, nullptr);
    clone->retain();
    int cloneHandler = registry->findScriptHandler(clone, K::HANDLER_CALL_FUNC_RUN);
    EXPECT_NE(cloneHandler, 0);
    EXPECT_NE(cloneHandler, handler);

    registry->removeObjectAllHandlers(original);
    original->release();
    EXPECT_FALSE(handlerAlive(handler));
    EXPECT_TRUE(handlerAlive(cloneHandler));

    Probe* target = probe("target");
    clone->startWithTarget(target);
    clone->step(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranWith, clone);
    EXPECT_EQ(takeCalls(), "cf(0)");
    EXPECT_TRUE(clone->isDone());
    clone->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(handlerAlive(cloneHandler))
        << "a clone that never reached a script still releases its handler";

    // Without a handler the copy has none either, and still runs its callback.
    LuaCallFunc* unregistered = LuaCallFunc::create(callback);
    LuaCallFunc* bare = unregistered->clone();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(registry->findScriptHandler(bare, K::HANDLER_CALL_FUNC_RUN), 0);
    bare->startWithTarget(target);
    bare->step(0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ranWith, bare);
    EXPECT_EQ(takeCalls(), "");
    unregistered->retain();
    unregistered->release();
}

}  // namespace
}  // namespace enginetest
