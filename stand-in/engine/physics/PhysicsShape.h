#pragma once

#include "base/Ref.h"
#include "physics/PhysicsMaterial.h"

namespace cocos2d {

// A collision shape of a physics body (recorded state only: no simulation).
class PhysicsShape : public Ref {
public:
    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material) { _material = material; }

protected:
    PhysicsShape() = default;

private:
    PhysicsMaterial _material;
};

}  // namespace cocos2d
