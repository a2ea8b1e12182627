/*
 * Declares the bounding-box attachment, a polygon of local vertex pairs that a bone places in
 * world space.
 */
#pragma once

#include "skeletal-animation/Attachment.h"

struct spBone;

struct spBoundingBoxAttachment {
    // This field must come first, so the record can be cast to and from spAttachment.
    spAttachment super;
    int verticesCount;  // floats, two per vertex
    float* vertices;
};

spBoundingBoxAttachment* spBoundingBoxAttachment_new(const char* name);
void spBoundingBoxAttachment_worldVertices(const spBoundingBoxAttachment* self, const spBone* bone,
                                           float* out);
