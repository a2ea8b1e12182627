/*
 * Builds bounding-box attachments on the shared attachment constructor by passing their size, kind
 * and an operations table. The table's destroy hook frees the vertex array before the common
 * attachment storage.
 */
#include "skeletal-animation/BoundingBoxAttachment.h"

#include "skeletal-animation/Bone.h"
#include "skeletal-animation/extension.h"

namespace {
void destroyBoundingBox(spAttachment* attachment) {
    spFree(((spBoundingBoxAttachment*)attachment)->vertices);
    spAttachment_free(attachment);
}
const spAttachmentOps kBoundingBoxOps = {destroyBoundingBox};
}  // namespace

spBoundingBoxAttachment* spBoundingBoxAttachment_new(const char* name) {
    return (spBoundingBoxAttachment*)spAttachment_create(
        sizeof(spBoundingBoxAttachment), name, SP_ATTACHMENT_BOUNDING_BOX, &kBoundingBoxOps);
}

void spBoundingBoxAttachment_worldVertices(const spBoundingBoxAttachment* self, const spBone* bone,
                                           float* out) {
    // out must have room for verticesCount floats, because each x, y pair is written after passing
    // through the bone's world matrix.
    spBone_transformPoints(bone, self->vertices, self->verticesCount, out);
}
