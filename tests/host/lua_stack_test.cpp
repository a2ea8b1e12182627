// The script stack: start-up, print texts, running text and files, protected calls and their
// answers, handler calls, module reloads, package settings and the script key.

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/Array.h"
#include "base/AutoreleasePool.h"
#include "base/BoxedScalars.h"
#include "host/stack/LuaStack.h"
#include "host/startup/registrations.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/script_references.h"
#include "host/tolua/toluafix.h"
#include "lua_test_support.h"

namespace host_test {
namespace {

using cocos2d::LuaStack;

// Each test gets its own stack, and L is that stack's state. Every test ends with the state's
// stack as it found it, unless it clears it itself.
class Stack : public ::testing::Test {
protected:
    // The retain comes before the current pool is cleared, so the clear cannot free the new stack.
    // TearDown's release is then the one that ends it.
    void SetUp() override {
        stack = LuaStack::create();
        ASSERT_NE(stack, nullptr);
        stack->retain();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        L = stack->state();
    }
    void TearDown() override { stack->release(); }

    // The source must return a function. The function is stored as a handler id for the call
    // methods, and the chunk's result is popped so the stack keeps its height.
    int store(const char* functionSource) {
        EXPECT_EQ(luaL_dostring(L, functionSource), 0);
        const int handler = toluafix_store_function(L, -1);
        lua_pop(L, 1);
        return handler;
    }

    LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

TEST_F(Stack, StartUpInstallsGlobalsRuntimeAndLoader) {
    EXPECT_EQ(run(L, R"(
        assert(type(print) == "function" and type(release_print) == "function")
        assert(type(tolua) == "table" and type(tolua.cast) == "function")
        assert(#package.loaders == 5)
    )"),
              "");
    // The module searcher sits at index 2 of package.loaders, right after the first loader.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(lua_tocfunction(L, -1), lua_module_loader);
    // Pops the loader, the loaders table and the package table.
    lua_pop(L, 3);
    EXPECT_EQ(lua_gettop(L), 0);
}

// Creating a second stack empties the run-time type table but keeps the class-name table. Both
// tables are shared with every other stack, so the test erases its own class-name entry
// afterwards.
TEST_F(Stack, StartUpEmptiesTheRunTimeTypeTableOnly) {
    lua_type_by_rtti_name.set("stale", "cc.Stale");
    lua_type_by_class_name.set("Stale", "cc.Stale");
    LuaStack* second = LuaStack::create();
    second->retain();
    EXPECT_FALSE(lua_type_by_rtti_name.contains("stale"));
    EXPECT_STREQ(lua_type_by_class_name.find("Stale"), "cc.Stale");
    lua_type_by_class_name.erase("Stale");
    second->release();
}

// release_print joins its arguments with tabs after the "[LUA-print] " prefix and ends with a
// newline. Values that are not strings, numbers or booleans print as their type name. Plain print
// writes nothing at all.
TEST_F(Stack, PrintWritesNothingAndReleasePrintWritesTheLogLine) {
    const struct {
        const char* call;
        const char* output;
    } cases[] = {
        {"release_print(1, nil, true)", "[LUA-print] 1\tnil\ttrue\n"},
        {"release_print()", "[LUA-print] \n"},
        {"release_print('a', 2.5, false, {}, print, coroutine.create(print), newproxy(false))",
         "[LUA-print] a\t2.5\tfalse\ttable\tfunction\tthread\tuserdata\n"},
        {"release_print(tolua.cast)", "[LUA-print] function\n"},
        {"print('anything', 1)", ""},
    };
    // Stdout is captured per case, so each output is compared alone.
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        const std::string error = run(L, c.call);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.call;
        EXPECT_EQ(error, "");
    }
}

// Answers come from the first result only. Numbers are truncated toward zero, as in 7.9 to 7 and
// -7.9 to -7, and numeric strings are converted. true and false give 1 and 0, while other types,
// runtime errors and syntax errors give 0.
TEST_F(Stack, RunStringAnswersFromTheChunksResult) {
    const struct {
        const char* code;
        int answer;
    } cases[] = {
        {"return 7", 7},
        {"return '12'", 12},
        {"return 7.9", 7},
        {"return true", 1},
        {"return false", 0},
        {"return {}", 0},
        {"return 'abc'", 0},
        {"", 0},
        {"error('x')", 0},
        {"return (", 0},
        {"return -3, 'more'", -3},
        // Beyond the int range (and not a number) the answer is -2147483648, never 0.
        {"return 2^32", INT_MIN},
        {"return '4294967296'", INT_MIN},
        {"return 1e100", INT_MIN},
        {"return 0/0", INT_MIN},
        {"return -2^31", INT_MIN},
        {"return 2^31 - 1", INT_MAX},
        {"return -7.9", -7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stack->runString(c.code), c.answer) << c.code;
        // Every case, failing ones included, leaves the stack empty.
        EXPECT_EQ(lua_gettop(L), 0) << c.code;
    }
}

// The handler gets the raw message: level 0 adds no position, so caught is exactly 'boom'. Once
// __G__TRACKBACK__ is no function, calls still run and errors still answer 0. The "below" value
// pushed first survives both calls, so runString pops only what it pushed.
TEST_F(Stack, MessageHandlerIsUsedWhenItIsAFunction) {
    ASSERT_EQ(run(L, "__G__TRACKBACK__ = function(m) caught = m; return m end"), "");
    lua_pushliteral(L, "below");
    EXPECT_EQ(stack->runString("error('boom', 0)"), 0);
    EXPECT_EQ(run(L, "assert(caught == 'boom')"), "");
    ASSERT_EQ(run(L, "__G__TRACKBACK__ = 5"), "");
    EXPECT_EQ(stack->runString("return 4"), 4);
    EXPECT_EQ(stack->runString("error('again')"), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "below");
    lua_settop(L, 0);
}

// With a _G that raises on any missing read or write, these top-level calls still return normally
// and leave an empty stack.
TEST_F(Stack, StrictGlobalsNeverRaiseOutsideAProtectedCall) {
    ASSERT_EQ(run(L, R"(
        setmetatable(_G, {__index = function(_, k) error("undefined global " .. k) end,
                          __newindex = function(_, k) error("assignment to global " .. k) end})
    )"),
              "");
    EXPECT_EQ(stack->runString("return 2"), 2);
    EXPECT_EQ(stack->runGlobalFunction("missing"), 0);
    stack->appendPackagePath("/x");
    EXPECT_EQ(stack->reloadModule("string"), 0);  // require of a library name answers its table
    EXPECT_EQ(lua_gettop(L), 0);
}

// The function lies below its two arguments: 2 + 3.5 = 5.5, which answers 5. A non-function below
// one argument answers 0, and the call still pops both values.
TEST_F(Stack, CallPushedFunctionWithArgumentsAndANonFunction) {
    ASSERT_EQ(run(L, "function add(a, b) return a + b end"), "");
    lua_getglobal(L, "add");
    stack->pushInteger(2);
    stack->pushNumber(3.5f);
    EXPECT_EQ(stack->callPushedFunction(2), 5);
    EXPECT_EQ(lua_gettop(L), 0);
    stack->pushCString("not a function");
    stack->pushInteger(1);
    EXPECT_EQ(stack->callPushedFunction(1), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

// A global that is no function and a missing global both answer 0.
TEST_F(Stack, RunGlobalFunction) {
    ASSERT_EQ(run(L, "function three() return 3 end; notFunction = 1"), "");
    EXPECT_EQ(stack->runGlobalFunction("three"), 3);
    EXPECT_EQ(stack->runGlobalFunction("notFunction"), 0);
    EXPECT_EQ(stack->runGlobalFunction("missing"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

class ScriptFiles : public Stack {
protected:
    void SetUp() override {
        Stack::SetUp();
        char pattern[] = "/tmp/host_stack_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        for (const auto& [name, answer] :
             std::initializer_list<std::pair<const char*, int>>{{"a.lua", 1},
                                                                {"b.luac", 2},
                                                                {"c.lua", 3},
                                                                {"c.luac", 4},
                                                                {"e.lua.old.lua", 5},
                                                                {"f", 6}}) {
            std::ofstream(dir + "/" + name) << "return " << answer;
        }
        std::ofstream(dir + "/broken.lua") << "return (";
    }
    void TearDown() override {
        // Removes the temporary folder and all files in it.
        std::system(("rm -rf " + dir).c_str());
        Stack::TearDown();
    }
    std::string dir;
};

// "a.luac" runs a.lua and "c" runs c.lua over c.luac, so ".lua" is tried before ".luac".
// "b.luacXYZ" gives 2: the name is cut at ".luac" and b.lua is missing. "e.lua.old" reaches
// e.lua.old.lua. "f" runs the file named exactly "f".
TEST_F(ScriptFiles, NameResolutionTriesLuaThenLuac) {
    const struct {
        const char* path;
        int answer;
    } cases[] = {
        {"a", 1}, {"a.lua", 1},  {"a.luac", 1},    {"b", 2}, {"b.luac", 2},      {"b.luacXYZ", 2},
        {"c", 3}, {"c.luac", 3}, {"e.lua.old", 5}, {"f", 6}, {"missing.lua", 0}, {"broken.lua", 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.path;
        EXPECT_EQ(stack->runScriptFile(path.c_str()), c.answer) << c.path;
        EXPECT_EQ(lua_gettop(L), 0) << c.path;
    }
}

// callHandler pops everything at top level, including the "unrelated" value pushed before its
// arguments. An unknown id answers 0 and also leaves the stack empty.
TEST_F(Stack, CallHandlerClearsTheStack) {
    const int handler = store("return function(a, b) return a * b end");
    lua_pushliteral(L, "unrelated");
    stack->pushInteger(6);
    stack->pushInteger(7);
    EXPECT_EQ(stack->callHandler(handler, 2), 42);
    EXPECT_EQ(lua_gettop(L), 0);
    stack->pushInteger(1);
    EXPECT_EQ(stack->callHandler(handler + 1000, 1), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(Stack, CallHandlerInsideAScriptCallLeavesTheCallersFrame) {
    // A binding that runs a handler at once (a walk over children, say) and then answers its own
    // arguments: clearing the whole stack took them, and the script got nil back.
    lua_pushlightuserdata(L, stack);
    // The binding gets the stack as an upvalue. It stores argument 2 as a handler, calls it with
    // argument 1 and releases it. It then puts the answer in front of its own arguments. The
    // coroutine run checks the same when the binding is entered from another thread.
    lua_pushcclosure(
        L,
        [](lua_State* S) {
            auto* self = static_cast<LuaStack*>(lua_touserdata(S, lua_upvalueindex(1)));
            const int handler = toluafix_store_function(S, 2);
            self->pushInteger(static_cast<int>(lua_tointeger(S, 1)));
            const int answer = self->callHandler(handler, 1);
            self->releaseHandler(handler);
            lua_pushinteger(S, answer);
            lua_insert(S, 1);
            // Returns three values: answer, value and fn, as the script expects.
            return lua_gettop(S);  // the answer, then the arguments
        },
        1);
    lua_setglobal(L, "runAtOnce");
    EXPECT_EQ(stack->runString(R"(
        local answer, value, fn = runAtOnce(6, function(x) return x * 7 end)
        assert(answer == 42 and value == 6 and type(fn) == "function")
        local co = coroutine.wrap(function() return runAtOnce(3, function(x) return x + 1 end) end)
        local a, v = co()
        assert(a == 4 and v == 3)
        return 1
    )"),
              1);
    EXPECT_EQ(lua_gettop(L), 0);
}

// The collector runs only after a successful call that wants results; it gets their count with the
// results on top. Every case ends at height 1 with only "below" left: arguments, results and
// failures are all taken off.
TEST_F(Stack, CallHandlerCollectReportsOnlyARealCallAsSuccess) {
    // Fault pinned: a missing or failed call must not answer success nor leave its arguments.
    const int pair = store("return function(a) return a, a + 1 end");
    const int raising = store("return function() error('no') end");
    const int released = store("return function() end");
    stack->releaseHandler(released);
    const struct {
        const char* name;
        int handler;
        int results;
        int answer;
        int collected;  // results the collector saw, -1 when it must not run
    } cases[] = {
        {"two results", pair, 2, 1, 2},         {"no results wanted", pair, 0, 1, -1},
        {"raising handler", raising, 1, 0, -1}, {"released handler", released, 1, 0, -1},
        {"never stored", 0, 1, 0, -1},
    };
    for (const auto& c : cases) {
        lua_pushliteral(L, "below");
        stack->pushInteger(10);
        int seen = -1;
        double first = 0;
        const int answer =
            stack->callHandlerCollect(c.handler, 1, c.results, [&](lua_State* S, int n) {
                seen = n;
                // With n results on top, index -n is the first one, here the argument 10 passed
                // back by a.
                first = lua_tonumber(S, -n);
                lua_pop(S, 1);  // pops fewer than it got: the stack still ends balanced
            });
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(seen, c.collected) << c.name;
        if (c.collected > 0) {
            EXPECT_EQ(first, 10) << c.name;
        }
        EXPECT_EQ(lua_gettop(L), 1) << c.name;
        lua_settop(L, 0);
    }
}

// The copy is a higher id for the same function and still calls after the original id is released.
// Copying a released id answers -1.
TEST_F(Stack, CopyHandlerGivesANewIdForTheSameFunction) {
    const int handler = store("return function() return 9 end");
    const int copy = stack->copyHandler(handler);
    EXPECT_GT(copy, handler);
    stack->releaseHandler(handler);
    EXPECT_EQ(stack->callHandler(copy, 0), 9);
    EXPECT_EQ(stack->copyHandler(handler), -1);
    EXPECT_EQ(lua_gettop(L), 0);
}

// A native function that hands the script's text to reportAssert. A nil argument gives a null
// text, which the report shows as "unknown".
int assert_from_native(lua_State* L) {
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, lua_upvalueindex(1)));
    stack->reportAssert(lua_tostring(L, 1));
    return 0;
}

// Outside any protected call, reportAssert answers false and raises nothing. Inside runString, its
// message reaches __G__TRACKBACK__ with the "ASSERT FAILED ON LUA EXECUTE: " prefix, and the call
// depth returns to 0.
TEST_F(Stack, ReportAssertRaisesOnlyInsideAProtectedCall) {
    EXPECT_FALSE(stack->reportAssert("outside"));
    EXPECT_EQ(stack->callDepth(), 0);
    lua_pushlightuserdata(L, stack);
    lua_pushcclosure(L, assert_from_native, 1);
    lua_setglobal(L, "native_assert");
    ASSERT_EQ(run(L, "__G__TRACKBACK__ = function(m) caught = m; return m end"), "");
    for (const auto& [code, message] :
         {std::pair{"native_assert(nil)", "ASSERT FAILED ON LUA EXECUTE: unknown"},
          std::pair{"native_assert('x > 0')", "ASSERT FAILED ON LUA EXECUTE: x > 0"}}) {
        EXPECT_EQ(stack->runString(code), 0);
        lua_getglobal(L, "caught");
        EXPECT_STREQ(lua_tostring(L, -1), message);
        lua_pop(L, 1);
        EXPECT_EQ(stack->callDepth(), 0);
    }
}

TEST_F(Stack, ReportAssertInsideACoroutineEndsThatCoroutine) {
    // Fault pinned: raised on the main thread while a coroutine ran, the assert reached the outer
    // call's message handler and left the coroutine dead with a stray value as its error.
    lua_pushlightuserdata(L, stack);
    lua_pushcclosure(L, assert_from_native, 1);
    lua_setglobal(L, "native_assert");
    ASSERT_EQ(run(L, "reports = {}; __G__TRACKBACK__ = function(m) reports[#reports + 1] = m end"),
              "");
    // Each assert must end only its own coroutine, as an ordinary error would. resume answers
    // false and the message, and the outer handler never runs, so reports stays empty and the
    // chunk returns 7. Through pcall and wrap the message may gain a position, so it is searched
    // for rather than compared.
    EXPECT_EQ(stack->runString(R"(
        local text = "ASSERT FAILED ON LUA EXECUTE: inside"
        local co = coroutine.create(function(x) native_assert("inside") return x end)
        local ok, message = coroutine.resume(co, "argument")
        assert(not ok and message == text and coroutine.status(co) == "dead", tostring(message))
        -- a coroutine resumed by a coroutine, and one behind coroutine.wrap
        local outer = coroutine.wrap(function()
          local inner = coroutine.create(function() native_assert("inside") end)
          return coroutine.resume(inner)
        end)
        ok, message = outer()
        assert(not ok and message == text, tostring(message))
        ok, message = pcall(coroutine.wrap(function() native_assert("inside") end))
        assert(not ok and tostring(message):find(text, 1, true), tostring(message))
        return #reports == 0 and 7 or -#reports
    )"),
              7);
    EXPECT_EQ(stack->callDepth(), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(Stack, ReloadModuleRequiresTheNameAsAString) {
    // Fault pinned: the module name is never spliced into source text.
    ASSERT_EQ(run(L, R"(
        loads = 0
        package.preload["game.mod"] = function() loads = loads + 1; return loads end
        require "game.mod"
    )"),
              "");
    // The second require runs the preload function again, so loads goes from 1 to 2.
    EXPECT_EQ(stack->reloadModule("game.mod"), 2);
    // An empty or null name answers 1 and loads nothing; loads is still 2 afterwards.
    EXPECT_EQ(stack->reloadModule(""), 1);
    EXPECT_EQ(stack->reloadModule(nullptr), 1);
    // A name written like Lua code answers 0 and runs none of it, so injected stays nil.
    EXPECT_EQ(stack->reloadModule("x' .. (function() injected = true end)() .. '"), 0);
    EXPECT_EQ(run(L, "assert(loads == 2 and injected == nil)"), "");
    EXPECT_EQ(lua_gettop(L), 0);
}

// appendPackagePath adds ";/game/src/?.lua" to the old path. A null loader adds nothing. A real
// loader goes in at index 2, moving the old second entry to 3 and the count from 5 to 6.
TEST_F(Stack, PackagePathAndLoaders) {
    ASSERT_EQ(run(L, "package.path = 'old'; marker = package.loaders[2]"), "");
    stack->appendPackagePath("/game/src");
    stack->insertPackageLoader(nullptr);
    stack->insertPackageLoader([](lua_State*) { return 0; });
    EXPECT_EQ(run(L, R"(
        assert(package.path == "old;/game/src/?.lua")
        assert(#package.loaders == 6 and package.loaders[3] == marker)
    )"),
              "");
    EXPECT_EQ(lua_gettop(L), 0);
}

// pushBytes keeps the embedded zero byte, giving length 3. A null object pushes nil. clearStack
// then empties all six values.
TEST_F(Stack, PushesLeaveOneValueEach) {
    stack->pushLongNumber(INT32_MIN);
    stack->pushBytes("a\0b", 3);
    stack->pushCString("text");
    stack->pushBool(true);
    stack->pushNilValue();
    stack->pushRefObject(nullptr, "cc.Node");
    ASSERT_EQ(lua_gettop(L), 6);
    EXPECT_EQ(lua_tonumber(L, 1), INT32_MIN);
    size_t length = 0;
    lua_tolstring(L, 2, &length);
    EXPECT_EQ(length, 3u);
    EXPECT_STREQ(lua_tostring(L, 3), "text");
    EXPECT_TRUE(lua_toboolean(L, 4));
    EXPECT_TRUE(lua_isnil(L, 5) && lua_isnil(L, 6));
    stack->clearStack();
    EXPECT_EQ(lua_gettop(L), 0);
}

// A key with a zero-length tag leaves ciphering off. Only a key and a tag together turn it on, and
// clearing brings back a null key.
TEST_F(Stack, ScriptKeyAndTagNeedBothParts) {
    stack->setScriptKeyAndTag("key", 3, "tag", 0);
    EXPECT_FALSE(stack->isCipherEnabled());
    stack->setScriptKeyAndTag("0123456789abcdefg", 17, "1510-Rwjj-@-OQINS", 17);
    ASSERT_TRUE(stack->isCipherEnabled());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stack->scriptTag()), 17),
              "1510-Rwjj-@-OQINS");
    EXPECT_EQ(stack->scriptKeyLength(), 17);
    stack->clearScriptKeyAndTag();
    EXPECT_FALSE(stack->isCipherEnabled());
    EXPECT_EQ(stack->scriptKey(), nullptr);
}

// Counts live instances: a Lua error raised in a binding must run the destructors of its frames.
struct Guarded {
    static int live;
    Guarded() { ++live; }
    ~Guarded() { --live; }
};
int Guarded::live = 0;

// The error is raised while the guard and a heap string live in this frame. The message records
// live as 1 at that moment. live returns to 0 only if the raise runs this frame's destructors.
int raising_binding(lua_State* L) {
    Guarded guard;
    std::string text(100, 'x');  // heap memory that must be freed on the way out
    return luaL_error(L, "raised with %d guard alive", Guarded::live);
}

// A retain that scripts never gave back holds its object while the state lives, not past it: the
// closing state gives it back.
TEST_F(Stack, ScriptRetainsAreGivenBackWhenTheStateCloses) {
    // A separate stack is used, so its state can be closed within the test.
    LuaStack* own = LuaStack::create();
    ASSERT_NE(own, nullptr);
    own->retain();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    struct Watched : cocos2d::Ref {
        bool* gone;
        explicit Watched(bool* flag) : gone(flag) {}
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    auto* object = new Watched(&gone);
    tolua_script_retain(own->state(), object);
    tolua_script_retain(own->state(), object);
    object->release();  // the maker's reference: scripts alone hold it now
    // A collection does not free the object, because the two script retains still hold it.
    ASSERT_EQ(luaL_dostring(own->state(), "collectgarbage()"), 0);
    EXPECT_FALSE(gone);
    // This is the last release of the stack, so its state closes. Closing gives back both script
    // retains and deletes the object.
    own->release();
    EXPECT_TRUE(gone);
}

TEST_F(Stack, LuaErrorInABindingUnwindsItsFrames) {
    lua_register(L, "raising_binding", raising_binding);
    ASSERT_EQ(run(L, "__G__TRACKBACK__ = function(m) caught = m; return m end"), "");
    EXPECT_EQ(stack->runString("raising_binding()"), 0);
    EXPECT_EQ(Guarded::live, 0);
    EXPECT_EQ(run(L, "assert(caught:find('raised with 1 guard alive'))"), "");
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// Registers the test classes, so scripts can create cc.Node.
class StackWithClasses : public Stack {
protected:
    void SetUp() override {
        Stack::SetUp();
        register_test_classes(L);
    }
};

TEST_F(StackWithClasses, CallHandlerIntoArrayTakesTheResultsLastFirst) {
    // Fault pinned: a missing or failed call must not answer success nor leave its arguments.
    const int handler = store(
        "return function(n) return true, n, 'text', n and cc.Node:create(), {}, io.stdout end");
    const int raising = store("return function() error('no') end");
    cocos2d::__Array* array = cocos2d::__Array::create();
    lua_pushliteral(L, "below");
    stack->pushNumber(2.5f);
    // Results go in last first. io.stdout and the table are skipped, then the Node, 'text', 2.5 as
    // a Double and true as a Bool follow. The stack drops back to "below" alone.
    EXPECT_TRUE(stack->callHandlerIntoArray(handler, 1, 6, array));
    ASSERT_EQ(array->count(), 4u);  // the table and the foreign userdata are skipped
    EXPECT_NE(dynamic_cast<cocos2d::Node*>(array->getObjectAtIndex(0)), nullptr);
    EXPECT_STREQ(static_cast<cocos2d::__String*>(array->getObjectAtIndex(1))->getCString(), "text");
    EXPECT_EQ(static_cast<cocos2d::__Double*>(array->getObjectAtIndex(2))->getValue(), 2.5);
    EXPECT_TRUE(static_cast<cocos2d::__Bool*>(array->getObjectAtIndex(3))->getValue());
    EXPECT_EQ(lua_gettop(L), 1);

    // A raising handler and id 0 answer false and still pop their argument.
    for (const int id : {raising, 0}) {
        stack->pushInteger(1);
        EXPECT_FALSE(stack->callHandlerIntoArray(id, 1, 1, array)) << id;
        EXPECT_EQ(lua_gettop(L), 1) << id;
    }
    // Asking for no results also answers false, and the array keeps its 4 objects, so failures add
    // nothing to it.
    EXPECT_FALSE(stack->callHandlerIntoArray(handler, 0, 0, array));
    EXPECT_EQ(array->count(), 4u);
    lua_settop(L, 0);
}

}  // namespace
}  // namespace host_test
