// Runs the map runtime scripts that need more than luarun offers: engine nodes as sprites, the
// reference all-pairs search, and captured standard output. The script engine is started exactly as
// the application does; a small "testing" table adds the helpers.
#include "game/mapruntime/MapRuntimeC.h"

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"
#include "tests/support/stack_balance.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

lua_State* g_L = nullptr;
std::vector<cocos2d::Ref*> g_kept;

void pushRef(lua_State* L, cocos2d::Ref* object, const char* type) {
    toluafix_push_ref_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
}

cocos2d::Ref* refAt(lua_State* L, int index) {
    auto* object = static_cast<cocos2d::Ref*>(tolua_arg_object(L, index, nullptr));
    if (!object) luaL_error(L, "testing: a live engine object is needed");
    return object;
}

// testing.newNode(): a new autoreleased node, as scripts get from the engine.
int newNode(lua_State* L) {
    pushRef(L, cocos2d::Node::create(), "cc.Node");
    return 1;
}

// testing.nodeState(node) -> x, y, local z order, reference count
int nodeState(lua_State* L) {
    auto* node = static_cast<cocos2d::Node*>(refAt(L, 1));
    lua_pushnumber(L, node->getPositionX());
    lua_pushnumber(L, node->getPositionY());
    lua_pushinteger(L, node->getLocalZOrder());
    lua_pushinteger(L, node->getReferenceCount());
    return 4;
}

// testing.keep(object) -> object, retained until the test ends.
int keep(lua_State* L) {
    cocos2d::Ref* object = refAt(L, 1);
    object->retain();
    g_kept.push_back(object);
    lua_settop(L, 1);
    return 1;
}

// testing.drainPool(): the end of a frame for autoreleased objects.
int drainPool(lua_State*) {
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

// testing.useAllPairs(runtime): switches a map runtime to the reference all-pairs search.
int useAllPairs(lua_State* L) {
    static_cast<MapRuntimeC*>(refAt(L, 1))->setPairSearch(MapRuntimeC::PairSearch::AllPairs);
    return 0;
}

void installTestingTable(lua_State* L) {
    // Scripts see engine nodes as "cc.Node" boxes; declare the type when no binding has yet.
    luaL_getmetatable(L, "cc.Node");
    const bool declared = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!declared) tolua_declare_type(L, "cc.Node");
    const luaL_Reg helpers[] = {
        {"newNode", newNode},     {"nodeState", nodeState},     {"keep", keep},
        {"drainPool", drainPool}, {"useAllPairs", useAllPairs}, {nullptr, nullptr}};
    luaL_register(L, "testing", helpers);
    lua_pop(L, 1);
}

class MapRuntimeScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (g_L) return;
        cocos2d::LuaEngine* engine = host_start_script_engine();
        ASSERT_NE(engine, nullptr);
        g_L = engine->stack()->state();
        installTestingTable(g_L);
        // The scripts share the Lua test harness (tests/support/lua), as under luarun.
        ASSERT_EQ(luaL_dostring(g_L, "package.path = '../../support/lua/?.lua;' .. package.path"),
                  0);
    }

    void TearDown() override {
        lua_gc(g_L, LUA_GCCOLLECT, 0);  // boxes the scripts dropped give back what they own
        for (cocos2d::Ref* object : g_kept) object->release();
        g_kept.clear();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Runs a script (or a chunk of code); the Lua stack must be as it was.
    void run(const std::string& fileOrCode, bool isFile = true) {
        test_support::StackBalance balance(g_L);
        const int status =
            isFile ? luaL_dofile(g_L, fileOrCode.c_str()) : luaL_dostring(g_L, fileOrCode.c_str());
        if (status != 0) {
            ADD_FAILURE() << lua_tostring(g_L, -1);
            lua_pop(g_L, 1);
        }
    }
};

TEST_F(MapRuntimeScripts, PlacesSpritesInDepthOrderAndKeepsThemAlive) {
    run("lua/map_runtime_sprites.lua");
}

// The scripts that luarun runs, here once more to check that the bindings leave the stack balanced.
TEST_F(MapRuntimeScripts, LuarunScriptsLeaveTheStackBalanced) {
    ::testing::internal::CaptureStdout();
    for (const char* script : {"frame", "fire", "tick", "bindings"})
        run(std::string("lua/map_runtime_") + script + ".lua");
    ::testing::internal::GetCapturedStdout();
}

TEST_F(MapRuntimeScripts, GridSearchMatchesAllPairsOnRandomBattles) {
    run("lua/map_runtime_equivalence.lua");
}

TEST_F(MapRuntimeScripts, FrameStepAndTickFollowPlainModelsOfTheirRules) {
    ::testing::internal::CaptureStdout();  // tick's clock lines
    run("lua/map_runtime_reference.lua");
    ::testing::internal::GetCapturedStdout();
}

TEST_F(MapRuntimeScripts, SeededBattlesFollowASecondModel) {
    ::testing::internal::CaptureStdout();  // tick's clock lines
    run("lua/map_runtime_model.lua");
    ::testing::internal::GetCapturedStdout();
}

TEST_F(MapRuntimeScripts, CreateGivesANodeItsBoxOwns) {
    run(R"(
        local rt = MapRuntimeC:create()
        local _, _, _, references = testing.nodeState(rt)
        assert(references == 2, "two references: the autorelease pool's and the one its box owns")
        testing.drainPool()
        assert(not tolua.isnull(rt), "the script's box keeps it past the frame, without retain")
        local kept = testing.keep(MapRuntimeC:create())
        testing.drainPool()
        assert(not tolua.isnull(kept), "a kept runtime lives on")
    )",
        false);
}

TEST_F(MapRuntimeScripts, NativeCallsLeaveExactlyTheirResultOnTheStack) {
    lua_State* L = g_L;
    MapRuntimeC* runtime = MapRuntimeC::create();
    ASSERT_EQ(luaL_dostring(L, R"(
        local u = {id_ = "a", index_ = 1, campId_ = 8, classIndex_ = 4, collisionEnabled_ = true}
        return {u}, {}, {u}, {})"),
              0);
    const int base = lua_gettop(L) - 4;  // all, second, added, removed

    runtime->newTick(L, base + 1, base + 2, base + 3, base + 4, 0.016f);
    EXPECT_EQ(lua_gettop(L), base + 5);
    EXPECT_TRUE(lua_istable(L, -1)) << "the result table";
    lua_pop(L, 1);

    ::testing::internal::CaptureStdout();
    runtime->tick(L, base + 1, base + 2, 0.016f);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(lua_gettop(L), base + 5);
    EXPECT_TRUE(lua_istable(L, -1)) << "the event list";
    lua_pop(L, 1);

    runtime->getFireTargets(L, base + 1, base + 3, base + 4, 50);
    EXPECT_EQ(lua_gettop(L), base + 5);
    EXPECT_TRUE(lua_rawequal(L, -1, base + 3)) << "the candidates table";
    lua_settop(L, base);
}

TEST_F(MapRuntimeScripts, TickPrintsOneClockLinePerCall) {
    ::testing::internal::CaptureStdout();
    run(R"(
        local rt = MapRuntimeC:create()
        rt:tick({}, {}, 0)
        rt:tick({{classIndex_ = 4, collisionEnabled_ = true}}, {}, 0)
    )",
        false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex("[0-9]+\n[0-9]+\n"))) << out;
}

TEST_F(MapRuntimeScripts, WriteLogPrintsTheHeaderLineAndTheMessage) {
    ::testing::internal::CaptureStdout();
    run(R"(LogToAndroid:WriteLog("hello") LogToAndroid:WriteLog(nil))", false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "plendarovik write a log from lua\nhello\nplendarovik write a log from lua\n\n");
}

// Seeded messages against a model of the log: each call writes the header line, then the message
// as the string reader reads it (a string with every byte, zero bytes included; a number as its
// text; nil as nothing), then a line end. A call that raises writes nothing.
TEST_F(MapRuntimeScripts, WriteLogModel) {
    const std::string header = "plendarovik write a log from lua\n";
    for (unsigned seed = 1; seed <= 20; ++seed) {
        unsigned state = seed;
        auto next = [&](unsigned n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        std::string code, expected;
        for (int call = 0; call < 12; ++call) {
            switch (next(6)) {
                case 0:
                    code += "LogToAndroid:WriteLog(nil)\n";
                    expected += header + "\n";
                    break;
                case 1:
                    code += "LogToAndroid:WriteLog(-2.5)\n";
                    expected += header + "-2.5\n";
                    break;
                case 2:  // refused: nothing written
                    code += "assert(not pcall(LogToAndroid.WriteLog, LogToAndroid, true))\n";
                    break;
                default: {
                    std::string literal = "\"", message;
                    for (unsigned i = 0, n = next(40); i < n; ++i) {
                        const unsigned byte = next(8) == 0 ? next(3) * 10 : next(256);
                        literal += "\\" + std::to_string(byte);
                        message += static_cast<char>(byte);
                    }
                    code += "LogToAndroid:WriteLog(" + literal + "\")\n";
                    expected += header + message + "\n";
                }
            }
        }
        ::testing::internal::CaptureStdout();
        run(code, false);
        EXPECT_TRUE(::testing::internal::GetCapturedStdout() == expected) << "seed " << seed;
    }
}

}  // namespace
