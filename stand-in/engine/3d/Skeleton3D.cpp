#include "3d/Skeleton3D.h"

#include <new>

namespace cocos2d {

Bone3D* Bone3D::create(const std::string& name) {
    auto* bone = new (std::nothrow) Bone3D();
    if (!bone) return nullptr;
    bone->_name = name;
    bone->autorelease();
    return bone;
}

Skeleton3D* Skeleton3D::create() {
    auto* skeleton = new (std::nothrow) Skeleton3D();
    if (skeleton) skeleton->autorelease();
    return skeleton;
}

void Skeleton3D::addBone(Bone3D* bone) {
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
    for (Bone3D* bone : _bones) {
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

}  // namespace cocos2d
