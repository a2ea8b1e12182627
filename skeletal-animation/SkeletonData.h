#pragma once

struct spBoneData;
struct spSlotData;
struct spSkin;
struct spEventData;
struct spAnimation;
struct spIkConstraintData;

// The shared setup data one skeleton file produces. Lists are sized once when the file is read.
struct spSkeletonData {
    char* version;
    char* hash;
    float width, height;
    int bonesCount;
    spBoneData** bones;  // a parent always precedes its children; index 0 is the root
    int slotsCount;
    spSlotData** slots;  // the setup draw order
    int skinsCount;
    spSkin** skins;
    spSkin* defaultSkin;
    int eventsCount;
    spEventData** events;
    int animationsCount;
    spAnimation** animations;
    int ikConstraintsCount;
    spIkConstraintData** ikConstraints;  // in solving order
};

spSkeletonData* spSkeletonData_new();
void spSkeletonData_destroy(spSkeletonData* data);

spBoneData* spSkeletonData_lookupBone(const spSkeletonData* data, const char* name);
int spSkeletonData_lookupBoneIndex(const spSkeletonData* data, const char* name);
spSlotData* spSkeletonData_lookupSlot(const spSkeletonData* data, const char* name);
int spSkeletonData_lookupSlotIndex(const spSkeletonData* data, const char* name);
spSkin* spSkeletonData_lookupSkin(const spSkeletonData* data, const char* name);
spEventData* spSkeletonData_lookupEvent(const spSkeletonData* data, const char* name);
spAnimation* spSkeletonData_lookupAnimation(const spSkeletonData* data, const char* name);
spIkConstraintData* spSkeletonData_lookupIkConstraint(const spSkeletonData* data, const char* name);
int spSkeletonData_lookupIkConstraintIndex(const spSkeletonData* data, const char* name);
