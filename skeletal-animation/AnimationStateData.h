#pragma once

struct spAnimation;
struct spSkeletonData;

struct spMixToEntry {
    spAnimation* animation;
    float duration;
    spMixToEntry* next;
};

struct spMixFromEntry {
    spAnimation* animation;
    spMixToEntry* toEntries;
    spMixFromEntry* next;
};

// The mix table: cross-fade durations between pairs of animations.
struct spAnimationStateData {
    spSkeletonData* skeletonData;  // not owned
    float defaultMix;
    spMixFromEntry* fromEntries;
};

spAnimationStateData* spAnimationStateData_new(spSkeletonData* skeletonData);
void spAnimationStateData_destroy(spAnimationStateData* self);
// The stored duration of the pair, else the default mix. Animations are compared by identity.
float spAnimationStateData_lookupMix(const spAnimationStateData* self, const spAnimation* from,
                                     const spAnimation* to);
// 0 when out of memory (nothing is changed then).
int spAnimationStateData_storeMix(spAnimationStateData* self, spAnimation* from, spAnimation* to,
                                  float duration);
// Stores nothing when either name is unknown.
void spAnimationStateData_storeMixNamed(spAnimationStateData* self, const char* fromName,
                                        const char* toName, float duration);
