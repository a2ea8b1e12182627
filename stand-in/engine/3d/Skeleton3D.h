#pragma once
// The skeleton of a 3D sprite and its bones. Models of the formats this engine reads (Wavefront
// .obj) carry no skeleton, so a skeleton is made empty and filled by code.

#include <string>

#include "base/Ref.h"
#include "base/Vector.h"

namespace cocos2d {

class Bone3D : public Ref {
public:
    static Bone3D* create(const std::string& name);
    const std::string& getName() const { return _name; }
    Bone3D* getParentBone() const { return _parent; }
    void setParentBone(Bone3D* parent) { _parent = parent; }

private:
    std::string _name;
    Bone3D* _parent = nullptr;  // its skeleton holds it
};

class Skeleton3D : public Ref {
public:
    static Skeleton3D* create();
    // Adds the bone (held); a bone without a parent is a root.
    void addBone(Bone3D* bone);

    ssize_t getBoneCount() const { return static_cast<ssize_t>(_bones.size()); }
    Bone3D* getBoneByIndex(unsigned int index) const;
    Bone3D* getBoneByName(const std::string& id) const;
    ssize_t getRootCount() const;
    Bone3D* getRootBone(int index) const;
    // The bone's index, -1 for a bone of another skeleton.
    int getBoneIndex(Bone3D* bone) const;
    void updateBoneMatrix() {}

private:
    Vector<Bone3D*> _bones;
};

}  // namespace cocos2d
