/*
 * Starts the script engine the way the host does and keeps its Lua state for each test; afterwards
 * it tears down the director, the current autorelease pool and the script engine, in that order.
 * run and eval both wrap their chunk in a StackBalance check. run turns a failure into bare error
 * text, and frames drives the director's main loop.
 */
#include "binding_fixture.h"

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "standin/Journal.h"

namespace bindings_test {

void HostFixture::SetUp() {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    // On failure ASSERT_NE returns from SetUp at once, and L stays null.
    ASSERT_NE(engine, nullptr);
    L = engine->stack()->state();
    // Cleared so each test's journal holds only the engine calls it made itself.
    cocos2d::standin::clear_journal();
}

void HostFixture::TearDown() {
    cocos2d::Director::destroyInstance();
    // Frees whatever the pool still holds once the director is gone, before the script engine is
    // destroyed.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::ScriptEngineManager::destroyInstance();
    L = nullptr;
}

std::string HostFixture::run(const std::string& code) {
    StackBalance balance(L);
    if (std::string message = test_support::run_chunk(L, code); !message.empty()) {
        // Drop the '[string "..."]:N: ' position that luaL_error puts in front.
        const auto mark = message.find("]:");
        if (message.rfind("[string ", 0) == 0 && mark != std::string::npos) {
            const auto colon = message.find(": ", mark + 2);
            if (colon != std::string::npos) message = message.substr(colon + 2);
        }
        return message;
    }
    return "";
}

std::string HostFixture::eval(const std::string& code) {
    StackBalance balance(L);
    return test_support::eval_chunk(L, code);
}

void HostFixture::frames(int count) {
    // Each mainLoop is one frame. The tests use it so the autorelease pool frees objects that
    // nothing retained.
    for (int i = 0; i < count; ++i) cocos2d::Director::getInstance()->mainLoop();
}

}  // namespace bindings_test
