#include "skeletal-animation/IkConstraintData.h"

#include "skeletal-animation/extension.h"

spIkConstraintData* spIkConstraintData_new(const char* name) {
    spIkConstraintData* data = SP_NEW_NAMED(spIkConstraintData, name);
    if (!data) return nullptr;
    data->bendDirection = 1;
    data->mix = 1;
    return data;
}

void spIkConstraintData_destroy(spIkConstraintData* data) {
    if (!data) return;
    spFree(data->bones);
    spFree(data->name);
    spFree(data);
}
