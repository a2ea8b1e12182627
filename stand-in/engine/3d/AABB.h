#pragma once
// An axis-aligned bounding box in 3D: its minimum and maximum corners. A reset box (the default)
// is empty: its minimum lies above its maximum until points are merged in.

#include <sys/types.h>

#include "math/Mat4.h"
#include "math/Vec3.h"

namespace cocos2d {

class AABB {
public:
    AABB() { reset(); }
    AABB(const Vec3& min, const Vec3& max) { set(min, max); }
    virtual ~AABB() = default;

    Vec3 getCenter() const { return (_min + _max) * 0.5f; }
    // The eight corners: front face (z max) left-top, left-bottom, right-bottom, right-top, then
    // the back face (z min) right-top, right-bottom, left-bottom, left-top.
    void getCorners(Vec3* dst) const;
    bool intersects(const AABB& aabb) const;
    bool containPoint(const Vec3& point) const;
    void merge(const AABB& box);
    void set(const Vec3& min, const Vec3& max) {
        _min = min;
        _max = max;
    }
    void reset();
    bool isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }
    // Grows the box to hold the points.
    void updateMinMax(const Vec3* point, ssize_t num);
    // The box of the transformed corners.
    void transform(const Mat4& mat);

    Vec3 _min;
    Vec3 _max;
};

}  // namespace cocos2d
