#include "skeletal-animation/AnimationState.h"

#include <cmath>
#include <cstring>

#include "skeletal-animation/Animation.h"
#include "skeletal-animation/AnimationStateData.h"
#include "skeletal-animation/SkeletonData.h"
#include "skeletal-animation/extension.h"

namespace {
void dispose(spAnimationState* state, spTrackItem* item) {
    if (item) state->disposeItem(item);
}

void disposeChain(spAnimationState* state, spTrackItem* item) {
    while (item) {
        spTrackItem* next = item->next;
        dispose(state, item);
        item = next;
    }
}

void notify(spAnimationState* state, spTrackListener listener, int track, spTrackEventType type,
            spEvent* event, int loopCount) {
    if (listener) listener(state, track, type, event, loopCount);
}

// Makes room for track index; 0 for an index outside the tracks or when out of memory.
int growTracks(spAnimationState* state, int index) {
    if (!spAnimationState_isTrackIndex(index)) return 0;
    if (index < state->tracksCount) return 1;
    spTrackItem** tracks = SP_NEW_ARRAY(spTrackItem*, (size_t)index + 1);
    if (!tracks) return 0;
    if (state->tracksCount)
        std::memcpy(tracks, state->tracks, sizeof(spTrackItem*) * state->tracksCount);
    spFree(state->tracks);
    state->tracks = tracks;
    state->tracksCount = index + 1;
    return 1;
}

int loopCountOf(float time, float endTime) {
    float count = time / endTime;
    if (!(count > -2147483648.0f)) return count < 0 ? -2147483647 - 1 : 0;  // also NaN
    if (!(count < 2147483648.0f)) return 2147483647;
    return (int)count;
}

// Whether item, numbered serial, is still the track's current item. A listener may have replaced
// it, and the item that replaced it may have been given its memory.
bool isCurrent(const spAnimationState* state, int index, const spTrackItem* item,
               unsigned long long serial) {
    const spTrackItem* current = spAnimationState_currentItem(state, index);
    return current && current == item && current->serial == serial;
}

// Sends the item's end notifications, once in its life: a listener that plays or stops on the
// track while the item ends does not end it again. False when a listener changed the track.
bool endItem(spAnimationState* state, int index, spTrackItem* item) {
    if (item->ended) return true;
    item->ended = 1;
    const unsigned long long serial = item->serial;
    notify(state, item->listener, index, SP_TRACK_END, nullptr, 0);
    notify(state, state->listener, index, SP_TRACK_END, nullptr, 0);
    return isCurrent(state, index, item, serial);
}

// Makes item the track's current item, cross-fading from the item it replaces, and sends its start
// notifications. Item is either new or the replaced item's next, the head of its queue. A listener
// that changes the track while the replaced item ends has the last word: item is then disposed
// (with the queue it heads). False when item is not (or no longer) the track's current item.
bool switchTo(spAnimationState* state, int index, spTrackItem* item) {
    const unsigned long long serial = item->serial;
    if (spTrackItem* current = spAnimationState_currentItem(state, index)) {
        const bool queued = current->next == item;
        spTrackItem* previous = current->previous;
        current->previous = nullptr;
        if (!endItem(state, index, current)) {
            dispose(state, previous);
            if (!queued) disposeChain(state, item);  // a queue went with the track's chain
            return false;
        }
        // Items a listener queued while the item ended follow a queue coming in; ahead of a new
        // item they go with the ended one.
        if (!queued) disposeChain(state, current->next);
        current->next = nullptr;
        item->mixDuration =
            spAnimationStateData_lookupMix(state->data, current->animation, item->animation);
        if (item->mixDuration > 0) {
            item->mixTime = 0;
            if (previous && current->mixTime / current->mixDuration < 0.5f) {
                item->previous = previous;
                dispose(state, current);
            } else {
                item->previous = current;
                dispose(state, previous);
            }
        } else {
            dispose(state, current);
            dispose(state, previous);
        }
    } else if (!growTracks(state, index)) {  // a listener emptied the tracks; no memory to regrow
        disposeChain(state, item);
        return false;
    }
    state->tracks[index] = item;
    notify(state, item->listener, index, SP_TRACK_START, nullptr, 0);
    if (!isCurrent(state, index, item, serial)) return false;
    notify(state, state->listener, index, SP_TRACK_START, nullptr, 0);
    return isCurrent(state, index, item, serial);
}

spTrackItem* makeItem(spAnimationState* state, spAnimation* animation, int loop) {
    spTrackItem* item = state->makeItem(state);
    if (!item) return nullptr;
    item->animation = animation;
    item->loop = loop;
    item->endTime = animation->duration;
    item->serial = ++state->itemsMade;
    return item;
}
}  // namespace

spTrackItem* spTrackItem_new(spAnimationState* state) {
    spTrackItem* item = SP_NEW(spTrackItem);
    if (!item) return nullptr;
    item->state = state;
    item->lastTime = -1;
    item->timeScale = 1;
    item->mix = 1;
    return item;
}

void spTrackItem_destroy(spTrackItem* item) {
    if (!item) return;
    if (item->previous) item->state->disposeItem(item->previous);
    spFree(item);
}

spAnimationState* spAnimationState_new(spAnimationStateData* data) {
    spAnimationState* state = SP_NEW(spAnimationState);
    if (!state) return nullptr;
    state->data = data;
    state->timeScale = 1;
    state->makeItem = spTrackItem_new;
    state->disposeItem = spTrackItem_destroy;
    return state;
}

void spAnimationState_destroy(spAnimationState* state) {
    if (!state) return;
    spEventBuffer_release(&state->events);
    for (int i = 0; i < state->tracksCount; ++i) disposeChain(state, state->tracks[i]);
    spFree(state->tracks);
    spFree(state);
}

spTrackItem* spAnimationState_currentItem(const spAnimationState* state, int trackIndex) {
    if (trackIndex < 0 || trackIndex >= state->tracksCount) return nullptr;
    return state->tracks[trackIndex];
}

spTrackItem* spAnimationState_play(spAnimationState* state, int trackIndex, spAnimation* animation,
                                   int loop) {
    if (!animation || !growTracks(state, trackIndex)) return nullptr;
    spTrackItem* item = makeItem(state, animation, loop);
    if (!item) return nullptr;
    if (spTrackItem* current = state->tracks[trackIndex]) {
        disposeChain(state, current->next);
        current->next = nullptr;
    }
    // A listener may already have replaced (and disposed) the item.
    return switchTo(state, trackIndex, item) ? item : nullptr;
}

spTrackItem* spAnimationState_playNamed(spAnimationState* state, int trackIndex, const char* name,
                                        int loop) {
    return spAnimationState_play(
        state, trackIndex, spSkeletonData_lookupAnimation(state->data->skeletonData, name), loop);
}

spTrackItem* spAnimationState_enqueue(spAnimationState* state, int trackIndex,
                                      spAnimation* animation, int loop, float delay) {
    if (!animation || !growTracks(state, trackIndex)) return nullptr;
    spTrackItem* item = makeItem(state, animation, loop);
    if (!item) return nullptr;
    spTrackItem* last = state->tracks[trackIndex];
    if (last) {
        while (last->next) last = last->next;
        last->next = item;
    } else {
        state->tracks[trackIndex] = item;
    }
    if (delay <= 0)
        delay = last ? last->endTime -
                           spAnimationStateData_lookupMix(state->data, last->animation, animation) +
                           delay
                     : 0;
    item->delay = delay;
    return item;
}

spTrackItem* spAnimationState_enqueueNamed(spAnimationState* state, int trackIndex,
                                           const char* name, int loop, float delay) {
    return spAnimationState_enqueue(state, trackIndex,
                                    spSkeletonData_lookupAnimation(state->data->skeletonData, name),
                                    loop, delay);
}

void spAnimationState_advance(spAnimationState* state, float delta) {
    delta *= state->timeScale;
    for (int i = 0; i < state->tracksCount; ++i) {
        spTrackItem* current = state->tracks[i];
        if (!current) continue;
        current->time += delta * current->timeScale;
        if (spTrackItem* previous = current->previous) {
            float previousDelta = delta * previous->timeScale;
            previous->time += previousDelta;
            current->mixTime += previousDelta;
        }
        if (spTrackItem* next = current->next) {
            next->time = current->lastTime - next->delay;
            if (next->time >= 0) switchTo(state, i, next);
        } else if (!current->loop && current->lastTime >= current->endTime) {
            spAnimationState_stopTrack(state, i);
        }
    }
}

void spAnimationState_poseSkeleton(spAnimationState* state, spSkeleton* skeleton) {
    for (int i = 0; i < state->tracksCount; ++i) {
        spTrackItem* current = state->tracks[i];
        if (!current) continue;
        state->events.count = 0;
        // An item that does not loop holds its end (while a queued item waits for its delay): both
        // times stop there. A last time past the end would read as a wrap to the timelines, which
        // would fire all the item's events again at every pose.
        float time = current->time, lastTime = current->lastTime;
        if (!current->loop && time > current->endTime) time = current->endTime;
        if (!current->loop && lastTime > current->endTime) lastTime = current->endTime;
        if (spTrackItem* previous = current->previous) {
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime)
                previousTime = previous->endTime;
            spAnimation_pose(previous->animation, skeleton, previousTime, previousTime,
                             previous->loop, nullptr);
            float alpha = current->mixTime / current->mixDuration * current->mix;
            if (alpha >= 1) {
                alpha = 1;
                dispose(state, previous);
                current->previous = nullptr;
            }
            spAnimation_blend(current->animation, skeleton, lastTime, time, current->loop,
                              &state->events, alpha);
        } else if (current->mix == 1) {
            spAnimation_pose(current->animation, skeleton, lastTime, time, current->loop,
                             &state->events);
        } else {
            spAnimation_blend(current->animation, skeleton, lastTime, time, current->loop,
                              &state->events, current->mix);
        }

        // Listeners may replace or stop the item: its work ends with that.
        const unsigned long long serial = current->serial;
        bool replaced = false;
        for (int e = 0; e < state->events.count && !replaced; ++e) {
            spEvent* event = state->events.events[e];
            notify(state, current->listener, i, SP_TRACK_EVENT, event, 0);
            replaced = !isCurrent(state, i, current, serial);
            if (replaced) break;
            notify(state, state->listener, i, SP_TRACK_EVENT, event, 0);
            replaced = !isCurrent(state, i, current, serial);
        }
        if (replaced) continue;

        float endTime = current->endTime;
        bool completed = current->loop
                             ? std::fmod(current->lastTime, endTime) > std::fmod(time, endTime)
                             : current->lastTime < endTime && time >= endTime;
        if (completed) {
            int loopCount = loopCountOf(time, endTime);
            notify(state, current->listener, i, SP_TRACK_COMPLETE, nullptr, loopCount);
            if (!isCurrent(state, i, current, serial)) continue;
            notify(state, state->listener, i, SP_TRACK_COMPLETE, nullptr, loopCount);
            if (!isCurrent(state, i, current, serial)) continue;
        }
        current->lastTime = current->time;
    }
}

void spAnimationState_stopTrack(spAnimationState* state, int trackIndex) {
    spTrackItem* current = spAnimationState_currentItem(state, trackIndex);
    if (!current || !endItem(state, trackIndex, current))
        return;  // none, or a listener already replaced or stopped it
    state->tracks[trackIndex] = nullptr;
    disposeChain(state, current);
}

void spAnimationState_stopAllTracks(spAnimationState* state) {
    for (int i = 0; i < state->tracksCount; ++i) spAnimationState_stopTrack(state, i);
    // Items that listeners started while the tracks were being stopped go too.
    for (int i = 0; i < state->tracksCount; ++i) {
        disposeChain(state, state->tracks[i]);
        state->tracks[i] = nullptr;
    }
    state->tracksCount = 0;
}
