/*
 * A skeleton node that also drives an animation state: each update advances the state by the
 * scaled time, poses the skeleton from it and computes world transforms. Notifications from the
 * state go through static hooks that find the node through the state's rendererObject. From there
 * they reach either the node-wide listeners or a listener block, which is made on demand for a
 * track item and stored in that item's rendererObject. The item disposer installed with each state
 * frees those blocks. update, setAnimation and the clear calls keep the node retained while
 * handlers may run.
 */
#include "skeletal-animation/SkeletonAnimation.h"

#include <cmath>
#include <new>

#include "base/Log.h"
#include "base/RetainScope.h"
#include "skeletal-animation/SkeletonRuntime.h"

namespace spine {

namespace {

// Calls the listener of the notification's kind, when it is set. The listener runs from a copy:
// it may replace itself, or its item with the block holding it, while it runs.
void dispatch(const TrackItemListeners& listeners, int trackIndex, spTrackEventType type,
              spEvent* event, int loopCount) {
    // The event is passed on only for SP_TRACK_EVENT, and the loop count only for
    // SP_TRACK_COMPLETE.
    switch (type) {
        case SP_TRACK_START:
            if (StartListener f = listeners.startListener) f(trackIndex);
            break;
        case SP_TRACK_END:
            if (EndListener f = listeners.endListener) f(trackIndex);
            break;
        case SP_TRACK_COMPLETE:
            if (CompleteListener f = listeners.completeListener) f(trackIndex, loopCount);
            break;
        case SP_TRACK_EVENT:
            if (EventListener f = listeners.eventListener) f(trackIndex, event);
            break;
    }
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                     const std::string& atlasFile, float scale) {
    return makeLoadedNode<SkeletonAnimation>(skeletonDataFile, atlasFile, scale);
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                     spAtlas* atlas, float scale) {
    return makeLoadedNode<SkeletonAnimation>(skeletonDataFile, atlas, scale);
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonRenderer* source) {
    return makeLoadedNode<SkeletonAnimation>(source, false);
}

SkeletonAnimation::SkeletonAnimation(const std::string& skeletonDataFile,
                                     const std::string& atlasFile, float scale)
    : SkeletonRenderer(skeletonDataFile, atlasFile, scale) {
    // This runs after the base constructor, which sets _skeleton. With no data loaded, the node
    // has no state and the state calls below return early.
    initState();
}

SkeletonAnimation::SkeletonAnimation(const std::string& skeletonDataFile, spAtlas* atlas,
                                     float scale)
    : SkeletonRenderer(skeletonDataFile, atlas, scale) {
    initState();
}

SkeletonAnimation::SkeletonAnimation(SkeletonRenderer* source, bool ownsSkeletonData)
    : SkeletonRenderer(source, ownsSkeletonData) {
    initState();
}

void SkeletonAnimation::initState() {
    if (!_skeleton) return;  // no data: the node has no state either
    // State data built here from the skeleton's data is owned by the node and destroyed with it.
    spAnimationStateData* stateData = spAnimationStateData_new(_skeleton->data);
    spAnimationState* state = stateData ? spAnimationState_new(stateData) : nullptr;
    if (!state) {
        spAnimationStateData_destroy(stateData);
        return;
    }
    installState(state, true);
}

void SkeletonAnimation::installState(spAnimationState* state, bool ownsStateData) {
    // rendererObject lets the static hooks get back to this node. The listener hook carries
    // state-wide notifications, and the disposer frees per-item listener blocks.
    _state = state;
    _ownsStateData = ownsStateData;
    _state->rendererObject = this;
    _state->listener = stateListenerHook;
    _state->disposeItem = disposeTrackItemHook;
}

SkeletonAnimation::~SkeletonAnimation() {
    if (!_state) return;
    // The data pointer is read before the state is destroyed, since it is reached through the
    // state.
    spAnimationStateData* stateData = _state->data;
    spAnimationState_destroy(_state);
    if (_ownsStateData) spAnimationStateData_destroy(stateData);
}

void SkeletonAnimation::replaceStateData(spAnimationStateData* stateData) {
    if (!_state || !stateData) return;
    // The new state is made first, so if that fails the old state and its data stay.
    spAnimationState* state = spAnimationState_new(stateData);
    if (!state) return;
    // The given data is not owned: the caller keeps it, and it must stay alive while this state
    // uses it.
    spAnimationStateData* old = _state->data;
    spAnimationState_destroy(_state);
    if (_ownsStateData) spAnimationStateData_destroy(old);
    // The new state keeps this node's item disposer, so the listener blocks of its items go
    // with them.
    installState(state, false);
}

void SkeletonAnimation::update(float delta) {
    // The base update runs first. The state then advances by delta scaled by _timeScale and poses
    // the skeleton, and the world transforms follow the new pose.
    SkeletonRenderer::update(delta);
    if (!_state) return;
    cocos2d::RetainScope<SkeletonAnimation> hold(this);  // a track handler may remove the node
    const float scaled = delta * _timeScale;
    spAnimationState_advance(_state, scaled);
    spAnimationState_poseSkeleton(_state, _skeleton);
    spSkeleton_computeWorldTransforms(_skeleton);
}

spAnimation* SkeletonAnimation::animationToPlay(int trackIndex, const std::string& name) const {
    if (!_state) return nullptr;
    // Both the name and the track index are checked, each with its own log line, before any state
    // call.
    spAnimation* animation = spSkeletonData_lookupAnimation(_skeleton->data, lookupName(name));
    if (!animation) {
        cocos2d::log("Skeleton: Animation not found: %s", name.c_str());
        return nullptr;
    }
    if (!spAnimationState_isTrackIndex(trackIndex)) {
        cocos2d::log("Skeleton: Track index out of range: %d", trackIndex);
        return nullptr;
    }
    return animation;
}

spTrackItem* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    // Null when the animation is unknown or the track index is out of range.
    spAnimation* animation = animationToPlay(trackIndex, name);
    if (!animation) return nullptr;
    // An end or start handler may drop the node.
    cocos2d::RetainScope<SkeletonAnimation> hold(this);
    return spAnimationState_play(_state, trackIndex, animation, loop);
}

spTrackItem* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop,
                                             float delay) {
    spAnimation* animation = animationToPlay(trackIndex, name);
    if (!animation) return nullptr;
    if (!std::isfinite(delay)) {  // such an item would never come in, nor the one before it end
        cocos2d::log("Skeleton: delay %g is no finite number; %s not queued", delay, name.c_str());
        return nullptr;
    }
    return spAnimationState_enqueue(_state, trackIndex, animation, loop, delay);
}

spTrackItem* SkeletonAnimation::currentItem(int trackIndex) const {
    return _state ? spAnimationState_currentItem(_state, trackIndex) : nullptr;
}

std::string SkeletonAnimation::getCurrentAniName(int trackIndex) const {
    const spTrackItem* item = currentItem(trackIndex);
    // An empty string when the track has no item or its animation has no name.
    return item && item->animation && item->animation->name ? item->animation->name : "";
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation,
                               float duration) {
    if (!_state) return;
    // Such a mix never ends a fade, and the delay of an item queued after it is no number either:
    // that item never comes in.
    if (!std::isfinite(duration)) {
        cocos2d::log("Skeleton: mix duration %g is no finite number; %s to %s not set", duration,
                     fromAnimation.c_str(), toAnimation.c_str());
        return;
    }
    spAnimationStateData_storeMixNamed(_state->data, lookupName(fromAnimation),
                                       lookupName(toAnimation), duration);
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    if (!_state) return;
    cocos2d::RetainScope<SkeletonAnimation> hold(this);  // an end handler may drop the node
    spAnimationState_stopTrack(_state, trackIndex);
}

void SkeletonAnimation::clearTracks() {
    if (!_state) return;
    cocos2d::RetainScope<SkeletonAnimation> hold(this);
    spAnimationState_stopAllTracks(_state);
}

// ---- listeners

TrackItemListeners* SkeletonAnimation::listenersOf(spTrackItem* item) {
    // A null item gives null, and so does a failed allocation; the setters then do nothing.
    if (!item) return nullptr;
    if (!item->rendererObject) {
        // The block is raw memory from spAlloc with the listeners built in place, so
        // disposeTrackItemHook must run the destructor and then free it with spFree.
        void* block = spAlloc(sizeof(TrackItemListeners), __FILE__, __LINE__);
        if (!block) return nullptr;
        item->rendererObject = new (block) TrackItemListeners();
        // This is set only when the block is made; from then on, this item's notifications reach
        // handleTrackEvent.
        item->listener = trackListenerHook;
    }
    return static_cast<TrackItemListeners*>(item->rendererObject);
}

void SkeletonAnimation::setTrackStartListener(spTrackItem* item, const StartListener& listener) {
    // Each setter replaces one listener and leaves the other three as they are.
    if (TrackItemListeners* listeners = listenersOf(item)) listeners->startListener = listener;
}
void SkeletonAnimation::setTrackEndListener(spTrackItem* item, const EndListener& listener) {
    if (TrackItemListeners* listeners = listenersOf(item)) listeners->endListener = listener;
}
void SkeletonAnimation::setTrackCompleteListener(spTrackItem* item,
                                                 const CompleteListener& listener) {
    if (TrackItemListeners* listeners = listenersOf(item)) listeners->completeListener = listener;
}
void SkeletonAnimation::setTrackEventListener(spTrackItem* item, const EventListener& listener) {
    if (TrackItemListeners* listeners = listenersOf(item)) listeners->eventListener = listener;
}

void SkeletonAnimation::stateListenerHook(spAnimationState* state, int trackIndex,
                                          spTrackEventType type, spEvent* event, int loopCount) {
    // rendererObject was set to the node in installState.
    static_cast<SkeletonAnimation*>(state->rendererObject)
        ->handleStateEvent(trackIndex, type, event, loopCount);
}

void SkeletonAnimation::trackListenerHook(spAnimationState* state, int trackIndex,
                                          spTrackEventType type, spEvent* event, int loopCount) {
    static_cast<SkeletonAnimation*>(state->rendererObject)
        ->handleTrackEvent(trackIndex, type, event, loopCount);
}

void SkeletonAnimation::disposeTrackItemHook(spTrackItem* item) {
    // Items that never got a listener block are only destroyed.
    if (auto* listeners = static_cast<TrackItemListeners*>(item->rendererObject)) {
        listeners->~TrackItemListeners();
        spFree(listeners);
        // Cleared before the item is destroyed, so no freed block stays reachable from it.
        item->rendererObject = nullptr;
    }
    spTrackItem_destroy(item);
}

void SkeletonAnimation::handleStateEvent(int trackIndex, spTrackEventType type, spEvent* event,
                                         int loopCount) {
    // The node-wide listeners receive notifications from every track.
    dispatch(_listeners, trackIndex, type, event, loopCount);
}

void SkeletonAnimation::handleTrackEvent(int trackIndex, spTrackEventType type, spEvent* event,
                                         int loopCount) {
    // The hook is given no item, so the block is taken from the track's current item, looked up by
    // index. Nothing runs when the track has no item or that item has no block.
    spTrackItem* item = currentItem(trackIndex);
    if (!item || !item->rendererObject) return;
    dispatch(*static_cast<TrackItemListeners*>(item->rendererObject), trackIndex, type, event,
             loopCount);
}

}  // namespace spine
