/*
 * Bones keep a bind pose and a current pose. Animations blend into the current pose through
 * setAnimationValue, and the skeleton turns the poses into matrices. Skeleton3D keeps its bones in
 * insertion order and updates world matrices in that order. A parent's world matrix is therefore
 * fresh only when the parent was added before its child. bindCurrentPose stores each bone's
 * inverse world matrix, and getMatrixPalette multiplies the current world matrix by that inverse,
 * which gives identity matrices while the bones stay in the bind pose.
 */
#include "3d/Skeleton3D.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace cocos2d {

Quaternion blendRotation(const Quaternion& a, const Quaternion& b, float t) {
    // The dot product of unit quaternions is the cosine of the arc between them. q and -q are the
    // same rotation, so a negative dot flips b's sign to blend along the shorter arc.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float s = dot < 0 ? -1.0f : 1.0f;  // the short way round
    dot *= s;
    // Spherical: the angle turned grows evenly with t. Nearly equal rotations blend linearly,
    // where the sine below would lose its precision.
    float wa = 1.0f - t, wb = t;
    if (dot < 0.9995f) {
        const float angle = std::acos(std::min(dot, 1.0f));
        const float sine = std::sin(angle);
        // Worked case: a dot of 0 gives an angle of π/2 and a sine of 1, so t = 0.5 gives wa = wb
        // = sin(π/4) ≈ 0.707, and the sum stays unit length.
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    wb *= s;
    Quaternion q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                 a.w * wa + b.w * wb);
    // Normalizing removes drift, which matters most in the linear branch, where the weights do not
    // keep unit length.
    q.normalize();
    return q;
}

Bone3D* Bone3D::create(const std::string& name) {
    auto* bone = new (std::nothrow) Bone3D();
    if (!bone) return nullptr;
    bone->_name = name;
    bone->autorelease();
    return bone;
}

void Bone3D::setBindPose(const Vec3& translation, const Quaternion& rotation, const Vec3& scale) {
    _bindTranslation = translation;
    _bindRotation = rotation;
    _bindScale = scale;
    resetPose();
}

void Bone3D::resetPose() {
    _translation = _bindTranslation;
    _rotation = _bindRotation;
    _scale = _bindScale;
}

void Bone3D::setAnimationValue(const Vec3& translation, const Quaternion& rotation,
                               const Vec3& scale, float weight, float fade) {
    // Held to 0..1; a weight that is no number is the animation's pose (it made every bone, and
    // what hangs on them, no number).
    const float w = weight > 0 ? std::min(weight, 1.0f) : weight <= 0 ? 0.0f : 1.0f;
    // Example: w = 0.5 with bind translation (0,0,0) and animation translation (2,0,0) gives
    // (1,0,0). A fade of 0.25 from a current (4,0,0) then moves the bone to (3.25,0,0).
    const Vec3 t = _bindTranslation + (translation - _bindTranslation) * w;
    // At full weight the animation's rotation is used unchanged and the blend is skipped.
    const Quaternion r = w >= 1.0f ? rotation : blendRotation(_bindRotation, rotation, w);
    const Vec3 s = _bindScale + (scale - _bindScale) * w;
    if (fade >= 1.0f) {
        _translation = t;
        _rotation = r;
        _scale = s;
        return;
    }
    // A fade at or below zero, or NaN, gives f = 0, so blendRotation returns the current rotation
    // and the pose stays as it is.
    const float f = fade > 0 ? fade : 0.0f;
    _translation += (t - _translation) * f;
    _rotation = blendRotation(_rotation, r, f);
    _scale += (s - _scale) * f;
}

Mat4 Bone3D::getLocalMat() const {
    Mat4 t, r, s;
    Mat4::createTranslation(_translation.x, _translation.y, _translation.z, &t);
    Mat4::createRotation(_rotation, &r);
    Mat4::createScale(_scale.x, _scale.y, _scale.z, &s);
    // Scale applies first, then rotation, then translation, to a point in the bone's space.
    return t * r * s;
}

void Bone3D::updateWorldMat() {
    // This reads the parent's stored world matrix, so the parent must already have been updated in
    // this pass.
    _world = _parent ? _parent->getWorldMat() * getLocalMat() : getLocalMat();
}

Skeleton3D* Skeleton3D::create() {
    auto* skeleton = new (std::nothrow) Skeleton3D();
    if (skeleton) skeleton->autorelease();
    return skeleton;
}

void Skeleton3D::addBone(Bone3D* bone) {
    // Null and repeated bones are ignored, so a bone keeps its first index.
    if (bone && !_bones.contains(bone)) _bones.pushBack(bone);
}

Bone3D* Skeleton3D::getBoneByIndex(unsigned int index) const {
    return index < _bones.size() ? _bones.at(index) : nullptr;
}

Bone3D* Skeleton3D::getBoneByName(const std::string& id) const {
    for (Bone3D* bone : _bones) {
        if (bone->getName() == id) return bone;
    }
    return nullptr;
}

ssize_t Skeleton3D::getRootCount() const {
    ssize_t count = 0;
    for (Bone3D* bone : _bones) count += bone->getParentBone() == nullptr ? 1 : 0;
    return count;
}

Bone3D* Skeleton3D::getRootBone(int index) const {
    if (index < 0) return nullptr;
    for (Bone3D* bone : _bones) {
        // index counts down across roots only, so index 1 returns the second parentless bone in
        // insertion order.
        if (bone->getParentBone() == nullptr && index-- == 0) return bone;
    }
    return nullptr;
}

int Skeleton3D::getBoneIndex(Bone3D* bone) const {
    for (size_t i = 0; i < _bones.size(); ++i) {
        if (_bones.at(i) == bone) return static_cast<int>(i);
    }
    return -1;
}

void Skeleton3D::updateBoneMatrix() {
    for (Bone3D* bone : _bones) bone->updateWorldMat();
}

void Skeleton3D::bindCurrentPose() {
    updateBoneMatrix();
    // Recomputing first makes the inverses match the poses set now rather than stale matrices.
    for (Bone3D* bone : _bones) bone->_inverseBindPose = bone->getWorldMat().getInversed();
}

void Skeleton3D::getMatrixPalette(std::vector<Mat4>* palette) const {
    // The palette's index equals the bone's index in the skeleton, which is what skinned vertices'
    // bone indexes refer to.
    palette->resize(_bones.size());
    for (std::size_t i = 0; i < _bones.size(); ++i)
        (*palette)[i] = _bones.at(i)->getWorldMat() * _bones.at(i)->getInverseBindPose();
}

}  // namespace cocos2d
