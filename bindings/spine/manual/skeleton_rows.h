// The script-facing skeleton animation node: what "sp.SkeletonAnimation" creates, and the bridge
// from its track notifications to Lua handlers.
#pragma once

#include <string>

#include "skeletal-animation/SkeletonAnimation.h"

class LuaSkeletonAnimation : public spine::SkeletonAnimation {
public:
    // Null when the files cannot be read or memory runs out. Autoreleased.
    static LuaSkeletonAnimation* createWithFile(const std::string& skeletonDataFile,
                                                const std::string& atlasFile, float scale = 1);
    // A node over the source's setup data, holding it for as long as it lives; null when the
    // source has none.
    static LuaSkeletonAnimation* createWithData(spine::SkeletonRenderer* source);

    using spine::SkeletonAnimation::SkeletonAnimation;
    // Drops every handler scripts registered for the node.
    ~LuaSkeletonAnimation() override;
};

// Handler kinds of the track notifications: start, end, complete, event.
inline constexpr int kSpineHandlerKindFirst = 64;
inline constexpr int kSpineNotificationKinds = 4;

// Calls the handler with the skeleton event table of one notification: {type, trackIndex,
// animation, loopCount[, eventData]}. The Lua stack is left as it was. 0 when nothing was called.
int lua_cocos2dx_spine_call_event_handler(LuaSkeletonAnimation* node, int handler, int kind,
                                          int trackIndex, int loopCount, spEvent* event);

// Replaces the node-wide listener of the notification kind (0..3) by one that calls the handler.
void forward_spine_event_to_lua(LuaSkeletonAnimation* node, int handler, int kind);
