// The module entry of the simple audio engine (simple_audio.lua).

#include <lua.hpp>

#include "host/startup/registrations.h"
#include "simple_audio_bindings.h"
#include "bindings/support/class_registration.h"

// The module's class registration (the generated lua_cocos2dx_simple_audio_register_all).
int lua_cocos2dx_cocosdenshion_register_all(lua_State* L) {
    return lua_cocos2dx_simple_audio_register_all(L);
}

// Registers "cc.SimpleAudioEngine" when the globals are a table.
int lua_cocos2dx_cocosdenshion_register_module(lua_State* L) {
    return bindings::run_module_entry(L, lua_cocos2dx_cocosdenshion_register_all);
}
