/*
 * Keeps a table of cross-fade durations keyed by pairs of animations, stored as a list of "from"
 * entries that each hold a list of "to" entries. Lookups walk both lists comparing animation
 * pointers and fall back to the default mix. Stores update an existing pair in place or prepend
 * new entries, and destroy frees both levels.
 */
#include "skeletal-animation/AnimationStateData.h"

#include "skeletal-animation/SkeletonData.h"
#include "skeletal-animation/extension.h"

spAnimationStateData* spAnimationStateData_new(spSkeletonData* skeletonData) {
    spAnimationStateData* self = SP_NEW(spAnimationStateData);
    if (self) self->skeletonData = skeletonData;
    return self;
}

void spAnimationStateData_destroy(spAnimationStateData* self) {
    if (!self) return;
    // Each entry's next pointer is read before the entry is freed, because the freed entry cannot
    // be read afterwards.
    for (spMixFromEntry* from = self->fromEntries; from;) {
        for (spMixToEntry* to = from->toEntries; to;) {
            spMixToEntry* next = to->next;
            spFree(to);
            to = next;
        }
        spMixFromEntry* next = from->next;
        spFree(from);
        from = next;
    }
    spFree(self);
}

namespace {
spMixFromEntry* findFrom(const spAnimationStateData* self, const spAnimation* from) {
    for (spMixFromEntry* entry = self->fromEntries; entry; entry = entry->next)
        if (entry->animation == from) return entry;
    return nullptr;
}

spMixToEntry* findTo(const spMixFromEntry* from, const spAnimation* to) {
    for (spMixToEntry* entry = from->toEntries; entry; entry = entry->next)
        if (entry->animation == to) return entry;
    return nullptr;
}
}  // namespace

float spAnimationStateData_lookupMix(const spAnimationStateData* self, const spAnimation* from,
                                     const spAnimation* to) {
    // A from entry with no matching to entry also falls back to the default, so storing A to B
    // says nothing about B to A.
    if (spMixFromEntry* fromEntry = findFrom(self, from))
        if (spMixToEntry* toEntry = findTo(fromEntry, to)) return toEntry->duration;
    return self->defaultMix;
}

int spAnimationStateData_storeMix(spAnimationStateData* self, spAnimation* from, spAnimation* to,
                                  float duration) {
    // An existing pair keeps its entry and only its duration changes, so storing the same pair
    // twice never makes a duplicate.
    spMixFromEntry* fromEntry = findFrom(self, from);
    if (fromEntry) {
        if (spMixToEntry* toEntry = findTo(fromEntry, to)) {
            toEntry->duration = duration;
            return 1;
        }
    }
    spMixToEntry* toEntry = SP_NEW(spMixToEntry);
    if (!toEntry) return 0;
    toEntry->animation = to;
    toEntry->duration = duration;
    // The to entry is made first. If the from entry then cannot be made, the to entry is freed
    // before anything is linked, which leaves the table unchanged on failure.
    if (!fromEntry) {
        fromEntry = SP_NEW(spMixFromEntry);
        if (!fromEntry) {
            spFree(toEntry);
            return 0;
        }
        fromEntry->animation = from;
        // New from entries go on the front, so a lookup reaches the most recently added from
        // animation first.
        fromEntry->next = self->fromEntries;
        self->fromEntries = fromEntry;
    }
    toEntry->next = fromEntry->toEntries;
    fromEntry->toEntries = toEntry;
    return 1;
}

void spAnimationStateData_storeMixNamed(spAnimationStateData* self, const char* fromName,
                                        const char* toName, float duration) {
    spAnimation* from = spSkeletonData_lookupAnimation(self->skeletonData, fromName);
    spAnimation* to = spSkeletonData_lookupAnimation(self->skeletonData, toName);
    // Unknown names leave the table as it was, and an out-of-memory result from storeMix is
    // dropped.
    if (from && to) spAnimationStateData_storeMix(self, from, to, duration);
}
