/*
 * Keeps a slot's colour, current attachment and deform buffer, and puts the slot back to its setup
 * pose. Attaching goes through spSlot_attach, which stamps the skeleton's time and drops the
 * deform count.
 */
#include "skeletal-animation/Slot.h"

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/Skeleton.h"
#include "skeletal-animation/SkeletonData.h"
#include "skeletal-animation/SlotData.h"
#include "skeletal-animation/extension.h"

spSlot* spSlot_new(spSlotData* data, spBone* bone) {
    spSlot* slot = SP_NEW(spSlot);
    if (!slot) return nullptr;
    slot->data = data;
    slot->bone = bone;
    // A skeleton makes its slots in the order of its data: this one goes next.
    spSlot_resetToSetupPoseAt(slot, bone ? bone->skeleton->slotsCount : -1);
    return slot;
}

void spSlot_destroy(spSlot* slot) {
    if (!slot) return;
    // Only the deform buffer is the slot's; the attachment belongs to a skin.
    spFree(slot->deform);
    spFree(slot);
}

void spSlot_attach(spSlot* slot, spAttachment* attachment) {
    slot->attachment = attachment;
    slot->attachmentTime = slot->bone->skeleton->time;
    slot->deformCount = 0;
}

void spSlot_resetToSetupPose(spSlot* slot) { spSlot_resetToSetupPoseAt(slot, -1); }

void spSlot_resetToSetupPoseAt(spSlot* slot, int slotIndex) {
    const spSlotData* data = slot->data;
    slot->r = data->r, slot->g = data->g, slot->b = data->b, slot->a = data->a;
    spAttachment* attachment = nullptr;
    if (data->attachmentName) {
        const spSkeleton* skeleton = slot->bone->skeleton;
        const spSkeletonData* skeletonData = skeleton->data;
        // The hint is checked against the data before use; example: hint 4 with slots[4] == data
        // skips the search, hint -1 searches from 0.
        int index = slotIndex >= 0 && slotIndex < skeletonData->slotsCount &&
                            skeletonData->slots[slotIndex] == data
                        ? slotIndex
                        : -1;
        for (int i = 0; index < 0 && i < skeletonData->slotsCount; ++i)
            if (skeletonData->slots[i] == data) index = i;
        // Slot data found nowhere in the skeleton data leaves the attachment null.
        if (index >= 0) attachment = spSkeleton_attachmentAt(skeleton, index, data->attachmentName);
    }
    spSlot_attach(slot, attachment);
}
