/*
 * Holds a width and a height with exact equality and component-wise arithmetic. It converts
 * implicitly to a Vec2 of the same two numbers, but a Vec2 becomes a Size only through the
 * explicit constructor.
 */
#pragma once

#include "math/Vec2.h"

namespace cocos2d {

// A width and a height.
class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& p) : width(p.x), height(p.y) {}

    void setSize(float w, float h) {
        width = w;
        height = h;
    }
    bool equals(const Size& s) const { return width == s.width && height == s.height; }
    operator Vec2() const { return Vec2(width, height); }

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    // Scales both dimensions by the same factor: (4, 6) * 0.5 gives (2, 3).
    Size operator*(float a) const { return Size(width * a, height * a); }
    Size operator/(float a) const { return Size(width / a, height / a); }
    bool operator==(const Size& s) const { return equals(s); }
    bool operator!=(const Size& s) const { return !equals(s); }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

}  // namespace cocos2d
