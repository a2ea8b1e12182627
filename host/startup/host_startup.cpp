/*
 * Starts the script engine: it sets a 60-per-second animation interval and installs the engine. It
 * then runs the application modules and the engine extensions between the begin and end
 * registration calls, and applies the configured script cipher last.
 */
#include "host/startup/host_startup.h"

#include "base/Director.h"
#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptCipherSetting.h"
#include "host/stack/LuaStack.h"
#include "host/stack/lua_state_memory.h"
#include "host/startup/registrations.h"

cocos2d::LuaEngine* host_start_script_engine() {
    cocos2d::Director::getInstance()->setAnimationInterval(1.0 / 60);
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    // Nothing is installed when the engine or its stack could not be made.
    if (!engine || !engine->stack()) {
        return nullptr;
    }
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    lua_State* L = engine->stack()->state();
    host_lua_begin_registrations(L);
    lua_app_register_modules(L);
    register_engine_extensions();
    host_lua_end_registrations(L);
    cocos2d::applyConfiguredScriptCipher(engine->stack());
    return engine;
}
