/*
 * Chooses and evaluates single-precision line functions through two points for the grid's
 * line-of-sight sampling. selectLineFunction returns a pointer chosen by mode and by whether the
 * line is axis-parallel, and each function works from a and b alone.
 */
#include "game/astar/AStarMathUtil.h"

using cocos2d::Vec2;

float AStarMathUtil::getSlope(const Vec2& a, const Vec2& b) { return (b.y - a.y) / (b.x - a.x); }

AStarMathUtil::LineFunction AStarMathUtil::selectLineFunction(const Vec2& a, const Vec2& b,
                                                              int mode) {
    if (mode == kYFromX) {
        // The horizontal case is tested first, so two equal points give the constant function
        // rather than null.
        if (a.y == b.y) return &horizontalLineY;
        return a.x == b.x ? nullptr : &lineYAtX;
    }
    if (a.x == b.x) return &verticalLineX;
    return a.y == b.y ? nullptr : &lineXAtY;
}

namespace {
float slopeOf(const Vec2& a, const Vec2& b) { return (a.y - b.y) / (a.x - b.x); }
}  // namespace

float AStarMathUtil::lineYAtX(const Vec2& a, const Vec2& b, float x) {
    const float k = slopeOf(a, b);
    // The intercept is a.y - k * a.x; for a = (1, 1) and b = (3, 5), k = 2 and x = 2 gives 3.
    return k * x + (a.y - k * a.x);
}

float AStarMathUtil::lineXAtY(const Vec2& a, const Vec2& b, float y) {
    const float k = slopeOf(a, b);
    return (y - (a.y - k * a.x)) / k;
}

float AStarMathUtil::verticalLineX(const Vec2& a, const Vec2&, float) { return a.x; }

float AStarMathUtil::horizontalLineY(const Vec2& a, const Vec2&, float) { return a.y; }
