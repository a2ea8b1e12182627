#pragma once
// An axis-aligned bounding box in 3D: its minimum and maximum corners.

#include "math/Vec3.h"

namespace cocos2d {

class AABB {
public:
    AABB() = default;
    AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}
    virtual ~AABB() = default;

    Vec3 _min;
    Vec3 _max;
};

}  // namespace cocos2d
