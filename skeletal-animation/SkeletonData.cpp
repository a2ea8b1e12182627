/*
 * Frees a skeleton's setup data and finds its bones, slots, skins, events, animations and IK
 * constraints by name. Each lookup is a linear scan through `indexByName`, which returns the
 * position of the first exact match. `findByName` turns that position into the entry itself.
 * `spSkeletonData_destroy` frees each list with its own destroy function, then the two strings,
 * then the block.
 */
#include "skeletal-animation/SkeletonData.h"

#include <cstring>

#include "skeletal-animation/Animation.h"
#include "skeletal-animation/BoneData.h"
#include "skeletal-animation/EventData.h"
#include "skeletal-animation/IkConstraintData.h"
#include "skeletal-animation/Skin.h"
#include "skeletal-animation/SlotData.h"
#include "skeletal-animation/extension.h"

spSkeletonData* spSkeletonData_new() { return SP_NEW(spSkeletonData); }

namespace {
// Destroys the non-null entries of a list and the list.
template <typename T>
void destroyList(T** items, int count, void (*destroy)(T*)) {
    // A null list is skipped, so a list that was never allocated costs nothing. `count` bounds the
    // loop, so only the first `count` slots are passed to `destroy`, even when the array was
    // allocated larger.
    if (!items) return;
    for (int i = 0; i < count; ++i) destroy(items[i]);
    spFree(items);
}

// First index whose name matches exactly, or -1.
template <typename T>
int indexByName(T* const* items, int count, const char* name) {
    // A null name matches nothing. Null entries are skipped rather than compared. With duplicate
    // names the earliest index wins.
    if (!name) return -1;
    for (int i = 0; i < count; ++i)
        if (items[i] && std::strcmp(items[i]->name, name) == 0) return i;
    return -1;
}

template <typename T>
T* findByName(T* const* items, int count, const char* name) {
    int index = indexByName(items, count, name);
    return index < 0 ? nullptr : items[index];
}
}  // namespace

void spSkeletonData_destroy(spSkeletonData* data) {
    // A null pointer is accepted. `defaultSkin` is not freed on its own: it points at one of the
    // entries in `skins`, so it goes with that list.
    if (!data) return;
    destroyList(data->bones, data->bonesCount, spBoneData_destroy);
    destroyList(data->slots, data->slotsCount, spSlotData_destroy);
    destroyList(data->skins, data->skinsCount, spSkin_destroy);
    destroyList(data->events, data->eventsCount, spEventData_destroy);
    destroyList(data->animations, data->animationsCount, spAnimation_destroy);
    destroyList(data->ikConstraints, data->ikConstraintsCount, spIkConstraintData_destroy);
    spFree(data->version);
    spFree(data->hash);
    spFree(data);
}

// `data` must not be null; it is dereferenced directly. Each lookup costs time in proportion to
// the list length.
spBoneData* spSkeletonData_lookupBone(const spSkeletonData* data, const char* name) {
    return findByName(data->bones, data->bonesCount, name);
}
int spSkeletonData_lookupBoneIndex(const spSkeletonData* data, const char* name) {
    return indexByName(data->bones, data->bonesCount, name);
}
spSlotData* spSkeletonData_lookupSlot(const spSkeletonData* data, const char* name) {
    return findByName(data->slots, data->slotsCount, name);
}
int spSkeletonData_lookupSlotIndex(const spSkeletonData* data, const char* name) {
    return indexByName(data->slots, data->slotsCount, name);
}
spSkin* spSkeletonData_lookupSkin(const spSkeletonData* data, const char* name) {
    return findByName(data->skins, data->skinsCount, name);
}
spEventData* spSkeletonData_lookupEvent(const spSkeletonData* data, const char* name) {
    return findByName(data->events, data->eventsCount, name);
}
spAnimation* spSkeletonData_lookupAnimation(const spSkeletonData* data, const char* name) {
    return findByName(data->animations, data->animationsCount, name);
}
spIkConstraintData* spSkeletonData_lookupIkConstraint(const spSkeletonData* data,
                                                      const char* name) {
    return findByName(data->ikConstraints, data->ikConstraintsCount, name);
}
int spSkeletonData_lookupIkConstraintIndex(const spSkeletonData* data, const char* name) {
    return indexByName(data->ikConstraints, data->ikConstraintsCount, name);
}
