// The application start-up: one engine, installed, whose stack detaches the boxes of engine
// objects the engine destroys.

#include "lua_test_support.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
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

}  // namespace
}  // namespace host_test
