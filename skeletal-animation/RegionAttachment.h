#pragma once

#include "skeletal-animation/Attachment.h"

struct spBone;

struct spRegionAttachment {
    spAttachment super;
    char* path;
    float x, y, scaleX, scaleY, rotation, width, height;
    float r, g, b, a;
    void* rendererObject;  // the atlas rect it draws
    int regionOffsetX, regionOffsetY;
    int regionWidth, regionHeight;
    int regionOriginalWidth, regionOriginalHeight;
    float offset[8];  // the four corners in bone space
    float uvs[8];
};

spRegionAttachment* spRegionAttachment_new(const char* name);
// Corner texture coordinates from an atlas rect's u, v, u2, v2 and rotate flag.
void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2,
                               int rotate);
// The corner offsets from x, y, scale, rotation, size and the region values.
void spRegionAttachment_updateOffset(spRegionAttachment* self);
void spRegionAttachment_worldVertices(const spRegionAttachment* self, const spBone* bone,
                                      float* out);
