#pragma once

struct spBoneData;
struct spSkeleton;

struct spBone {
    spBoneData* data;
    spSkeleton* skeleton;
    spBone* parent;
    float x, y, rotation, appliedRotation, scaleX, scaleY;
    // World matrix: a point (px, py) in this bone's space is at (m00 px + m01 py + worldX, m10 px +
    // m11 py + worldY).
    float m00, m01, worldX;
    float m10, m11, worldY;
    float worldRotation, worldScaleX, worldScaleY;
};

extern const float SP_DEG_RAD;  // 0.017453292
extern const float SP_RAD_DEG;  // 57.2957763671875

spBone* spBone_new(spBoneData* data, spSkeleton* skeleton, spBone* parent);
void spBone_destroy(spBone* bone);
void spBone_resetToSetupPose(spBone* bone);
void spBone_computeWorldTransform(spBone* bone);
void spBone_toWorld(const spBone* bone, float x, float y, float* worldX, float* worldY);
void spBone_toLocal(const spBone* bone, float x, float y, float* localX, float* localY);
// Transforms count floats of x, y pairs from this bone's space into world space.
void spBone_transformPoints(const spBone* bone, const float* points, int count, float* out);
