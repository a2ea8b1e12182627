// The start-up step of the engine extensions: the "preload" and "extension" rows of the start-up
// table.

#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "host/startup/registrations.h"

void register_engine_extensions() {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    if (engine != nullptr && engine->stack() != nullptr && engine->stack()->state() != nullptr) {
        register_engine_extensions_in(engine->stack()->state());
    }
}

void register_engine_extensions_in(lua_State* L) {
    host_startup::run_step(L, host_startup::Step::preload);
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) host_startup::run_step(L, host_startup::Step::extension);
    lua_pop(L, 1);
}
