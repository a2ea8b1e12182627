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
    spSlot_resetToSetupPose(slot);
    return slot;
}

void spSlot_destroy(spSlot* slot) {
    if (!slot) return;
    spFree(slot->deform);
    spFree(slot);
}

void spSlot_attach(spSlot* slot, spAttachment* attachment) {
    slot->attachment = attachment;
    slot->attachmentTime = slot->bone->skeleton->time;
    slot->deformCount = 0;
}

void spSlot_resetToSetupPose(spSlot* slot) {
    const spSlotData* data = slot->data;
    slot->r = data->r, slot->g = data->g, slot->b = data->b, slot->a = data->a;
    spAttachment* attachment = nullptr;
    if (data->attachmentName) {
        const spSkeleton* skeleton = slot->bone->skeleton;
        const spSkeletonData* skeletonData = skeleton->data;
        for (int i = 0; i < skeletonData->slotsCount; ++i) {
            if (skeletonData->slots[i] == data) {
                attachment = spSkeleton_attachmentAt(skeleton, i, data->attachmentName);
                break;
            }
        }
    }
    spSlot_attach(slot, attachment);
}
