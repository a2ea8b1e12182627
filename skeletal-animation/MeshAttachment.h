#pragma once

#include "skeletal-animation/Attachment.h"

struct spSlot;

struct spMeshAttachment {
    spAttachment super;
    char* path;
    int verticesCount;  // floats, two per vertex
    float* vertices;
    int hullLength;
    float* regionUVs;  // same length as vertices
    float* uvs;        // same length as vertices
    int trianglesCount;
    int* triangles;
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

spMeshAttachment* spMeshAttachment_new(const char* name);
// Texture coordinates from the region uvs and the region rect; 0 when out of memory.
int spMeshAttachment_updateUVs(spMeshAttachment* self);
void spMeshAttachment_worldVertices(const spMeshAttachment* self, const spSlot* slot, float* out);

// Maps count 0..1 region coordinates into the rect (u, v, u2, v2, rotate); a new block or null.
float* spMapRegionUVs(const float* regionUVs, int count, float u, float v, float u2, float v2,
                      int rotate);
