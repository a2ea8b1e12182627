/*
 * Holds one bone's local pose and derives its world transform from its parent's.
 * computeWorldTransform has to run on a parent before its children, because it reads the parent's
 * world position, scale, rotation and matrix. toWorld, toLocal and transformPoints then map points
 * through the stored matrix.
 */
#include "skeletal-animation/Bone.h"

#include <cmath>

#include "skeletal-animation/BoneData.h"
#include "skeletal-animation/extension.h"

// Factors that convert degrees to radians and radians to degrees.
const float SP_DEG_RAD = 0.017453292f;
const float SP_RAD_DEG = 57.2957763671875f;

spBone* spBone_new(spBoneData* data, spSkeleton* skeleton, spBone* parent) {
    spBone* bone = SP_NEW(spBone);
    if (!bone) return nullptr;
    bone->data = data;
    bone->skeleton = skeleton;
    bone->parent = parent;
    spBone_resetToSetupPose(bone);
    return bone;
}

void spBone_destroy(spBone* bone) { spFree(bone); }

void spBone_resetToSetupPose(spBone* bone) {
    const spBoneData* data = bone->data;
    bone->x = data->x;
    bone->y = data->y;
    bone->rotation = data->rotation;
    // The world transform reads appliedRotation rather than rotation, so both start at the setup
    // value.
    bone->appliedRotation = data->rotation;
    bone->scaleX = data->scaleX;
    bone->scaleY = data->scaleY;
}

void spBone_computeWorldTransform(spBone* bone) {
    const spBone* parent = bone->parent;
    if (parent) {
        // The local position passes through the parent's matrix, so the parent's scale and
        // rotation move the child's origin.
        bone->worldX = parent->m00 * bone->x + parent->m01 * bone->y + parent->worldX;
        bone->worldY = parent->m10 * bone->x + parent->m11 * bone->y + parent->worldY;
        if (bone->data->inheritScale) {
            bone->worldScaleX = parent->worldScaleX * bone->scaleX;
            bone->worldScaleY = parent->worldScaleY * bone->scaleY;
        } else {
            bone->worldScaleX = bone->scaleX;
            bone->worldScaleY = bone->scaleY;
        }
        bone->worldRotation = bone->data->inheritRotation
                                  ? parent->worldRotation + bone->appliedRotation
                                  : bone->appliedRotation;
    } else {
        bone->worldX = bone->x;
        bone->worldY = bone->y;
        bone->worldScaleX = bone->scaleX;
        bone->worldScaleY = bone->scaleY;
        bone->worldRotation = bone->appliedRotation;
    }
    // For worldRotation 90 and world scale (2, 1), c is about 0 and s is 1, giving m00 0, m01 -1,
    // m10 2 and m11 0. The local point (1, 0) then lands 2 above worldX, worldY.
    float radians = bone->worldRotation * SP_DEG_RAD;
    float c = std::cos(radians), s = std::sin(radians);
    bone->m00 = c * bone->worldScaleX;
    bone->m01 = -s * bone->worldScaleY;
    bone->m10 = s * bone->worldScaleX;
    bone->m11 = c * bone->worldScaleY;
}

// The point goes through the same matrix and offset that place child bones.
void spBone_toWorld(const spBone* bone, float x, float y, float* worldX, float* worldY) {
    *worldX = bone->m00 * x + bone->m01 * y + bone->worldX;
    *worldY = bone->m10 * x + bone->m11 * y + bone->worldY;
}

// The exact inverse of the world matrix. (A form with m00 and m11 in each other's places agrees
// with it only for uniformly scaled bones and sends two-bone IK under a non-uniformly scaled parent
// off its target.)
void spBone_toLocal(const spBone* bone, float x, float y, float* localX, float* localY) {
    float dx = x - bone->worldX, dy = y - bone->worldY;
    // The determinant works out to worldScaleX times worldScaleY, so a bone with a zero world
    // scale has no inverse here.
    float inv = 1 / (bone->m00 * bone->m11 - bone->m01 * bone->m10);
    *localX = dx * bone->m11 * inv - dy * bone->m01 * inv;
    *localY = dy * bone->m00 * inv - dx * bone->m10 * inv;
}

void spBone_transformPoints(const spBone* bone, const float* points, int count, float* out) {
    // Points come as x, y pairs, and an odd count leaves the last value unread and its output slot
    // unwritten. Both coordinates are read before either is written, so out may be the same array
    // as points.
    for (int i = 0; i + 1 < count; i += 2) {
        float px = points[i], py = points[i + 1];
        out[i] = px * bone->m00 + py * bone->m01 + bone->worldX;
        out[i + 1] = px * bone->m10 + py * bone->m11 + bone->worldY;
    }
}
