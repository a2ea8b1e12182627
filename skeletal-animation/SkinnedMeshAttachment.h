#pragma once

#include "skeletal-animation/Attachment.h"

struct spSlot;

struct spSkinnedMeshAttachment {
    spAttachment super;
    char* path;
    int bonesCount;
    int* bones;  // per vertex: n, then n skeleton bone indices
    int weightsCount;
    float* weights;  // per influence: x, y in that bone's space, weight
    int trianglesCount;
    int* triangles;
    int uvsCount;  // region-uv floats; the vertex count is uvsCount / 2
    float* regionUVs;
    float* uvs;
    int hullLength;
    float r, g, b, a;
    void* rendererObject;
    int regionOffsetX, regionOffsetY, regionWidth, regionHeight, regionOriginalWidth,
        regionOriginalHeight;
    float regionU, regionV, regionU2, regionV2;
    int regionRotate;
    int edgesCount;
    int* edges;
    float width, height;
};

spSkinnedMeshAttachment* spSkinnedMeshAttachment_new(const char* name);
int spSkinnedMeshAttachment_updateUVs(spSkinnedMeshAttachment* self);
// Writes uvsCount floats. The deform pairs of the slot are used when it holds one pair per
// influence.
void spSkinnedMeshAttachment_worldVertices(const spSkinnedMeshAttachment* self, const spSlot* slot,
                                           float* out);
