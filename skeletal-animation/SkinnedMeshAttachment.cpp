/*
 * Maps the texture coordinates of a mesh whose vertices are blended from several bones, and
 * computes its world vertices from the slot's bones on each call. Its arrays are freed through the
 * ops table handed to spAttachment_create.
 */
#include "skeletal-animation/SkinnedMeshAttachment.h"

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/MeshAttachment.h"
#include "skeletal-animation/Skeleton.h"
#include "skeletal-animation/Slot.h"
#include "skeletal-animation/extension.h"

namespace {
void destroySkinnedMesh(spAttachment* attachment) {
    auto* self = (spSkinnedMeshAttachment*)attachment;
    spFree(self->path);
    spFree(self->bones);
    spFree(self->weights);
    spFree(self->regionUVs);
    spFree(self->uvs);
    spFree(self->triangles);
    spFree(self->edges);
    spAttachment_free(attachment);
}
const spAttachmentOps kSkinnedMeshOps = {destroySkinnedMesh};
}  // namespace

spSkinnedMeshAttachment* spSkinnedMeshAttachment_new(const char* name) {
    auto* self = (spSkinnedMeshAttachment*)spAttachment_create(
        sizeof(spSkinnedMeshAttachment), name, SP_ATTACHMENT_SKINNED_MESH, &kSkinnedMeshOps);
    if (!self) return nullptr;
    // Colour starts opaque white.
    self->r = self->g = self->b = self->a = 1;
    return self;
}

int spSkinnedMeshAttachment_updateUVs(spSkinnedMeshAttachment* self) {
    // The old coordinates are freed first so repeated calls do not pile up; on failure uvs is left
    // null and 0 is returned.
    spFree(self->uvs);
    self->uvs = spMapRegionUVs(self->regionUVs, self->uvsCount, self->regionU, self->regionV,
                               self->regionU2, self->regionV2, self->regionRotate);
    return self->uvs != nullptr;
}

void spSkinnedMeshAttachment_worldVertices(const spSkinnedMeshAttachment* self, const spSlot* slot,
                                           float* out) {
    spBone* const* skeletonBones = slot->bone->skeleton->bones;
    // One deform pair per influence: 9 weight floats (3 influences) need a deformCount of 6.
    const float* deform = slot->deformCount != 0 && slot->deformCount == self->weightsCount / 3 * 2
                              ? slot->deform
                              : nullptr;
    int w = 0, d = 0, o = 0;
    // Example: bones {2, 7, 9, 1, 4} gives vertex 0 from bones 7 and 9 (weights 0..5) and vertex 1
    // from bone 4 (weights 6..8); o stops before uvsCount, so at most uvsCount floats are written.
    for (int b = 0; b < self->bonesCount && o + 1 < self->uvsCount; o += 2) {
        float wx = 0, wy = 0;
        int n = self->bones[b++];
        for (int end = b + n; b < end; ++b, w += 3, d += 2) {
            const spBone* bone = skeletonBones[self->bones[b]];
            float x = self->weights[w], y = self->weights[w + 1], weight = self->weights[w + 2];
            if (deform) x += deform[d], y += deform[d + 1];
            wx += (x * bone->m00 + y * bone->m01 + bone->worldX) * weight;
            wy += (x * bone->m10 + y * bone->m11 + bone->worldY) * weight;
        }
        out[o] = wx;
        out[o + 1] = wy;
    }
}
