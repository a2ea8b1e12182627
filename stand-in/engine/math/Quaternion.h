/*
 * Holds a rotation as four floats, defaulting to the identity (0, 0, 0, 1). The axis-angle
 * constructor builds a unit quaternion. The product of two quaternions composes rotations, and
 * multiplying a Vec3 turns that vector. Normalising divides all four components by the length, so
 * composed rotations stay unit length.
 */
#pragma once

#include "math/Vec3.h"

namespace cocos2d {

// A rotation as a unit quaternion (x, y, z imaginary, w real).
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // Rotation by the angle (radians) around the axis.
    Quaternion(const Vec3& axis, float angle) {
        // A zero axis stays zero after normalising, which gives (0, 0, 0, cos(angle/2)). Example:
        // angle pi around UNIT_Z gives (0, 0, 1, about 0).
        const Vec3 n = axis.getNormalized();
        const float half = angle * 0.5f;
        const float s = std::sin(half);
        x = n.x * s;
        y = n.y * s;
        z = n.z * s;
        w = std::cos(half);
    }

    static Quaternion identity() { return Quaternion(); }
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }

    void normalize() {
        float n = x * x + y * y + z * z + w * w;
        // Skips the division when the squared length is exactly 1 or below MATH_TOLERANCE, so a
        // zero quaternion is left as it is.
        if (n == 1.0f || n < MATH_TOLERANCE) return;
        n = std::sqrt(n);
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    }
    void conjugate() {
        x = -x;
        y = -y;
        z = -z;
    }
    Quaternion getConjugated() const { return Quaternion(-x, -y, -z, w); }

    // Hamilton product this * q: used on a vector, the result applies q first and then this.
    Quaternion operator*(const Quaternion& q) const {
        return Quaternion(
            w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    Vec3 operator*(const Vec3& v) const {
        const Vec3 u(x, y, z);
        const Vec3 uv = u.cross(v);
        const Vec3 uuv = u.cross(uv);
        // Assumes a unit quaternion. Example: 90 degrees around UNIT_Z is (0, 0, 0.7071, 0.7071);
        // on (1, 0, 0), uv is (0, 0.7071, 0), uuv is (-0.5, 0, 0), and the result is (0, 1, 0).
        return v + (uv * w + uuv) * 2.0f;
    }
    bool operator==(const Quaternion& q) const {
        return x == q.x && y == q.y && z == q.z && w == q.w;
    }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }
};

}  // namespace cocos2d
