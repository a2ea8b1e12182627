// The hand-written parts of the timeline rows: animation-info tables and the last-frame callback.
#include "bindings/studio/manual/timelines_rows.h"

#include <memory>
#include <string>

#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

namespace rows::timelines {

namespace {

// A text field of the table at index; numbers read as their text, anything else as "".
std::string info_text(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    std::string text;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

// An integer field of the table at index; anything but a number reads as 0.
int info_integer(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    int value = 0;
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const double d = lua_tonumber(L, -1);
        if (d > -2147483649.0 && d < 2147483648.0) value = static_cast<int>(d);
    }
    lua_pop(L, 1);
    return value;
}

// A handler id the timeline's callback holds: given back to the script engine when the callback
// goes (replaced, cleared, or with the timeline).
struct HeldLastFrameHandler {
    explicit HeldLastFrameHandler(int id) : handler(id) {}
    HeldLastFrameHandler(const HeldLastFrameHandler&) = delete;
    HeldLastFrameHandler& operator=(const HeldLastFrameHandler&) = delete;
    ~HeldLastFrameHandler() {
        if (auto* engine = cocos2d::ScriptEngineManager::getInstance()->getScriptEngine())
            engine->releaseHandler(handler);
    }
    int handler;
};

}  // namespace

bool add_animation_info(lua_State* L, cocostudio::timeline::ActionTimeline* self) {
    if (!lua_istable(L, 2)) return false;
    self->addAnimationInfo(cocostudio::timeline::AnimationInfo(
        info_text(L, 2, "name"), info_integer(L, 2, "startIndex"), info_integer(L, 2, "endIndex")));
    return true;
}

int push_animation_info(lua_State* L, const cocostudio::timeline::AnimationInfo& info) {
    lua_createtable(L, 0, 3);
    lua_pushlstring(L, info.name.data(), info.name.size());
    lua_setfield(L, -2, "name");
    lua_pushnumber(L, info.startIndex);
    lua_setfield(L, -2, "startIndex");
    lua_pushnumber(L, info.endIndex);
    lua_setfield(L, -2, "endIndex");
    return 1;
}

void set_last_frame_call(lua_State* L, cocostudio::timeline::ActionTimeline* self) {
    if (!lua_isfunction(L, 2)) {
        self->clearLastFrameCallFunc();
        return;
    }
    auto held = std::make_shared<HeldLastFrameHandler>(toluafix_store_function(L, 2));
    self->setLastFrameCallFunc([held] {
        // Keeps the Lua stack: the last frame may come inside a binding (a script's step call).
        cocos2d::LuaEngine::getInstance()->stack()->callHandlerCollect(held->handler, 0, 0,
                                                                       [](lua_State*, int) {});
    });
}

}  // namespace rows::timelines
