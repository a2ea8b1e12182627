// The hand-written parts of the timeline classes: animation-info tables, the last-frame and
// frame-event callbacks of ccs.ActionTimeline and the singleton getter of ccs.ActionTimelineCache.

#include "bindings/studio/manual/timelines_rows.h"

#include <memory>
#include <string>

#include "base/ScriptSupport.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/studio/manual/studio_manual.h"
#include "editor/timeline/ActionTimelineCache.h"
#include "host/conversions/object_conversions.h"
#include "host/engine/HeldHandler.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

using cocostudio::timeline::ActionTimeline;
using cocostudio::timeline::ActionTimelineCache;
using cocostudio::timeline::AnimationInfo;

namespace {

// A text field of the table at index, read through metamethods; numbers read as their text,
// anything else as "".
std::string info_text(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    std::string text;
    if (lua_isstring(L, -1)) {
        size_t length = 0;
        const char* chars = lua_tolstring(L, -1, &length);
        text.assign(chars, length);
    }
    lua_pop(L, 1);
    return text;
}

// An integer field of the table at index, read through metamethods: numbers and numeric texts,
// truncated toward zero; anything else, and numbers past the int range, read as 0.
int info_integer(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    int value = 0;
    if (lua_isnumber(L, -1)) {
        const double d = lua_tonumber(L, -1);
        if (d > -2147483649.0 && d < 2147483648.0) value = static_cast<int>(d);
    }
    lua_pop(L, 1);
    return value;
}

// Calls the handler with the numArgs values on top of the engine stack and pops them with the
// results: the callbacks may come inside a binding (a script's step call), whose stack stays.
void call_keeping_stack(int handler, int numArgs) {
    cocos2d::LuaEngine::getInstance()->stack()->callHandlerCollect(handler, numArgs, 0,
                                                                   [](lua_State*, int) {});
}

int setFrameEventCallFunc(lua_State* L) {
    auto* self = bindings::self_of<ActionTimeline>(
        L, "ccs.ActionTimeline", "lua_cocos2dx_studio_ActionTimeline_setFrameEventCallFunc");
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return bindings::wrong_count(L, "'setFrameEventCallFunc' function of ActionTimeline", argc,
                                     1);
    auto held = std::make_shared<cocos2d::HeldHandler>(toluafix_store_function(L, 2));
    self->setFrameEventCallFunc([held](cocostudio::timeline::Frame* frame) {
        lua_cocos2dx_studio_timeline_frame_event_callback(held->handler, frame);
    });
    return 0;
}

int getInstance(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc != 0)
        return bindings::wrong_count_static(L, "ccs.ActionTimelineCache:getInstance", argc, 0);
    tolua_push_object(L, ActionTimelineCache::getInstance(), "ccs.ActionTimelineCache");
    return 1;
}

}  // namespace

void lua_cocos2dx_studio_timeline_frame_event_callback(int handler,
                                                       cocostudio::timeline::Frame* frame) {
    if (handler == 0) return;
    // The engine stack's state: the registering call may have run in a coroutine since gone.
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    stack->pushRefObject(frame, lua_type_name_of(frame, "ccs.Frame"));
    call_keeping_stack(handler, 1);
}

bool luaval_to_animation_info(lua_State* L, int index, AnimationInfo* out, const char*) {
    if (!L || !out) return false;
    tolua_failure failure;
    if (!tolua_check_table(L, index, 0, &failure)) return false;
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    out->name = info_text(L, index, "name");
    out->startIndex = info_integer(L, index, "startIndex");
    out->endIndex = info_integer(L, index, "endIndex");
    return true;
}

void animation_info_to_luaval(lua_State* L, const AnimationInfo& info) {
    if (!L) return;
    lua_createtable(L, 0, 3);
    lua_pushlstring(L, info.name.data(), info.name.size());
    lua_setfield(L, -2, "name");
    lua_pushnumber(L, info.startIndex);
    lua_setfield(L, -2, "startIndex");
    lua_pushnumber(L, info.endIndex);
    lua_setfield(L, -2, "endIndex");
}

namespace rows::timelines {

bool add_animation_info(lua_State* L, ActionTimeline* self) {
    AnimationInfo info;
    if (!luaval_to_animation_info(L, 2, &info,
                                  "lua_cocos2dx_studio_ActionTimeline_addAnimationInfo"))
        return false;
    self->addAnimationInfo(info);
    return true;
}

int push_animation_info(lua_State* L, const AnimationInfo& info) {
    animation_info_to_luaval(L, info);
    return 1;
}

void set_last_frame_call(lua_State* L, ActionTimeline* self) {
    if (!lua_isfunction(L, 2)) {
        self->clearLastFrameCallFunc();
        return;
    }
    auto held = std::make_shared<cocos2d::HeldHandler>(toluafix_store_function(L, 2));
    self->setLastFrameCallFunc([held] { call_keeping_stack(held->handler, 0); });
}

}  // namespace rows::timelines

int lua_cocos2dx_studio_ActionTimelineCache_extend(lua_State* L) {
    bindings::extend_class(L, "ccs.ActionTimelineCache", {{"getInstance", getInstance}});
    return 0;
}

int lua_cocos2dx_studio_ActionTimeline_extend(lua_State* L) {
    bindings::extend_class(L, "ccs.ActionTimeline",
                           {{"setFrameEventCallFunc", setFrameEventCallFunc}});
    return 0;
}
