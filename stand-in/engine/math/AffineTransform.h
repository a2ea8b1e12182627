/*
 * Provides a 2D affine transform value and free functions to build one, apply it to points, sizes
 * and rectangles, concatenate, translate, invert and compare transforms. Every function takes its
 * arguments by value or const reference and returns a new value, with no shared state.
 */
#pragma once

#include "math/Rect.h"

namespace cocos2d {

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The default member values form the identity, which is what IDENTITY holds.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

inline AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return AffineTransform{a, b, c, d, tx, ty};
}

inline Vec2 PointApplyAffineTransform(const Vec2& p, const AffineTransform& t) {
    return Vec2(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

// The axis-aligned box of a rectangle's four corners under the transform.
inline Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t) {
    // All four corners are transformed because, under rotation or shear, any corner can become the
    // extreme one.
    const Vec2 corners[4] = {
        PointApplyAffineTransform(Vec2(r.getMinX(), r.getMinY()), t),
        PointApplyAffineTransform(Vec2(r.getMaxX(), r.getMinY()), t),
        PointApplyAffineTransform(Vec2(r.getMinX(), r.getMaxY()), t),
        PointApplyAffineTransform(Vec2(r.getMaxX(), r.getMaxY()), t),
    };
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = c.x < minX ? c.x : minX;
        maxX = c.x > maxX ? c.x : maxX;
        minY = c.y < minY ? c.y : minY;
        maxY = c.y > maxY ? c.y : maxY;
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

inline Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t) {
    // A size is treated as a vector, so translation is not added.
    return Size(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

// t1 applied first, then t2.
inline AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // Example: if t1 translates by (5,0) and t2 scales by 2, the result has tx = 5*2 = 10, so
    // (0,0) ends at (10,0).
    return AffineTransform{
        t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

inline AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    // The offset is given in the transform's own space and passes through a..d first; translating
    // a scale-by-2 transform by (1,0) adds 2 to tx.
    return AffineTransform{
        t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

inline AffineTransform AffineTransformInvert(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    // A singular transform comes back unchanged instead of being divided by zero.
    if (det == 0.0f) return t;
    const float k = 1.0f / det;
    return AffineTransform{k * t.d,
                           -k * t.b,
                           -k * t.c,
                           k * t.a,
                           k * (t.c * t.ty - t.d * t.tx),
                           k * (t.b * t.tx - t.a * t.ty)};
}

inline bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
    // This is exact float equality, with no tolerance.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
           t1.ty == t2.ty;
}

}  // namespace cocos2d
