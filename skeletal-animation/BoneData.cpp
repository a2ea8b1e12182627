/*
 * Allocates bone setup data under a name and frees it again. Destroying null does nothing, and a
 * failed allocation returns null before any field is set.
 */
#include "skeletal-animation/BoneData.h"

#include "skeletal-animation/extension.h"

spBoneData* spBoneData_new(const char* name, spBoneData* parent) {
    spBoneData* data = SP_NEW_NAMED(spBoneData, name);
    if (!data) return nullptr;
    data->parent = parent;
    data->scaleX = 1;
    data->scaleY = 1;
    data->inheritScale = 1;
    data->inheritRotation = 1;
    return data;
}

void spBoneData_destroy(spBoneData* data) {
    if (!data) return;
    spFree(data->name);
    spFree(data);
}
