#pragma once
// The skeleton of a 3D sprite and its bones. A bone has a local transform (translation,
// rotation, scale) relative to its parent, starting at its bind pose; animations set it, and
// updateBoneMatrix computes every bone's transform in the sprite's space from its parents'.
// Skeletons come from the JSON model form (see Sprite3D.h) or are built by code.

#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Vec3.h"

namespace cocos2d {

// The rotation a fraction t of the way from a to b: spherical, the short way round, so that the
// angle turned grows evenly with t.
Quaternion blendRotation(const Quaternion& a, const Quaternion& b, float t);

class Bone3D : public Ref {
public:
    static Bone3D* create(const std::string& name);
    const std::string& getName() const { return _name; }
    Bone3D* getParentBone() const { return _parent; }
    void setParentBone(Bone3D* parent) { _parent = parent; }

    // The bind pose, which is also the current pose until an animation moves the bone.
    void setBindPose(const Vec3& translation, const Quaternion& rotation, const Vec3& scale);
    // Back to the bind pose.
    void resetPose();
    // The pose an animation gives, mixed with the bind pose by weight (1: the animation's), and
    // that mix with the bone's current pose by fade (1: the mix alone).
    void setAnimationValue(const Vec3& translation, const Quaternion& rotation, const Vec3& scale,
                           float weight, float fade = 1.0f);
    const Vec3& getTranslation() const { return _translation; }
    const Quaternion& getRotation() const { return _rotation; }
    const Vec3& getScale() const { return _scale; }
    // The local transform, and the transform in the sprite's space as of updateWorldMat.
    Mat4 getLocalMat() const;
    const Mat4& getWorldMat() const { return _world; }
    void updateWorldMat();
    // The inverse of the bone's transform in the bind pose (identity until the skeleton binds).
    const Mat4& getInverseBindPose() const { return _inverseBindPose; }

private:
    std::string _name;
    Bone3D* _parent = nullptr;  // its skeleton holds it
    Vec3 _bindTranslation, _translation;
    Quaternion _bindRotation, _rotation;
    Vec3 _bindScale{1, 1, 1}, _scale{1, 1, 1};
    Mat4 _world;
    Mat4 _inverseBindPose;
    friend class Skeleton3D;
};

class Skeleton3D : public Ref {
public:
    static Skeleton3D* create();
    // Adds the bone (held); a bone without a parent is a root. Parents come before children.
    void addBone(Bone3D* bone);

    ssize_t getBoneCount() const { return static_cast<ssize_t>(_bones.size()); }
    Bone3D* getBoneByIndex(unsigned int index) const;
    Bone3D* getBoneByName(const std::string& id) const;
    ssize_t getRootCount() const;
    Bone3D* getRootBone(int index) const;
    // The bone's index, -1 for a bone of another skeleton.
    int getBoneIndex(Bone3D* bone) const;
    // Every bone's transform in the sprite's space, parents first.
    void updateBoneMatrix();
    // Takes the bones' current transforms as the bind pose the meshes' vertices are given in.
    void bindCurrentPose();
    // The skinning matrices, one per bone in order: the bone's transform times its inverse bind
    // pose (identities in the bind pose). Call updateBoneMatrix first.
    void getMatrixPalette(std::vector<Mat4>* palette) const;

private:
    Vector<Bone3D*> _bones;
};

}  // namespace cocos2d
