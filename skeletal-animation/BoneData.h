#pragma once

struct spBoneData {
    char* name;
    spBoneData* parent;  // null for the root
    float length;
    float x, y;
    float rotation;
    float scaleX, scaleY;
    int inheritScale, inheritRotation;
};

// Copies the name and sets the defaults (scales 1, both inherit flags 1); null when out of memory.
spBoneData* spBoneData_new(const char* name, spBoneData* parent);
void spBoneData_destroy(spBoneData* data);
