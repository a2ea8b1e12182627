/*
 * Builds a posed instance from setup data: one bone, slot and IK constraint object per data entry,
 * with parents and slot bones resolved by their position in the data. The bones are sorted into
 * cache groups so world transforms are computed in passes, with each IK constraint solved between
 * two of them. Name lookups scan linearly and return the first match, and the reset functions copy
 * setup values back. Attachments resolve through the active skin first, then the data's default
 * skin. The cache is built in spSkeleton_new, and computeWorldTransforms walks only the cache.
 */
#include "skeletal-animation/Skeleton.h"

#include <cstring>

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/BoneData.h"
#include "skeletal-animation/HashIndex.h"
#include "skeletal-animation/IkConstraint.h"
#include "skeletal-animation/IkConstraintData.h"
#include "skeletal-animation/SkeletonData.h"
#include "skeletal-animation/Skin.h"
#include "skeletal-animation/Slot.h"
#include "skeletal-animation/SlotData.h"
#include "skeletal-animation/extension.h"

namespace {
void freeCache(spSkeleton* skeleton) {
    // Handles a partly built cache: entries are freed only when the outer array exists, and the
    // fields are cleared so a second call does nothing.
    if (skeleton->boneCache)
        for (int i = 0; i < skeleton->boneCacheCount; ++i) spFree(skeleton->boneCache[i]);
    spFree(skeleton->boneCache);
    spFree(skeleton->boneCacheCounts);
    skeleton->boneCache = nullptr;
    skeleton->boneCacheCounts = nullptr;
    skeleton->boneCacheCount = 0;
}

// Positions of the entries of a list of pointers, first occurrence first.
class PointerIndex {
public:
    // Maps each pointer to its position in items. The same items array must be passed to find and
    // must stay alive, since lookups compare against items[index].
    template <typename T>
    bool build(T* const* items, int count) {
        if (!table_.reserve(count)) return false;
        for (int i = 0; i < count; ++i)
            if (!table_.put(sp_index::hashPointer(items[i]), i, same(items, items[i]), true))
                return false;
        return true;
    }

    template <typename T>
    int find(T* const* items, const void* item) const {
        // Callers treat a negative result as absent.
        return table_.find(sp_index::hashPointer(item), same(items, item));
    }

private:
    template <typename T>
    static auto same(T* const* items, const void* item) {
        return [=](int index) { return items[index] == item; };
    }

    sp_index::HashIndex<int, -1> table_;
};

// Gives each bone its cache group: 0 for none, else k + 1 for the first constraint k (in order)
// whose chain, walked from its last bone up through the parents to its first, holds the bone or,
// failing that, its nearest ancestor that one holds: the bone is transformed before and after that
// constraint is solved (groups k and k + 1). False when out of memory.
bool assignCacheGroups(const spSkeleton* skeleton, int* group) {
    const int bonesCount = skeleton->bonesCount;
    // -1 marks a group not yet known. With no constraints, every bone is in group 0 and the walk
    // is skipped.
    for (int b = 0; b < bonesCount; ++b) group[b] = skeleton->ikConstraintsCount ? -1 : 0;
    if (!skeleton->ikConstraintsCount) return true;
    PointerIndex bones;
    int* path = SP_NEW_ARRAY(int, bonesCount);
    bool ok = path && bones.build(skeleton->bones, bonesCount);
    // Example: bones root(0) > a(1) > b(2) > c(3), plus d(4) under root, and one constraint on a
    // and b. The walk from b up to a gives both group 1. The second pass then gives c group 1
    // through b, and gives root and d group 0.
    for (int k = skeleton->ikConstraintsCount - 1; ok && k >= 0; --k) {  // the first k wins
        const spIkConstraint* constraint = skeleton->ikConstraints[k];
        // A constraint with no bones marks nothing, so the bones are left to inherit from their
        // ancestors.
        if (constraint->bonesCount == 0) continue;
        const spBone* first = constraint->bones[0];
        for (const spBone* bone = constraint->bones[constraint->bonesCount - 1]; bone;
             bone = bone->parent) {
            int index = bones.find(skeleton->bones, bone);
            if (index >= 0) group[index] = k + 1;
            // The walk stops at the chain's first bone; if that bone is never met, it goes on up
            // to the root.
            if (bone == first) break;
        }
    }
    // found stays 0 when the root is reached without a known group, so such bones join group 0
    // only.
    for (int b = 0; ok && b < bonesCount; ++b) {
        // Walks up to the first bone whose group is known, then gives that group to the bones
        // passed on the way.
        int steps = 0, found = 0;
        for (int index = b; index >= 0;) {
            if (group[index] >= 0) {
                found = group[index];
                break;
            }
            path[steps++] = index;
            const spBone* parent = skeleton->bones[index]->parent;
            // A parent missing from the bone list ends the walk just as the root does.
            index = parent ? bones.find(skeleton->bones, parent) : -1;
            if (steps == bonesCount) break;  // a parent loop; not made by spSkeleton_new
        }
        while (steps) group[path[--steps]] = found;
    }
    spFree(path);
    return ok;
}

int build(spSkeleton* self, spSkeletonData* data) {
    self->bones = SP_NEW_ARRAY(spBone*, data->bonesCount);
    self->slots = SP_NEW_ARRAY(spSlot*, data->slotsCount);
    self->drawOrder = SP_NEW_ARRAY(spSlot*, data->slotsCount);
    self->ikConstraints = SP_NEW_ARRAY(spIkConstraint*, data->ikConstraintsCount);
    // The counts are raised after each object is made, so spSkeleton_destroy on failure frees only
    // what exists.
    if (!self->bones || !self->slots || !self->drawOrder || !self->ikConstraints) return 0;
    PointerIndex boneData;
    if (!boneData.build(data->bones, data->bonesCount)) return 0;
    for (int i = 0; i < data->bonesCount; ++i) {
        const spBoneData* parentData = data->bones[i]->parent;
        int parentIndex = parentData ? boneData.find(data->bones, parentData) : -1;
        // A parent is used only when it comes earlier in the list; otherwise the bone becomes a
        // root. This keeps parents before children, which the cache order relies on, and rules out
        // parent loops.
        spBone* parent = parentIndex >= 0 && parentIndex < i ? self->bones[parentIndex] : nullptr;
        self->bones[i] = spBone_new(data->bones[i], self, parent);
        if (!self->bones[i]) return 0;
        self->bonesCount = i + 1;
    }
    self->root = self->bonesCount ? self->bones[0] : nullptr;
    for (int i = 0; i < data->slotsCount; ++i) {
        // A slot whose bone data is not among the bones fails the whole build.
        int boneIndex = boneData.find(data->bones, data->slots[i]->boneData);
        if (boneIndex < 0) return 0;
        self->slots[i] = spSlot_new(data->slots[i], self->bones[boneIndex]);
        if (!self->slots[i]) return 0;
        // The draw order starts as the setup slot order.
        self->drawOrder[i] = self->slots[i];
        self->slotsCount = i + 1;
    }
    for (int i = 0; i < data->ikConstraintsCount; ++i) {
        self->ikConstraints[i] = spIkConstraint_new(data->ikConstraints[i], self);
        if (!self->ikConstraints[i]) return 0;
        self->ikConstraintsCount = i + 1;
    }
    // The cache is built last, once every bone and constraint exists.
    return spSkeleton_rebuildIkCache(self);
}
}  // namespace

spSkeleton* spSkeleton_new(spSkeletonData* data) {
    spSkeleton* self = SP_NEW(spSkeleton);
    if (!self) return nullptr;
    self->data = data;
    self->r = self->g = self->b = self->a = 1;
    // build leaves the counts matching what it made, so destroy frees a partial skeleton.
    if (!build(self, data)) {
        spSkeleton_destroy(self);
        return nullptr;
    }
    return self;
}

void spSkeleton_destroy(spSkeleton* skeleton) {
    // Null is accepted.
    if (!skeleton) return;
    freeCache(skeleton);
    for (int i = 0; i < skeleton->bonesCount; ++i) spBone_destroy(skeleton->bones[i]);
    spFree(skeleton->bones);
    for (int i = 0; i < skeleton->slotsCount; ++i) spSlot_destroy(skeleton->slots[i]);
    spFree(skeleton->slots);
    for (int i = 0; i < skeleton->ikConstraintsCount; ++i)
        spIkConstraint_destroy(skeleton->ikConstraints[i]);
    spFree(skeleton->ikConstraints);
    spFree(skeleton->drawOrder);
    spFree(skeleton);
}

spBone* spSkeleton_lookupBone(const spSkeleton* skeleton, const char* name) {
    int index = spSkeleton_lookupBoneIndex(skeleton, name);
    return index < 0 ? nullptr : skeleton->bones[index];
}

int spSkeleton_lookupBoneIndex(const spSkeleton* skeleton, const char* name) {
    // A null name gives -1 without scanning.
    for (int i = 0; name && i < skeleton->bonesCount; ++i)
        if (std::strcmp(skeleton->bones[i]->data->name, name) == 0) return i;
    return -1;
}

spSlot* spSkeleton_lookupSlot(const spSkeleton* skeleton, const char* name) {
    int index = spSkeleton_lookupSlotIndex(skeleton, name);
    return index < 0 ? nullptr : skeleton->slots[index];
}

int spSkeleton_lookupSlotIndex(const spSkeleton* skeleton, const char* name) {
    for (int i = 0; name && i < skeleton->slotsCount; ++i)
        if (std::strcmp(skeleton->slots[i]->data->name, name) == 0) return i;
    return -1;
}

spIkConstraint* spSkeleton_lookupIkConstraint(const spSkeleton* skeleton, const char* name) {
    for (int i = 0; name && i < skeleton->ikConstraintsCount; ++i)
        if (std::strcmp(skeleton->ikConstraints[i]->data->name, name) == 0)
            return skeleton->ikConstraints[i];
    return nullptr;
}

void spSkeleton_resetBones(spSkeleton* skeleton) {
    // Constraints also get back their setup bend direction and mix.
    for (int i = 0; i < skeleton->bonesCount; ++i) spBone_resetToSetupPose(skeleton->bones[i]);
    for (int i = 0; i < skeleton->ikConstraintsCount; ++i) {
        spIkConstraint* constraint = skeleton->ikConstraints[i];
        constraint->bendDirection = constraint->data->bendDirection;
        constraint->mix = constraint->data->mix;
    }
}

void spSkeleton_resetSlots(spSkeleton* skeleton) {
    for (int i = 0; i < skeleton->slotsCount; ++i) {
        // The draw order returns to setup order, and each slot is reset with its own index.
        skeleton->drawOrder[i] = skeleton->slots[i];
        spSlot_resetToSetupPoseAt(skeleton->slots[i], i);
    }
}

void spSkeleton_resetToSetupPose(spSkeleton* skeleton) {
    spSkeleton_resetBones(skeleton);
    spSkeleton_resetSlots(skeleton);
}

void spSkeleton_applySkin(spSkeleton* skeleton, spSkin* skin) {
    // A null skin only clears the field; the current attachments stay.
    if (skin) {
        // With a previous skin, spSkin_attachTo is given the old skin to switch from.
        if (skeleton->skin) {
            spSkin_attachTo(skin, skeleton, skeleton->skin);
        } else {
            for (int i = 0; i < skeleton->slotsCount; ++i) {
                spSlot* slot = skeleton->slots[i];
                // With no previous skin, only slots with a setup attachment name are looked up. A
                // slot the new skin has no entry for keeps what it has.
                if (!slot->data->attachmentName) continue;
                if (spAttachment* attachment = spSkin_lookup(skin, i, slot->data->attachmentName))
                    spSlot_attach(slot, attachment);
            }
        }
    }
    skeleton->skin = skin;
}

int spSkeleton_applySkinNamed(spSkeleton* skeleton, const char* name) {
    // A null name clears the skin and succeeds. An unknown name returns 0 and leaves the skin as
    // it was.
    if (!name) {
        spSkeleton_applySkin(skeleton, nullptr);
        return 1;
    }
    spSkin* skin = spSkeletonData_lookupSkin(skeleton->data, name);
    if (!skin) return 0;
    spSkeleton_applySkin(skeleton, skin);
    return 1;
}

spAttachment* spSkeleton_attachmentAt(const spSkeleton* skeleton, int slotIndex, const char* name) {
    // A negative index, as from a failed slot lookup, gives null, so attachmentFor can pass that
    // lookup straight in.
    if (slotIndex < 0 || !name) return nullptr;
    if (skeleton->skin)
        if (spAttachment* attachment = spSkin_lookup(skeleton->skin, slotIndex, name))
            return attachment;
    if (skeleton->data->defaultSkin)
        return spSkin_lookup(skeleton->data->defaultSkin, slotIndex, name);
    return nullptr;
}

spAttachment* spSkeleton_attachmentFor(const spSkeleton* skeleton, const char* slotName,
                                       const char* name) {
    return spSkeleton_attachmentAt(skeleton, spSkeleton_lookupSlotIndex(skeleton, slotName), name);
}

int spSkeleton_attach(spSkeleton* skeleton, const char* slotName, const char* attachmentName) {
    int index = spSkeleton_lookupSlotIndex(skeleton, slotName);
    if (index < 0) return 0;
    spSlot* slot = skeleton->slots[index];
    // A null name empties the slot. A name found in neither skin returns 0 and leaves the slot
    // unchanged.
    if (!attachmentName) {
        spSlot_attach(slot, nullptr);
        return 1;
    }
    spAttachment* attachment = spSkeleton_attachmentAt(skeleton, index, attachmentName);
    if (!attachment) return 0;
    spSlot_attach(slot, attachment);
    return 1;
}

void spSkeleton_addTime(spSkeleton* skeleton, float delta) { skeleton->time += delta; }

int spSkeleton_rebuildIkCache(spSkeleton* skeleton) {
    // There is one group more than there are constraints: group i is transformed before constraint
    // i is solved, and the last group is transformed after the last solve.
    const int groups = skeleton->ikConstraintsCount + 1, bonesCount = skeleton->bonesCount;
    // At least one element is asked for, so no zero-sized block is requested.
    int* group = SP_NEW_ARRAY(int, bonesCount > 0 ? bonesCount : 1);
    int* counts = SP_NEW_ARRAY(int, groups);
    spBone*** cache = SP_NEW_ARRAY(spBone**, groups);
    bool ok = group && counts && cache && assignCacheGroups(skeleton, group);
    // Each group is sized to its bones: a skeleton may have many bones and many constraints.
    for (int b = 0; ok && b < bonesCount; ++b) {
        // A bone of group g > 0 is counted in groups g - 1 and g, so it is transformed both before
        // and after constraint g - 1 is solved. In the example above, group 0 holds root, a, b, c
        // and d, and group 1 holds a, b and c.
        if (group[b] > 0) ++counts[group[b] - 1];
        ++counts[group[b]];
    }
    for (int i = 0; ok && i < groups; ++i) {
        ok = (cache[i] = SP_NEW_ARRAY(spBone*, counts[i] > 0 ? counts[i] : 1)) != nullptr;
        // counts is reset so it can be reused as the fill cursor; after filling, it equals the
        // group sizes again.
        counts[i] = 0;
    }
    // Bones are added in list order, so within a group parents come before children.
    for (int b = 0; ok && b < bonesCount; ++b) {
        spBone* bone = skeleton->bones[b];
        if (group[b] > 0) cache[group[b] - 1][counts[group[b] - 1]++] = bone;
        cache[group[b]][counts[group[b]]++] = bone;
    }
    spFree(group);
    // On failure the new arrays are freed and the old cache stays in place.
    if (!ok) {
        for (int i = 0; cache && i < groups; ++i) spFree(cache[i]);
        spFree(cache);
        spFree(counts);
        return 0;
    }
    // The new cache is committed only now, after every allocation has worked.
    freeCache(skeleton);
    skeleton->boneCacheCount = groups;
    skeleton->boneCacheCounts = counts;
    skeleton->boneCache = cache;
    return 1;
}

void spSkeleton_computeWorldTransforms(spSkeleton* skeleton) {
    // The applied rotation restarts from the posed rotation on each call, before any constraint is
    // solved.
    for (int i = 0; i < skeleton->bonesCount; ++i)
        skeleton->bones[i]->appliedRotation = skeleton->bones[i]->rotation;
    for (int group = 0; group < skeleton->boneCacheCount; ++group) {
        spBone** bones = skeleton->boneCache[group];
        for (int i = 0; i < skeleton->boneCacheCounts[group]; ++i)
            spBone_computeWorldTransform(bones[i]);
        // No constraint follows the last group. With an empty cache nothing runs.
        if (group == skeleton->boneCacheCount - 1) break;
        spIkConstraint_solve(skeleton->ikConstraints[group]);
    }
}
