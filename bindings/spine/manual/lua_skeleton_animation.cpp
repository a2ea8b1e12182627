/*
 * Provides a skeleton animation node for Lua and turns spine listener callbacks into calls of
 * stored Lua handlers. forward_spine_event_to_lua installs one listener for a given kind: 0 start,
 * 1 end, 2 complete, 3 event. Each listener captures the node and handler id and funnels into
 * lua_cocos2dx_spine_call_event_handler. That function builds a table describing the notification
 * and calls the handler with it as its single argument. The destructor removes every handler the
 * handler manager holds for the node.
 */
#include "bindings/spine/manual/lua_skeleton_animation.h"

#include <new>

#include "host/engine/LuaEngine.h"
#include "host/engine/LuaVariant.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "skeletal-animation/SkeletonRuntime.h"

namespace {

const char* typeText(int kind) {
    static const char* const kTypes[] = {"start", "end", "complete", "event"};
    // An out-of-range kind gives "" instead of reading past the array, so the table's type is then
    // empty.
    return kind >= 0 && kind < kSpineNotificationKinds ? kTypes[kind] : "";
}

}  // namespace

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                           const std::string& atlasFile,
                                                           float scale) {
    return spine::makeLoadedNode<LuaSkeletonAnimation>(skeletonDataFile, atlasFile, scale);
}

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithData(spine::SkeletonRenderer* source) {
    return spine::makeLoadedNode<LuaSkeletonAnimation>(source, false);
}

LuaSkeletonAnimation::~LuaSkeletonAnimation() {
    // Clears every script handler registered for this node, whatever its kind.
    cocos2d::ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

int lua_cocos2dx_spine_call_event_handler(LuaSkeletonAnimation* node, int handler, int kind,
                                          int trackIndex, int loopCount, spEvent* event) {
    // A null node or handler 0 makes no call and returns 0.
    if (!node || !handler) return 0;
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    // Without a stack or a Lua state there is nowhere to call, so 0 is returned.
    if (!stack || !stack->state()) return 0;

    using cocos2d::LuaVariant;
    cocos2d::LuaVariantMap table;
    table["type"] = LuaVariant::fromCString(typeText(kind));
    table["trackIndex"] = LuaVariant::fromInt(trackIndex);
    // The name of the animation currently on that track.
    table["animation"] = LuaVariant::fromString(node->getCurrentAniName(trackIndex));
    table["loopCount"] = LuaVariant::fromInt(loopCount);
    // Only an event notification carries an event, so for start, end and complete the eventData
    // key is absent.
    if (event && event->data) {
        cocos2d::LuaVariantMap data;
        data["name"] = LuaVariant::fromCString(event->data->name);
        data["intValue"] = LuaVariant::fromInt(event->intValue);
        data["floatValue"] = LuaVariant::fromFloat(event->floatValue);
        data["stringValue"] = LuaVariant::fromCString(event->stringValue);
        table["eventData"] = LuaVariant::fromMap(data);
    }
    stack->pushVariantMap(table);
    // Handlers also run inside script calls (setAnimation, clearTrack): the stack of the calling
    // function is kept.
    return stack->callHandlerCollect(handler, 1, 0, nullptr);
}

void forward_spine_event_to_lua(LuaSkeletonAnimation* node, int handler, int kind) {
    switch (kind) {
        case 0:
            // Each listener holds the raw node pointer and handler id and passes its own kind
            // number, so table.type matches the listener that fired.
            node->setStartListener([node, handler](int track) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 0, track, 0, nullptr);
            });
            break;
        case 1:
            node->setEndListener([node, handler](int track) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 1, track, 0, nullptr);
            });
            break;
        case 2:
            node->setCompleteListener([node, handler](int track, int loopCount) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 2, track, loopCount, nullptr);
            });
            break;
        case 3:
            node->setEventListener([node, handler](int track, spEvent* event) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 3, track, 0, event);
            });
            break;
        // Any other kind installs no listener.
        default:
            break;
    }
}
