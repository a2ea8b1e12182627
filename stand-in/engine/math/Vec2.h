/*
 * A 2D float vector with length, distance, dot and cross products, normalisation, rotation and
 * interpolation. == compares exactly, while fuzzyEquals allows a tolerance. Point is another name
 * for the same type.
 */
#pragma once

#include "math/MathBase.h"

namespace cocos2d {

// A 2D point or direction with float components.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) {
        x = xx;
        y = yy;
    }
    void setZero() { x = y = 0.0f; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    // The z part of the 3D cross product. It is positive when v lies counterclockwise of this
    // vector; for example, UNIT_X cross UNIT_Y is 1.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    float getLength() const { return length(); }
    float distanceSquared(const Vec2& v) const { return (*this - v).lengthSquared(); }
    float distance(const Vec2& v) const { return std::sqrt(distanceSquared(v)); }
    float getDistance(const Vec2& v) const { return distance(v); }
    // Angle from the positive x axis through atan2, in the range -pi to pi.
    float getAngle() const { return std::atan2(y, x); }

    // Leaves a zero vector as it is.
    void normalize() {
        float n = lengthSquared();
        // A vector whose squared length is below MATH_TOLERANCE is left unchanged rather than
        // divided by a near-zero length.
        if (n < MATH_TOLERANCE) return;
        n = std::sqrt(n);
        x /= n;
        y /= n;
    }
    Vec2 getNormalized() const {
        Vec2 v(*this);
        v.normalize();
        return v;
    }
    // Turns 90 degrees counterclockwise: (1, 0) becomes (0, 1).
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getMidpoint(const Vec2& o) const { return Vec2((x + o.x) * 0.5f, (y + o.y) * 0.5f); }
    // t = 0 gives this vector and t = 1 gives to; values of t outside 0..1 extrapolate along the
    // same line.
    Vec2 lerp(const Vec2& to, float t) const { return *this * (1.0f - t) + to * t; }
    // Rotates by the angle (radians) around the origin.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const {
        const float c = std::cos(angle), s = std::sin(angle);
        const Vec2 d = *this - pivot;
        // The offset from pivot is turned and pivot is added back. Example: (2, 1) around pivot
        // (1, 1) by pi/2 has offset (1, 0), which becomes (0, 1), so the result is (1, 2).
        return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    bool fuzzyEquals(const Vec2& b, float var) const {
        // Inclusive box test on each component: (1, 1) and (1.05, 0.98) match with var 0.1.
        return x - var <= b.x && b.x <= x + var && y - var <= b.y && b.y <= y + var;
    }

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};

using Point = Vec2;

}  // namespace cocos2d
