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

// Every registered type's set of base types in "tolua_super" names the type's read-only twin (for
// a type that is no twin) and each base up its metatable chain with its twin (only the twins for a
// twin), and nothing else that is a registered type; every type metatable holds the shared class
// events. The sets are made at their full size and the events copied by position, so a slip in
// either shows here.
TEST(StartUp, EveryTypeKnowsAllItsBasesAndTheClassEvents) {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->runString(R"(
        local reg = debug.getregistry()
        local super, events = reg.tolua_super, reg.tolua_class_events
        local eventCount = 0
        for _ in pairs(events) do eventCount = eventCount + 1 end
        assert(eventCount == 11, "class events: " .. eventCount)
        local types, deep = 0, 0
        for name, mt in pairs(reg) do
          if type(name) == "string" and type(mt) == "table" and reg[mt] == name
              and name ~= "tolua_commonclass" then
            types = types + 1
            for key, event in pairs(events) do
              assert(rawget(mt, key) == event, name .. " lacks " .. key)
            end
            local twin = name:sub(1, 6) == "const "
            local expected, bases = {}, 0
            if not twin then expected["const " .. name] = true end
            local up = getmetatable(mt)
            if twin then up = up and getmetatable(up) end
            while up and reg[up] and reg[up] ~= "tolua_commonclass" do
              if not twin then expected[reg[up]] = true end
              expected["const " .. reg[up]] = true
              bases = bases + 1
              up = getmetatable(up)
            end
            if bases >= 4 then deep = deep + 1 end
            local set = super[mt] or {}
            for base in pairs(expected) do assert(set[base], name .. " lacks the base " .. base) end
            for base in pairs(set) do
              assert(expected[base] or not reg[base], name .. " has the stray base " .. base)
            end
          end
        end
        assert(types > 900 and deep > 100, types .. " types, " .. deep .. " deep")
        return 1)"),
              1);
    cocos2d::ScriptEngineManager::destroyInstance();
}

}  // namespace
}  // namespace host_test
