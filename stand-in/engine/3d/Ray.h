#pragma once
// A ray: an origin and a unit direction.

#include "3d/AABB.h"
#include "3d/OBB.h"

namespace cocos2d {

class Ray {
public:
    Ray() : _direction(0, 0, 1) {}
    Ray(const Vec3& origin, const Vec3& direction) { set(origin, direction); }
    virtual ~Ray() = default;

    // Whether the ray meets the box (from its origin on); *distance gets the distance to the
    // entry point (0 when the origin is inside).
    bool intersects(const AABB& aabb, float* distance = nullptr) const;
    bool intersects(const OBB& obb, float* distance = nullptr) const;
    void set(const Vec3& origin, const Vec3& direction);
    void transform(const Mat4& matrix);

    Vec3 _origin;
    Vec3 _direction;
};

}  // namespace cocos2d
