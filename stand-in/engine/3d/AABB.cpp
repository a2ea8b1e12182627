/*
 * Bounds a box by per-axis minima and maxima of points or other boxes. A box is transformed by
 * moving its eight corners and bounding them afresh from a reset, so a rotated box grows to
 * enclose its turned corners.
 */
#include "3d/AABB.h"

#include <algorithm>

namespace cocos2d {

// dst must hold at least eight Vec3.
void AABB::getCorners(Vec3* dst) const {
    dst[0] = Vec3(_min.x, _max.y, _max.z);
    dst[1] = Vec3(_min.x, _min.y, _max.z);
    dst[2] = Vec3(_max.x, _min.y, _max.z);
    dst[3] = Vec3(_max.x, _max.y, _max.z);
    dst[4] = Vec3(_max.x, _max.y, _min.z);
    dst[5] = Vec3(_max.x, _min.y, _min.z);
    dst[6] = Vec3(_min.x, _min.y, _min.z);
    dst[7] = Vec3(_min.x, _max.y, _min.z);
}

// Touching faces count as intersecting because every comparison is inclusive.
bool AABB::intersects(const AABB& aabb) const {
    return _min.x <= aabb._max.x && _max.x >= aabb._min.x && _min.y <= aabb._max.y &&
           _max.y >= aabb._min.y && _min.z <= aabb._max.z && _max.z >= aabb._min.z;
}

bool AABB::containPoint(const Vec3& point) const {
    return point.x >= _min.x && point.y >= _min.y && point.z >= _min.z && point.x <= _max.x &&
           point.y <= _max.y && point.z <= _max.z;
}

void AABB::merge(const AABB& box) {
    _min.x = std::min(_min.x, box._min.x);
    _min.y = std::min(_min.y, box._min.y);
    _min.z = std::min(_min.z, box._min.z);
    _max.x = std::max(_max.x, box._max.x);
    _max.y = std::max(_max.y, box._max.y);
    _max.z = std::max(_max.z, box._max.z);
}

void AABB::reset() {
    // Min starts above max, so the first merged point or box sets both bounds.
    _min = Vec3(99999.0f, 99999.0f, 99999.0f);
    _max = Vec3(-99999.0f, -99999.0f, -99999.0f);
}

void AABB::updateMinMax(const Vec3* point, ssize_t num) {
    for (ssize_t i = 0; i < num; ++i) {
        const Vec3& p = point[i];
        _min.x = std::min(_min.x, p.x);
        _min.y = std::min(_min.y, p.y);
        _min.z = std::min(_min.z, p.z);
        _max.x = std::max(_max.x, p.x);
        _max.y = std::max(_max.y, p.y);
        _max.z = std::max(_max.z, p.z);
    }
}

void AABB::transform(const Mat4& mat) {
    Vec3 corners[8];
    getCorners(corners);
    for (Vec3& c : corners) mat.transformPoint(&c);
    // Resetting first lets the moved corners alone set the bounds; merging them into the old
    // extent would keep it.
    reset();
    updateMinMax(corners, 8);
}

}  // namespace cocos2d
