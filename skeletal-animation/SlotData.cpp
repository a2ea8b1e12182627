/*
 * Creates and frees a slot's setup data, which owns its name and its setup attachment name.
 */
#include "skeletal-animation/SlotData.h"

#include "skeletal-animation/extension.h"

spSlotData* spSlotData_new(const char* name, spBoneData* boneData) {
    spSlotData* data = SP_NEW_NAMED(spSlotData, name);
    if (!data) return nullptr;
    data->boneData = boneData;
    // Colour starts opaque white.
    data->r = data->g = data->b = data->a = 1;
    return data;
}

void spSlotData_destroy(spSlotData* data) {
    if (!data) return;
    spFree(data->name);
    spFree(data->attachmentName);
    spFree(data);
}

int spSlotData_setAttachmentName(spSlotData* data, const char* name) {
    spFree(data->attachmentName);
    data->attachmentName = SP_COPY_TEXT(name);
    // A null name clears and reports success; 0 only when copying a non-null name failed.
    return !name || data->attachmentName;
}
