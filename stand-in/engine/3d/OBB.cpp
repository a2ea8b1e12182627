/*
 * Implements oriented boxes: building one from an axis-aligned box or a point set, testing
 * containment, listing corners, testing overlap by separating axes and applying a matrix.
 * Containment and overlap both project onto the box axes, so they rely on unit-length axes, which
 * transform restores after applying each matrix. The overlap test gets the corners of both boxes
 * from getCorners and projects them with the local helper.
 */
#include "3d/OBB.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

namespace {

// The smallest and largest projection of the corners on the axis.
void project_corners(const Vec3* corners, const Vec3& axis, float* lo, float* hi) {
    *lo = *hi = corners[0].dot(axis);
    for (int i = 1; i < 8; ++i) {
        const float d = corners[i].dot(axis);
        *lo = std::min(*lo, d);
        *hi = std::max(*hi, d);
    }
}

}  // namespace

OBB::OBB(const AABB& aabb) {
    reset();
    _center = aabb.getCenter();
    // The extents are half the size on each axis, and the axes keep the identity that reset set.
    _extents = (aabb._max - aabb._min) * 0.5f;
}

OBB::OBB(const Vec3* verts, int num) {
    reset();
    // A null or empty point set leaves the box as reset made it: centred at the origin with zero
    // extents.
    if (!verts || num <= 0) return;
    AABB box;
    box.updateMinMax(verts, num);
    _center = box.getCenter();
    _extents = (box._max - box._min) * 0.5f;
}

void OBB::reset() {
    _center = Vec3(0, 0, 0);
    _xAxis = Vec3(1, 0, 0);
    _yAxis = Vec3(0, 1, 0);
    _zAxis = Vec3(0, 0, 1);
    _extents = Vec3(0, 0, 0);
}

void OBB::set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis,
              const Vec3& extents) {
    _center = center;
    _xAxis = xAxis;
    _yAxis = yAxis;
    _zAxis = zAxis;
    _extents = extents;
}

bool OBB::containPoint(const Vec3& point) const {
    const Vec3 d = point - _center;
    // These are the point's coordinates in the box frame; each must lie within the half extent
    // along its axis, and the border counts as inside.
    const float x = d.dot(_xAxis), y = d.dot(_yAxis), z = d.dot(_zAxis);
    return std::fabs(x) <= _extents.x && std::fabs(y) <= _extents.y && std::fabs(z) <= _extents.z;
}

void OBB::getCorners(Vec3* verts) const {
    const Vec3 x = _xAxis * _extents.x, y = _yAxis * _extents.y, z = _zAxis * _extents.z;
    verts[0] = _center - x + y + z;
    verts[1] = _center - x - y + z;
    verts[2] = _center + x - y + z;
    verts[3] = _center + x + y + z;
    verts[4] = _center + x + y - z;
    verts[5] = _center + x - y - z;
    verts[6] = _center - x - y - z;
    verts[7] = _center - x + y - z;
}

bool OBB::intersects(const OBB& box) const {
    Vec3 a[8], b[8];
    getCorners(a);
    box.getCorners(b);
    // There are fifteen candidate axes: the three face normals of each box and the nine cross
    // products of their edges. Any one axis with disjoint projections proves the boxes apart.
    const Vec3 axes[3] = {_xAxis, _yAxis, _zAxis};
    const Vec3 others[3] = {box._xAxis, box._yAxis, box._zAxis};
    auto separated = [&](const Vec3& axis) {
        if (axis.lengthSquared() < 1e-12f) return false;  // parallel edges give no axis
        float aLo, aHi, bLo, bHi;
        project_corners(a, axis, &aLo, &aHi);
        project_corners(b, axis, &bLo, &bHi);
        return !(aHi >= bLo && bHi >= aLo);  // a NaN projection separates, too
    };
    for (const Vec3& axis : axes)
        if (separated(axis)) return false;
    for (const Vec3& axis : others)
        if (separated(axis)) return false;
    for (const Vec3& u : axes)
        for (const Vec3& v : others)
            if (separated(u.cross(v))) return false;
    return true;
}

void OBB::transform(const Mat4& mat) {
    mat.transformPoint(&_center);
    Vec3* axes[3] = {&_xAxis, &_yAxis, &_zAxis};
    float* extents[3] = {&_extents.x, &_extents.y, &_extents.z};
    for (int i = 0; i < 3; ++i) {
        mat.transformVector(axes[i]);
        // Each axis is re-normalised and its length moved into the extent: a matrix scaling x by 2
        // turns axis (1,0,0) with extent 1 into (2,0,0), stored as (1,0,0) with extent 2. A
        // zero-length axis stays zero and its extent becomes 0.
        const float scale = axes[i]->length();
        if (scale > 0) *axes[i] = *axes[i] / scale;
        *extents[i] *= scale;
    }
}

}  // namespace cocos2d
