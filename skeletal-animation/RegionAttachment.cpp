/*
 * Builds a four-cornered region attachment. The corners are placed once in bone space from the
 * attachment's size, scale, rotation and its trimmed atlas rect, and are paired with texture
 * coordinates in the same corner order. On each draw they are moved into world space through the
 * bone. updateOffset must run again after any of its inputs change.
 */
#include "skeletal-animation/RegionAttachment.h"

#include <cmath>

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/extension.h"

namespace {
// Frees the path this type adds, then hands the rest to the shared attachment release.
void destroyRegion(spAttachment* attachment) {
    spFree(((spRegionAttachment*)attachment)->path);
    spAttachment_free(attachment);
}
const spAttachmentOps kRegionOps = {destroyRegion};
}  // namespace

spRegionAttachment* spRegionAttachment_new(const char* name) {
    auto* self = (spRegionAttachment*)spAttachment_create(sizeof(spRegionAttachment), name,
                                                          SP_ATTACHMENT_REGION, &kRegionOps);
    if (!self) return nullptr;
    self->scaleX = self->scaleY = 1;
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2,
                               int rotate) {
    float* uvs = self->uvs;
    // The corner order matches updateOffset: (x, y), (x, y2), (x2, y2), (x2, y). The rotated case
    // shifts every pair one corner along, a quarter turn of the texture.
    if (rotate) {
        uvs[0] = u2, uvs[1] = v2, uvs[2] = u, uvs[3] = v2, uvs[4] = u, uvs[5] = v, uvs[6] = u2,
        uvs[7] = v;
    } else {
        uvs[0] = u, uvs[1] = v2, uvs[2] = u, uvs[3] = v, uvs[4] = u2, uvs[5] = v, uvs[6] = u2,
        uvs[7] = v2;
    }
}

void spRegionAttachment_updateOffset(spRegionAttachment* self) {
    // The original sizes must be nonzero. Example: width 64, original width 64, offset 8, region
    // width 48 and scale 1 give a region scale of 1, and x runs from -32 + 8 = -24 to -24 + 48 =
    // 24, so the trimmed pixels stay outside the quad.
    float regionScaleX = self->width / self->regionOriginalWidth * self->scaleX;
    float regionScaleY = self->height / self->regionOriginalHeight * self->scaleY;
    float localX = -self->width * 0.5f * self->scaleX + self->regionOffsetX * regionScaleX;
    float localY = -self->height * 0.5f * self->scaleY + self->regionOffsetY * regionScaleY;
    float localX2 = localX + self->regionWidth * regionScaleX;
    float localY2 = localY + self->regionHeight * regionScaleY;
    // This converts degrees to radians. Each corner is rotated about the attachment origin and
    // then moved by x, y.
    float radians = self->rotation * 0.017453292f;
    float c = std::cos(radians), s = std::sin(radians);
    const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 8; i += 2) {
        float lx = corners[i], ly = corners[i + 1];
        self->offset[i] = c * lx - s * ly + self->x;
        self->offset[i + 1] = c * ly + s * lx + self->y;
    }
}

void spRegionAttachment_worldVertices(const spRegionAttachment* self, const spBone* bone,
                                      float* out) {
    // out receives 8 floats: the four corners in the same order.
    spBone_transformPoints(bone, self->offset, 8, out);
}
