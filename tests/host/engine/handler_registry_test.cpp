// The handler registry: one handler per fixed kind, custom kinds that never meet a fixed one,
// releases through the script engine, and the "ScriptHandlerMgr" table scripts use.
#include "engine_fixture.h"

#include "host/engine/LuaCallFunc.h"
#include "host/tolua/script_references.h"

#include "base/AutoreleasePool.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <set>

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

    // A common event answers whether a handler of the kind was there to call.
    EXPECT_FALSE(registry->dispatchCommonEvent(node, K::HANDLER_NODE_LIFECYCLE, "missing"));
    registry->registerScriptHandler(node, recorder("common"), K::HANDLER_NODE_LIFECYCLE);
    EXPECT_TRUE(registry->dispatchCommonEvent(node, K::HANDLER_NODE_LIFECYCLE, "open"));
    EXPECT_EQ(takeCalls(), "common(open)");
}

// Holding an object's handlers keeps the functions tied to its box alive while the box may be
// collected: handlers registered while it is held are held too, the last of nested holds gives
// them up, and an object forgotten while held leaves a later object at its address unheld.
TEST_F(HandlerRegistryTest, HeldObjectsKeepTheirTiedHandlersThroughCollections) {
    // An object whose box owns a reference (the box is collected once no script keeps it), a
    // function tied to its box, and one registered.
    auto boxed = [&] {
        auto* object = new Probe();
        objects.push_back(object);
        tolua_push_box_owned_object(L, object, "cc.Ref");
        lua_settop(L, 0);
        return object;
    };
    auto tiedFunction = [&](Probe* object) {
        int handler = function("function() end");
        tolua_push_box_owned_object(L, object, "cc.Ref");
        toluafix_tie_function(L, handler, -1);
        lua_settop(L, 0);
        return handler;
    };
    auto tied = [&](Probe* object, int kind) {
        int handler = tiedFunction(object);
        registry->registerScriptHandler(object, handler, kind);
        return handler;
    };
    auto collect = [&] { lua_gc(L, LUA_GCCOLLECT, 0), lua_gc(L, LUA_GCCOLLECT, 0); };

    Probe* loose = boxed();
    int unheld = tied(loose, K::HANDLER_NODE_LIFECYCLE);
    collect();
    EXPECT_FALSE(handlerAlive(unheld)) << "a tied handler goes with its box";

    Probe* held = boxed();
    int before = tied(held, K::HANDLER_NODE_LIFECYCLE);
    registry->holdObjectHandlers(held);
    registry->holdObjectHandlers(held);
    int custom = tiedFunction(held);
    EXPECT_EQ(registry->registerCustomScriptHandler(held, custom), 10000);
    int after = tied(held, K::HANDLER_LAYER_KEYPAD);
    collect();
    EXPECT_TRUE(handlerAlive(before)) << "a handler the object had is held";
    EXPECT_TRUE(handlerAlive(custom)) << "a custom handler registered while held is held";
    EXPECT_TRUE(handlerAlive(after)) << "a handler registered while held is held";
    registry->releaseObjectHandlers(held);
    collect();
    EXPECT_TRUE(handlerAlive(before)) << "one hold of two given up: still held";
    registry->releaseObjectHandlers(held);
    collect();
    EXPECT_FALSE(handlerAlive(before));
    EXPECT_FALSE(handlerAlive(custom));
    EXPECT_FALSE(handlerAlive(after));
    int released = tied(held, K::HANDLER_LAYER_TOUCH);
    collect();
    EXPECT_FALSE(handlerAlive(released)) << "registered after the last hold was given up";

    Probe* forgotten = boxed();
    registry->holdObjectHandlers(forgotten);
    registry->removeObjectAllHandlers(forgotten);
    int later = tied(forgotten, K::HANDLER_NODE_LIFECYCLE);
    collect();
    EXPECT_FALSE(handlerAlive(later)) << "a forgotten object's hold does not pass to its address";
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
        {"mgr:registerScriptHandler(node, function() end, 0, 1)",
         "error in function 'registerScriptHandler'.\n     argument #5 is 'number'; '[no object]' "
         "expected.\n"},
        // A handler for no object is not stored: nothing keeps its function.
        {"local seen = setmetatable({}, {__mode = 'k'}) "
         "do local t = {} seen[t] = true mgr:registerScriptHandler(nil, function() return t end, "
         "0) end "
         "collectgarbage() collectgarbage() return next(seen) == nil",
         "true"},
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

// Seeded sequences of registrations, removals and node events checked against a plain model of
// the registry: per object an ordered list of (kind, handler); registering a kind replaces its
// first entry, a custom kind lies above every kind the object has, and a handler is alive exactly
// while some entry holds it. Handlers run by node events may unregister entries of any object,
// their own included, while they run.
TEST_F(HandlerRegistryTest, SeededSequencesMatchAModelOfTheRegistry) {
    struct Entry {
        int kind;
        int handler;
    };
    const int kinds[] = {0, 1, 4, 5, 7, 8, 10000, 10001};
    run("objs = {}; mgr = ScriptHandlerMgr:getInstance()");
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](std::uint32_t n) { return static_cast<int>(rng() % n); };
        std::vector<Probe*> nodes;
        std::map<Probe*, std::vector<Entry>> model;
        std::vector<int> handlers;
        std::set<int> live;
        auto box = [&](int i) {  // objs[i] in Lua is the box of node i
            engine->stack()->pushRefObject(nodes[i], "cc.Ref");
            lua_getglobal(L, "objs");
            lua_pushvalue(L, -2);
            lua_rawseti(L, -2, i + 1);
            lua_settop(L, 0);
        };
        for (int i = 0; i < 3; ++i) {
            nodes.push_back(probe("n" + std::to_string(i)));
            box(i);
        }
        auto drop = [&](Probe* node, int kind) {
            auto& entries = model[node];
            for (auto e = entries.begin(); e != entries.end(); ++e)
                if (e->kind == kind) {
                    live.erase(e->handler);
                    entries.erase(e);
                    return;
                }
        };
        auto add = [&](Probe* node, int kind, int handler) {
            model[node].push_back({kind, handler});
            handlers.push_back(handler);
            live.insert(handler);
        };
        // A handler that logs its tag and the first argument, may unregister (object, kind) of
        // another entry, and answers the tag.
        auto script = [&](int tag, int victim, int victimKind) {
            std::string body = "function(a) calls[#calls + 1] = '" + std::to_string(tag) +
                               ":' .. (type(a) == 'userdata' and tolua.type(a) or tostring(a))";
            if (victim >= 0)
                body += " mgr:unregisterScriptHandler(objs[" + std::to_string(victim + 1) + "], " +
                        std::to_string(victimKind) + ")";
            return body + " return " + std::to_string(tag) + " end";
        };
        struct Plan {
            int victim, kind;
        };
        std::map<int, Plan> plans;  // what each handler unregisters when it runs
        std::map<int, int> tags;    // what each handler logs and answers
        for (int step = 0; step < 120; ++step) {
            const int op = pick(7);
            const int i = pick(3);
            Probe* node = nodes[i];
            const int kind = kinds[pick(8)];
            const std::string where =
                "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const int tag = step + 1;
            const Plan plan = pick(3) == 0 ? Plan{pick(3), kinds[pick(8)]} : Plan{-1, 0};
            if (op == 0) {  // native registration
                int handler = function(script(tag, plan.victim, plan.kind));
                drop(node, kind);
                registry->registerScriptHandler(node, handler, kind);
                add(node, kind, handler);
                plans[handler] = plan;
                tags[handler] = tag;
            } else if (op == 1) {  // registration by a script
                run(("mgr:registerScriptHandler(objs[" + std::to_string(i + 1) + "], " +
                     script(tag, plan.victim, plan.kind) + ", " + std::to_string(kind) + ")")
                        .c_str());
                drop(node, kind);
                int handler = registry->findScriptHandler(node, kind);
                EXPECT_EQ(std::count(handlers.begin(), handlers.end(), handler), 0) << where;
                add(node, kind, handler);
                plans[handler] = plan;
                tags[handler] = tag;
            } else if (op == 2) {  // unregistration by a script
                run(("mgr:unregisterScriptHandler(objs[" + std::to_string(i + 1) + "], " +
                     std::to_string(kind) + ")")
                        .c_str());
                drop(node, kind);
            } else if (op == 3) {  // a custom kind
                int expected = ScriptHandlerKind::HANDLER_CUSTOM_FIRST;
                for (const Entry& e : model[node]) expected = std::max(expected, e.kind + 1);
                int handler = function(script(tag, -1, 0));
                EXPECT_EQ(registry->registerCustomScriptHandler(node, handler), expected) << where;
                add(node, expected, handler);
            } else if (op == 4) {  // all of one object's handlers, by a script or by its death
                if (pick(2) == 0) {
                    run(("mgr:removeObjectAllHandlers(objs[" + std::to_string(i + 1) + "])")
                            .c_str());
                } else {
                    engine->forgetScriptObject(node);
                    box(i);
                }
                for (const Entry& e : model[node]) live.erase(e.handler);
                model.erase(node);
            } else {  // an event: a node's lifecycle entry, or one control entry per set bit
                const bool control = pick(2) == 0;
                const int mask = control ? 1 + pick(3) : 0;  // bit 0, bit 1 or both
                std::vector<int> eventKinds;
                if (!control) eventKinds.push_back(0);
                for (int bit = 0; bit < 2; ++bit)
                    if (mask & (1 << bit)) eventKinds.push_back(7 + bit);
                int answer = 0;
                std::string expected;
                for (int k : eventKinds) {  // each entry is looked up when its turn comes
                    int runs = 0;
                    for (const Entry& e : model[node])
                        if (e.kind == k) {
                            runs = e.handler;
                            break;
                        }
                    if (!runs) continue;
                    answer = tags[runs];
                    expected += (expected.empty() ? "" : ";") + std::to_string(answer) +
                                (control ? ":cc.Ref" : ":enter");
                    if (plans[runs].victim >= 0) drop(nodes[plans[runs].victim], plans[runs].kind);
                }
                int value = mask;  // the node action 0 is "enter"
                int got = balanced([&] {
                    ScriptTargetPayload payload{node, &value};
                    ScriptEventPacket packet{control ? kControlEvent : kNodeEvent, &payload};
                    return engine->dispatchEngineEvent(&packet);
                });
                EXPECT_EQ(got, answer) << where;
                EXPECT_EQ(takeCalls(), expected) << where;
            }
            for (Probe* n : nodes)
                for (int k : {0, 1, 4, 5, 7, 8, 10000, 10001, 10002, 10003}) {
                    int expected = 0;
                    for (const Entry& e : model[n])
                        if (e.kind == k) {
                            expected = e.handler;
                            break;
                        }
                    EXPECT_EQ(registry->findScriptHandler(n, k), expected)
                        << where << " kind " << k;
                }
            for (int handler : handlers)
                EXPECT_EQ(handlerAlive(handler), live.count(handler) == 1)
                    << where << " handler " << handler;
            if (HasFailure()) return;
        }
        for (Probe* n : nodes) registry->removeObjectAllHandlers(n);
    }
}

}  // namespace
}  // namespace enginetest
