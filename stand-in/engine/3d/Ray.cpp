/*
 * Casts rays against boxes. A ray keeps an origin and a unit direction; an axis-aligned box is
 * tested with the slab method, and an oriented box by moving the ray into the box's own frame and
 * testing an axis-aligned box of its extents.
 */
#include "3d/Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cocos2d {

void Ray::set(const Vec3& origin, const Vec3& direction) {
    _origin = origin;
    _direction = direction;
    // Keeping the direction at unit length makes the returned hit parameter a distance along the
    // ray.
    _direction.normalize();
}

void Ray::transform(const Mat4& matrix) {
    matrix.transformPoint(&_origin);
    matrix.transformVector(&_direction);
    // The direction is normalized again because a scaling matrix changes its length.
    _direction.normalize();
}

bool Ray::intersects(const AABB& aabb, float* distance) const {
    // lo starts at 0, so hits behind the origin are ignored, and an origin inside the box reports
    // distance 0.
    float lo = 0.0f, hi = std::numeric_limits<float>::max();
    const float origin[3] = {_origin.x, _origin.y, _origin.z};
    const float dir[3] = {_direction.x, _direction.y, _direction.z};
    const float mins[3] = {aabb._min.x, aabb._min.y, aabb._min.z};
    const float maxs[3] = {aabb._max.x, aabb._max.y, aabb._max.z};
    // Every test is written so that a NaN (in the ray or in the box) answers no hit.
    for (int i = 0; i < 3; ++i) {
        // A ray running parallel to this slab hits only when its origin already lies within the
        // slab.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (!(origin[i] >= mins[i] && origin[i] <= maxs[i])) return false;
            continue;
        }
        float t1 = (mins[i] - origin[i]) / dir[i];
        float t2 = (maxs[i] - origin[i]) / dir[i];
        if (std::isnan(t1) || std::isnan(t2)) return false;
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        // The slab intervals no longer overlap, so the ray misses the box.
        if (lo > hi) return false;
    }
    if (distance) *distance = lo;
    return true;
}

bool Ray::intersects(const OBB& obb, float* distance) const {
    // In the box's own frame the box is axis-aligned around the origin.
    Mat4 frame = Mat4::IDENTITY;
    const Vec3* axes[3] = {&obb._xAxis, &obb._yAxis, &obb._zAxis};
    for (int c = 0; c < 3; ++c) {
        // The box's axes go into the first three columns and its centre into the translation, so
        // this matrix maps box space to world space, and its inverse maps the ray into box space.
        frame.m[c * 4 + 0] = axes[c]->x;
        frame.m[c * 4 + 1] = axes[c]->y;
        frame.m[c * 4 + 2] = axes[c]->z;
    }
    frame.m[12] = obb._center.x;
    frame.m[13] = obb._center.y;
    frame.m[14] = obb._center.z;
    Ray local = *this;
    local.transform(frame.getInversed());
    return local.intersects(AABB(-obb._extents, obb._extents), distance);
}

}  // namespace cocos2d
