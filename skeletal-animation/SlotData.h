#pragma once

struct spBoneData;

struct spSlotData {
    char* name;
    spBoneData* boneData;
    char* attachmentName;  // the attachment shown in the setup pose, or null
    float r, g, b, a;
    int additive;
};

spSlotData* spSlotData_new(const char* name, spBoneData* boneData);
void spSlotData_destroy(spSlotData* data);
// Frees the old name and stores a copy (null clears it). 0 when out of memory (the old name is then
// gone too).
int spSlotData_setAttachmentName(spSlotData* data, const char* name);
