#pragma once
// An oriented bounding box: a centre, three unit axes and the half extents along them.

#include "3d/AABB.h"

namespace cocos2d {

class OBB {
public:
    OBB() { reset(); }
    explicit OBB(const AABB& aabb);
    // The box of the points, along the coordinate axes.
    OBB(const Vec3* verts, int num);
    virtual ~OBB() = default;

    bool containPoint(const Vec3& point) const;
    void set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis,
             const Vec3& extents);
    void reset();
    // The eight corners, in the order of AABB::getCorners for an unrotated box.
    void getCorners(Vec3* verts) const;
    // Separating-axis test.
    bool intersects(const OBB& box) const;
    void transform(const Mat4& mat);

    Vec3 _center;
    Vec3 _xAxis;
    Vec3 _yAxis;
    Vec3 _zAxis;
    Vec3 _extents;
};

}  // namespace cocos2d
