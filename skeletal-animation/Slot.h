#pragma once

struct spSlotData;
struct spBone;
struct spAttachment;

struct spSlot {
    spSlotData* data;
    spBone* bone;
    float r, g, b, a;
    spAttachment* attachment;  // borrowed from a skin, or null
    int deformCapacity;
    int deformCount;  // 0: no deform
    float* deform;
    float attachmentTime;  // skeleton time when the attachment was last set
};

spSlot* spSlot_new(spSlotData* data, spBone* bone);
void spSlot_destroy(spSlot* slot);
// Stores the attachment, stamps the attachment time and clears the deform count (the buffer is
// kept).
void spSlot_attach(spSlot* slot, spAttachment* attachment);
void spSlot_resetToSetupPose(spSlot* slot);
// The same for a slot whose data is likely at slotIndex in the skeleton data's slot list (it is
// searched for when not): resetting every slot of a skeleton does not search for each.
void spSlot_resetToSetupPoseAt(spSlot* slot, int slotIndex);
