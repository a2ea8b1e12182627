/*
 * A 3D float vector with dot and right-handed cross products, lengths, distance and normalisation.
 * The plain operators return new vectors, the compound operators change this one, and equality
 * compares components exactly.
 */
#pragma once

#include "math/MathBase.h"

namespace cocos2d {

// A 3D point or direction with float components.
class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz) {
        x = xx;
        y = yy;
        z = zz;
    }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vec3 cross(const Vec3& v) const {
        // Right-handed: UNIT_X cross UNIT_Y is UNIT_Z, and swapping the operands flips the sign.
        // Quaternion's vector product builds on this.
        return Vec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
    // Length of the difference, so it gives the same value whichever point calls it.
    float distance(const Vec3& v) const { return (*this - v).length(); }
    void normalize() {
        float n = lengthSquared();
        // A squared length below MATH_TOLERANCE leaves the vector unchanged, so a zero vector
        // stays zero instead of becoming NaN.
        if (n < MATH_TOLERANCE) return;
        n = std::sqrt(n);
        x /= n;
        y /= n;
        z /= n;
    }
    Vec3 getNormalized() const {
        // Works on a copy: (3, 0, 4) gives (0.6, 0, 0.8) and the original is untouched.
        Vec3 v(*this);
        v.normalize();
        return v;
    }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

// Lets a scalar stand on the left, as in 2.0f * v.
inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::ONE{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Z{0.0f, 0.0f, 1.0f};

}  // namespace cocos2d
