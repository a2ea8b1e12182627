#pragma once

struct spBoneData;

struct spIkConstraintData {
    char* name;
    int bonesCount;
    spBoneData** bones;  // the first is the parent, the last the child
    spBoneData* target;
    int bendDirection;  // +1 or -1
    float mix;
};

spIkConstraintData* spIkConstraintData_new(const char* name);
void spIkConstraintData_destroy(spIkConstraintData* data);
