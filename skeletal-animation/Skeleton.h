#pragma once

struct spSkeletonData;
struct spBone;
struct spSlot;
struct spIkConstraint;
struct spSkin;
struct spAttachment;

// One posed instance of a skeleton's setup data (borrowed, must outlive it).
struct spSkeleton {
    spSkeletonData* data;
    int bonesCount;
    spBone** bones;
    spBone* root;
    int slotsCount;
    spSlot** slots;
    spSlot** drawOrder;
    int ikConstraintsCount;
    spIkConstraint** ikConstraints;
    spSkin* skin;
    float r, g, b, a;
    float time;
    // Bone update cache: group i is transformed, then constraint i is solved, then group i + 1 ...
    int boneCacheCount;
    int* boneCacheCounts;
    spBone*** boneCache;
};

// Null when out of memory.
spSkeleton* spSkeleton_new(spSkeletonData* data);
void spSkeleton_destroy(spSkeleton* skeleton);

spBone* spSkeleton_lookupBone(const spSkeleton* skeleton, const char* name);
int spSkeleton_lookupBoneIndex(const spSkeleton* skeleton, const char* name);
spSlot* spSkeleton_lookupSlot(const spSkeleton* skeleton, const char* name);
int spSkeleton_lookupSlotIndex(const spSkeleton* skeleton, const char* name);
spIkConstraint* spSkeleton_lookupIkConstraint(const spSkeleton* skeleton, const char* name);

void spSkeleton_resetBones(spSkeleton* skeleton);
void spSkeleton_resetSlots(spSkeleton* skeleton);
void spSkeleton_resetToSetupPose(spSkeleton* skeleton);

void spSkeleton_applySkin(spSkeleton* skeleton, spSkin* skin);
int spSkeleton_applySkinNamed(spSkeleton* skeleton, const char* name);
spAttachment* spSkeleton_attachmentAt(const spSkeleton* skeleton, int slotIndex, const char* name);
spAttachment* spSkeleton_attachmentFor(const spSkeleton* skeleton, const char* slotName,
                                       const char* name);
int spSkeleton_attach(spSkeleton* skeleton, const char* slotName, const char* attachmentName);

void spSkeleton_addTime(spSkeleton* skeleton, float delta);
// 0 when out of memory (the old cache is then kept).
int spSkeleton_rebuildIkCache(spSkeleton* skeleton);
void spSkeleton_computeWorldTransforms(spSkeleton* skeleton);
