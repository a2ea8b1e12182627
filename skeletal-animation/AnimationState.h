// Plays animations on numbered tracks with queues, cross-fades and notifications.
#pragma once

#include "skeletal-animation/Event.h"

struct spAnimation;
struct spAnimationStateData;
struct spSkeleton;
struct spAnimationState;
struct spTrackItem;

enum spTrackEventType {
    SP_TRACK_START = 0,
    SP_TRACK_END = 1,
    SP_TRACK_COMPLETE = 2,
    SP_TRACK_EVENT = 3,
};

// Tracks are numbered from 0 to SP_MAX_TRACKS - 1. The track array grows to the highest track
// used and is walked every frame, so an index beyond these is refused.
constexpr int SP_MAX_TRACKS = 65536;
inline bool spAnimationState_isTrackIndex(int index) { return index >= 0 && index < SP_MAX_TRACKS; }

typedef void (*spTrackListener)(spAnimationState* state, int trackIndex, spTrackEventType type,
                                spEvent* event, int loopCount);

struct spTrackItem {
    spAnimationState* state;
    spTrackItem* next;      // queued after this one
    spTrackItem* previous;  // the item this one fades from
    spAnimation* animation;
    int loop;
    float delay, time, lastTime, endTime, timeScale;
    spTrackListener listener;
    float mixTime, mixDuration, mix;
    void* rendererObject;
    // Set by the state: the item's end notifications were sent (they are sent once), and the
    // number that tells it from a later item given its memory.
    int ended;
    unsigned long long serial;
};

struct spAnimationState {
    spAnimationStateData* data;  // borrowed
    float timeScale;
    spTrackListener listener;
    int tracksCount;
    spTrackItem** tracks;
    void* rendererObject;
    spEventBuffer events;          // reused by every track and pose; grows as needed
    unsigned long long itemsMade;  // numbers the items
    spTrackItem* (*makeItem)(spAnimationState* state);
    void (*disposeItem)(spTrackItem* item);
};

spAnimationState* spAnimationState_new(spAnimationStateData* data);
void spAnimationState_destroy(spAnimationState* state);

spTrackItem* spTrackItem_new(spAnimationState* state);
void spTrackItem_destroy(spTrackItem* item);

spTrackItem* spAnimationState_currentItem(const spAnimationState* state, int trackIndex);
// Null when out of memory, for a track index outside the tracks, or when the animation is null
// (also for an unknown name).
spTrackItem* spAnimationState_play(spAnimationState* state, int trackIndex, spAnimation* animation,
                                   int loop);
spTrackItem* spAnimationState_playNamed(spAnimationState* state, int trackIndex, const char* name,
                                        int loop);
spTrackItem* spAnimationState_enqueue(spAnimationState* state, int trackIndex,
                                      spAnimation* animation, int loop, float delay);
spTrackItem* spAnimationState_enqueueNamed(spAnimationState* state, int trackIndex,
                                           const char* name, int loop, float delay);
void spAnimationState_advance(spAnimationState* state, float delta);
void spAnimationState_poseSkeleton(spAnimationState* state, spSkeleton* skeleton);
void spAnimationState_stopTrack(spAnimationState* state, int trackIndex);
void spAnimationState_stopAllTracks(spAnimationState* state);
