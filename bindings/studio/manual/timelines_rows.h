#pragma once
// Helpers of the computed calls of the timeline rows (timelines.lua).
#include <lua.hpp>

#include "bindings/support/binding_support.h"
#include "editor/timeline/ActionTimeline.h"

// A timeline's animation range from the table at index ({name, startIndex, endIndex}, read through
// metamethods: a name that is no text reads as "", an index that is no number or numeric text as
// 0, numbers truncated toward zero); false when the value is no table or L or out is null. The
// last argument (the calling function's name) is not used.
bool luaval_to_animation_info(lua_State* L, int index, cocostudio::timeline::AnimationInfo* out,
                              const char* funcName);
// Pushes the range as a new table {name, startIndex, endIndex}; a null state pushes nothing.
void animation_info_to_luaval(lua_State* L, const cocostudio::timeline::AnimationInfo& info);

// A timeline's frame event: the frame (under the Lua type of its class, nil for null) is handed
// to the handler on the engine stack; nothing is called for handler 0.
void lua_cocos2dx_studio_timeline_frame_event_callback(int handler,
                                                       cocostudio::timeline::Frame* frame);

namespace rows::timelines {

// addAnimationInfo: the table at index 2 as a named frame range; false when it is not a table.
bool add_animation_info(lua_State* L, cocostudio::timeline::ActionTimeline* self);

// A frame range as the table {name, startIndex, endIndex}; one result.
int push_animation_info(lua_State* L, const cocostudio::timeline::AnimationInfo& info);

// setLastFrameCallFunc: a function at index 2 becomes the last-frame callback (the timeline holds
// its handler id and releases it when the callback is replaced, cleared or the timeline goes);
// any other value clears the callback.
void set_last_frame_call(lua_State* L, cocostudio::timeline::ActionTimeline* self);

}  // namespace rows::timelines
