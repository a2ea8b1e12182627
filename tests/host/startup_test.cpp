// The application start-up: one engine, installed, whose stack detaches the boxes of engine
// objects the engine destroys.

#include "lua_test_support.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/stack/lua_state_memory.h"
#include "host/startup/host_startup.h"

namespace host_test {
namespace {

TEST(StartUp, InstallsOneEngineWhoseStackDetachesDestroyedObjects) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine(), engine);
    EXPECT_EQ(host_start_script_engine(), engine);
    lua_State* L = engine->stack()->state();
    ASSERT_NE(L, nullptr);
    register_test_classes(L);
    {
        StackBalance balance(L);
        cocos2d::Node* node = cocos2d::Node::create();
        engine->stack()->pushRefObject(node, "cc.Node");
        lua_setglobal(L, "kept");
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the engine destroys it
        EXPECT_EQ(engine->runString("return tolua.isnull(kept)"), 1);
    }
    cocos2d::ScriptEngineManager::destroyInstance();
}

// The registrations ran with the collector stopped and carved from the start-up block; once the
// engine is started, the collector runs and scripts allocate from LuaJIT's allocator.
TEST(StartUp, ScriptsRunWithTheCollectorOnAfterTheRegistrations) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    lua_State* L = engine->stack()->state();
    const std::size_t registered = host_lua_start_block(L).used;
    EXPECT_GT(registered, std::size_t{1} << 20);
    const int heap = lua_gc(L, LUA_GCCOUNT, 0);
    EXPECT_EQ(engine->runString(R"(
        jit.off()
        for round = 1, 2000 do local t = {} for i = 1, 100 do t[i] = {i} end end
        return 1)"),
              1);
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), heap + 4 * 1024);
    EXPECT_EQ(host_lua_start_block(L).used, registered);
    cocos2d::ScriptEngineManager::destroyInstance();
}

}  // namespace
}  // namespace host_test
