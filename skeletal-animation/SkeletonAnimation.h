// The skeleton node that plays animations: tracks of queued, cross-faded animations advanced
// every frame, with listeners for the tracks' notifications, node-wide and per queued item.
#pragma once

#include <functional>
#include <string>

#include "skeletal-animation/AnimationState.h"
#include "skeletal-animation/SkeletonRenderer.h"

struct spAnimationStateData;

namespace spine {

using StartListener = std::function<void(int trackIndex)>;
using EndListener = std::function<void(int trackIndex)>;
using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
using EventListener = std::function<void(int trackIndex, spEvent* event)>;

// The listeners of one queued item; they live as long as the item.
struct TrackItemListeners {
    StartListener startListener;
    EndListener endListener;
    CompleteListener completeListener;
    EventListener eventListener;
};

class SkeletonAnimation : public SkeletonRenderer {
public:
    // Each is null when the files (or the source's data) cannot be read.
    static SkeletonAnimation* createWithFile(const std::string& skeletonDataFile,
                                             const std::string& atlasFile, float scale = 1);
    static SkeletonAnimation* createWithFile(const std::string& skeletonDataFile, spAtlas* atlas,
                                             float scale = 1);
    // Shares the source's setup data; both nodes play independently.
    static SkeletonAnimation* createWithData(SkeletonRenderer* source);

    SkeletonAnimation(const std::string& skeletonDataFile, const std::string& atlasFile,
                      float scale);
    SkeletonAnimation(const std::string& skeletonDataFile, spAtlas* atlas, float scale);
    SkeletonAnimation(SkeletonRenderer* source, bool ownsSkeletonData);
    ~SkeletonAnimation() override;

    void update(float delta) override;
    bool isLoaded() const override { return _state != nullptr; }

    // Null, and a log line, for an unknown name, a track index outside the tracks or a delay that
    // is no finite number.
    spTrackItem* setAnimation(int trackIndex, const std::string& name, bool loop);
    spTrackItem* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    // The name of the animation playing on the track; "" when there is none.
    std::string getCurrentAniName(int trackIndex) const;
    spTrackItem* currentItem(int trackIndex) const;
    spAnimationState* getAnimationState() const { return _state; }
    // Unknown names change nothing; a duration that is no finite number is refused (logged).
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    void clearTrack(int trackIndex = 0);
    void clearTracks();

    void setStartListener(const StartListener& listener) { _listeners.startListener = listener; }
    void setEndListener(const EndListener& listener) { _listeners.endListener = listener; }
    void setCompleteListener(const CompleteListener& listener) {
        _listeners.completeListener = listener;
    }
    void setEventListener(const EventListener& listener) { _listeners.eventListener = listener; }
    // Each does nothing for a null item or when the item's listener block cannot be made.
    void setTrackStartListener(spTrackItem* item, const StartListener& listener);
    void setTrackEndListener(spTrackItem* item, const EndListener& listener);
    void setTrackCompleteListener(spTrackItem* item, const CompleteListener& listener);
    void setTrackEventListener(spTrackItem* item, const EventListener& listener);

    // Plays over a mix table the caller keeps (it must outlive the node); the tracks restart
    // empty.
    void replaceStateData(spAnimationStateData* stateData);

    virtual void handleStateEvent(int trackIndex, spTrackEventType type, spEvent* event,
                                  int loopCount);
    virtual void handleTrackEvent(int trackIndex, spTrackEventType type, spEvent* event,
                                  int loopCount);

protected:
    void initState();
    // The named animation when it can play on the track; null (logged) when it cannot.
    spAnimation* animationToPlay(int trackIndex, const std::string& name) const;
    static void stateListenerHook(spAnimationState* state, int trackIndex, spTrackEventType type,
                                  spEvent* event, int loopCount);
    static void trackListenerHook(spAnimationState* state, int trackIndex, spTrackEventType type,
                                  spEvent* event, int loopCount);
    static void disposeTrackItemHook(spTrackItem* item);
    TrackItemListeners* listenersOf(spTrackItem* item);
    void installState(spAnimationState* state, bool ownsStateData);

    spAnimationState* _state = nullptr;
    bool _ownsStateData = false;
    TrackItemListeners _listeners;  // node-wide
};

}  // namespace spine
