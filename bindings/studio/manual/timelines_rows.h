#pragma once
// Helpers of the computed calls of the timeline rows (timelines.lua).
#include <lua.hpp>

#include "bindings/support/binding_support.h"
#include "editor/timeline/ActionTimeline.h"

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
