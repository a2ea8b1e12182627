/*
 * Stores an axis-aligned rectangle as an origin and a size, from which the min, mid and max edges
 * are derived. Containment, overlap and union all work on those edges, and equality compares
 * origin and size exactly.
 */
#pragma once

#include <algorithm>

#include "math/Size.h"

namespace cocos2d {

// An axis-aligned rectangle: origin (lower left) and size.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    void setRect(float x, float y, float w, float h) {
        origin.set(x, y);
        size.setSize(w, h);
    }

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching edges count as overlap. For example, (0, 0, 10, 10) and (10, 0, 5, 5) share x = 10;
    // none of the four tests is true, so they intersect.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const {
        const float minX = std::min(getMinX(), r.getMinX()),
                    minY = std::min(getMinY(), r.getMinY());
        const float maxX = std::max(getMaxX(), r.getMaxX()),
                    maxY = std::max(getMaxY(), r.getMaxY());
        // Example: (0, 0, 2, 2) and (3, 1, 1, 4) give min (0, 0) and max (4, 5), so the result is
        // (0, 0, 4, 5).
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace cocos2d
