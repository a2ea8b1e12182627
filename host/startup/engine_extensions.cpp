#include "extensions/startup/register_engine_extensions.h"

#include "extensions/extra/lua_cocos2dx_extra.h"
#include "extensions/preload/lua_c_module_preloads.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_runtime.h"

void register_engine_extensions() {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    if (engine != nullptr && engine->stack() != nullptr && engine->stack()->state() != nullptr) {
        register_engine_extensions_in(engine->stack()->state());
    }
}

void register_engine_extensions_in(lua_State* L) {
    preload_lua_c_modules(L);
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_cocos2dx_touch_register_manual(L);
        lua_cocos2dx_extra_register_all(L);
        lua_cocos2dx_extension_filters_register_all(L);
        tolua_install_runtime(L);
        tolua_declare_module(L, "cc", 0);
        tolua_enter_module(L, "cc");
        lua_cocos2dx_extension_nanovg_NVGNode_register(L);
        lua_cocos2dx_extension_nanovg_NVGDrawNode_register(L);
        tolua_leave_module(L);
        lua_cocos2dx_extension_nanovg_NVGDrawNode_extend(L);
        lua_cocos2dx_HelperFunc_register_all(L);
    }
    lua_pop(L, 1);
}
