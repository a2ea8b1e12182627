/*
 * Builds mesh attachments on the shared attachment constructor with white, opaque color, and frees
 * each owned array through the destroy hook. It maps region-relative UVs into an atlas rectangle
 * and places vertices in world space through the slot's bone.
 */
#include "skeletal-animation/MeshAttachment.h"

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/Slot.h"
#include "skeletal-animation/extension.h"

namespace {
void destroyMesh(spAttachment* attachment) {
    auto* self = (spMeshAttachment*)attachment;
    spFree(self->path);
    spFree(self->vertices);
    spFree(self->regionUVs);
    spFree(self->uvs);
    spFree(self->triangles);
    spFree(self->edges);
    spAttachment_free(attachment);
}
const spAttachmentOps kMeshOps = {destroyMesh};
}  // namespace

// Maps each u, v pair from 0..1 region space into the region's rectangle, and a rotated region
// swaps the axes and flips one. For example, with u 0.5..0.75 and v 0..0.5, the pair (0.2, 0.4)
// gives (0.55, 0.2), or (0.6, 0.4) when rotated. The caller owns the returned array.
float* spMapRegionUVs(const float* regionUVs, int count, float u, float v, float u2, float v2,
                      int rotate) {
    float* uvs = SP_NEW_ARRAY(float, count);
    if (!uvs) return nullptr;
    float width = u2 - u, height = v2 - v;
    for (int i = 0; i + 1 < count; i += 2) {
        float rx = regionUVs[i], ry = regionUVs[i + 1];
        if (rotate) {
            uvs[i] = u + ry * width;
            uvs[i + 1] = v + height - rx * height;
        } else {
            uvs[i] = u + rx * width;
            uvs[i + 1] = v + ry * height;
        }
    }
    return uvs;
}

spMeshAttachment* spMeshAttachment_new(const char* name) {
    auto* self = (spMeshAttachment*)spAttachment_create(sizeof(spMeshAttachment), name,
                                                        SP_ATTACHMENT_MESH, &kMeshOps);
    if (!self) return nullptr;
    self->r = self->g = self->b = self->a = 1;
    return self;
}

int spMeshAttachment_updateUVs(spMeshAttachment* self) {
    // The old array is freed first, so on allocation failure uvs stays null and 0 is returned.
    spFree(self->uvs);
    self->uvs = spMapRegionUVs(self->regionUVs, self->verticesCount, self->regionU, self->regionV,
                               self->regionU2, self->regionV2, self->regionRotate);
    return self->uvs != nullptr;
}

void spMeshAttachment_worldVertices(const spMeshAttachment* self, const spSlot* slot, float* out) {
    // Deform values are used only when their count matches the mesh's. A deform of any other
    // length, including an empty one, falls back to the setup vertices.
    const float* source = slot->deformCount == self->verticesCount ? slot->deform : self->vertices;
    spBone_transformPoints(slot->bone, source, self->verticesCount, out);
}
