// The hand-written part of the audio module (audio_engine.lua): the profile's constructor,
// collector and properties, the engine's finish callback, and the module entry.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "audio/AudioEngine.h"
#include "audio_bindings.h"
#include "base/NumberTruncation.h"
#include "base/ScriptSupport.h"
#include "bindings/audio/manual/audio_rows.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/registrations.h"

using cocos2d::experimental::AudioEngine;
using cocos2d::experimental::AudioProfile;

namespace {

constexpr char kProfileType[] = "ccexp.AudioProfile";

// ccexp.AudioProfile:new() -> a profile that the script owns.
int lua_cocos2dx_audioengine_AudioProfile_constructor(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc != 0) {
        return bindings::wrong_count_member(L, "ccexp.AudioProfile:AudioProfile", argc, 0);
    }
    tolua_push_object(L, new AudioProfile(), kProfileType);
    tolua_mark_owned(L, lua_gettop(L));
    return 1;
}

AudioProfile* profile_self(lua_State* L, const char* c_name) {
    return bindings::live_self<AudioProfile>(L, kProfileType, c_name);
}

// Property accessors: a getter pushes the field; a setter writes it only when exactly one value
// follows the profile.
int lua_cocos2dx_audioengine_AudioProfile_get_name(lua_State* L) {
    bindings::push_string(L,
                          profile_self(L, "lua_cocos2dx_audioengine_AudioProfile_get_name")->name);
    return 1;
}

int lua_cocos2dx_audioengine_AudioProfile_set_name(lua_State* L) {
    AudioProfile* self = profile_self(L, "lua_cocos2dx_audioengine_AudioProfile_set_name");
    // A name is text (a number reads as its text); any other value leaves the name as it is.
    const int kind = lua_type(L, 2);
    if (lua_gettop(L) == 2 && (kind == LUA_TSTRING || kind == LUA_TNUMBER)) {
        size_t length = 0;
        const char* text = lua_tolstring(L, 2, &length);
        self->name.assign(text, length);
    }
    return 0;
}

int lua_cocos2dx_audioengine_AudioProfile_get_maxInstances(lua_State* L) {
    const AudioProfile* self =
        profile_self(L, "lua_cocos2dx_audioengine_AudioProfile_get_maxInstances");
    return bindings::return_number(L, self->maxInstances);
}

int lua_cocos2dx_audioengine_AudioProfile_set_maxInstances(lua_State* L) {
    AudioProfile* self = profile_self(L, "lua_cocos2dx_audioengine_AudioProfile_set_maxInstances");
    if (lua_gettop(L) == 2) {
        self->maxInstances =
            cocos2d::lowBits32(cocos2d::truncateToInt64(tolua_arg_double(L, 2, 0)));
    }
    return 0;
}

int lua_cocos2dx_audioengine_AudioProfile_get_minDelay(lua_State* L) {
    const AudioProfile* self =
        profile_self(L, "lua_cocos2dx_audioengine_AudioProfile_get_minDelay");
    return bindings::return_number(L, self->minDelay);
}

int lua_cocos2dx_audioengine_AudioProfile_set_minDelay(lua_State* L) {
    AudioProfile* self = profile_self(L, "lua_cocos2dx_audioengine_AudioProfile_set_minDelay");
    if (lua_gettop(L) == 2) self->minDelay = tolua_arg_double(L, 2, 0);
    return 0;
}

// Calls the script's finish handler once with the audio id and the path, then releases it.
void lua_cocos2dx_audioengine_finish_callback(int handler, int audioID, const std::string& path) {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    cocos2d::LuaStack* stack = engine ? engine->stack() : nullptr;
    if (!stack) return;
    stack->pushInteger(audioID);
    stack->pushCString(path.c_str());
    // The stack is left as it was found: a frame may run from inside a script call.
    stack->callHandlerCollect(handler, 2, 0, {});
    engine->releaseHandler(handler);
}

// The finish handler of one sound: called at most once, and released when the engine drops it
// uncalled (the sound stopped or uncached, its callback replaced, or no such sound).
class FinishHandler {
public:
    explicit FinishHandler(int handler) : _handler(handler) {}
    ~FinishHandler() {
        // At exit the script engine may be gone already; nothing is held then.
        auto* engine = cocos2d::ScriptEngineManager::getInstance()->getScriptEngine();
        if (_handler != 0 && engine) engine->releaseHandler(_handler);
    }
    FinishHandler(const FinishHandler&) = delete;
    FinishHandler& operator=(const FinishHandler&) = delete;

    void operator()(int audioID, const std::string& path) {
        const int handler = std::exchange(_handler, 0);
        if (handler != 0) lua_cocos2dx_audioengine_finish_callback(handler, audioID, path);
    }

private:
    int _handler;
};

// ccexp.AudioEngine:setFinishCallback(audioID, function): the function is called once when that
// sound plays to its end. A value other than a function is kept as no handler.
int lua_cocos2dx_audioengine_AudioEngine_setFinishCallback(lua_State* L) {
    constexpr char kCName[] = "lua_cocos2dx_audioengine_AudioEngine_setFinishCallback";
    const int argc = bindings::argument_count(L);
    if (argc != 2) {
        return bindings::wrong_count_static(L, "ccexp.AudioEngine:setFinishCallback", argc, 2);
    }
    int audioID = 0;
    if (!luaval_to_int32(L, 2, &audioID, "ccexp.AudioEngine:setFinishCallback")) {
        return bindings::invalid_arguments(L, kCName);
    }
    auto handler = std::make_shared<FinishHandler>(toluafix_store_function(L, 3));
    AudioEngine::setFinishCallback(
        audioID, [handler](int id, const std::string& path) { (*handler)(id, path); });
    return 0;
}

}  // namespace

int lua_cocos2dx_audioengine_AudioProfile_collect(lua_State* L) {
    delete static_cast<AudioProfile*>(tolua_arg_object(L, 1, nullptr));
    return 0;
}

int lua_cocos2dx_audioengine_register_all(lua_State* L) {
    return lua_cocos2dx_audio_register_all(L);
}

// The module entry: the classes in table "ccexp", then their hand-written parts.
int lua_cocos2dx_audioengine_register_module(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_cocos2dx_audioengine_register_all(L);
        bindings::extend_class(L, kProfileType,
                               {{"new", lua_cocos2dx_audioengine_AudioProfile_constructor}});
        lua_pushstring(L, kProfileType);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_istable(L, -1)) {
            tolua_add_property(L, "name", lua_cocos2dx_audioengine_AudioProfile_get_name,
                               lua_cocos2dx_audioengine_AudioProfile_set_name);
            tolua_add_property(L, "maxInstances",
                               lua_cocos2dx_audioengine_AudioProfile_get_maxInstances,
                               lua_cocos2dx_audioengine_AudioProfile_set_maxInstances);
            tolua_add_property(L, "minDelay", lua_cocos2dx_audioengine_AudioProfile_get_minDelay,
                               lua_cocos2dx_audioengine_AudioProfile_set_minDelay);
        }
        lua_pop(L, 1);
        bindings::extend_class(
            L, "ccexp.AudioEngine",
            {{"setFinishCallback", lua_cocos2dx_audioengine_AudioEngine_setFinishCallback}});
    }
    lua_pop(L, 1);
    return 1;
}
