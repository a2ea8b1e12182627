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
    ASSERT_NE(engine, nullptr);
    L = engine->stack()->state();
    cocos2d::standin::clear_journal();
}

void HostFixture::TearDown() {
    cocos2d::Director::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::ScriptEngineManager::destroyInstance();
    L = nullptr;
}

std::string HostFixture::run(const std::string& code) {
    StackBalance balance(L);
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
        lua_pop(L, 1);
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
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string message = std::string("error: ") + lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }
    lua_getglobal(L, "tostring");
    lua_insert(L, -2);
    lua_call(L, 1, 1);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

void HostFixture::frames(int count) {
    for (int i = 0; i < count; ++i) cocos2d::Director::getInstance()->mainLoop();
}

}  // namespace bindings_test
