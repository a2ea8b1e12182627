#pragma once

#include "math/Vec2.h"

// Line functions through two points, single precision, used by the grid's line-of-sight test.
class AStarMathUtil {
public:
    using LineFunction = float (*)(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float v);

    enum Mode { kYFromX = 0, kXFromY = 1 };

    static float getSlope(const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    // Mode 0 gives y from x, mode 1 x from y. A vertical line in mode 0 or a horizontal line in
    // mode 1 has no such function: null then.
    static LineFunction selectLineFunction(const cocos2d::Vec2& a, const cocos2d::Vec2& b,
                                           int mode);

    static float lineYAtX(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float x);
    static float lineXAtY(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float y);
    static float verticalLineX(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float y);
    static float horizontalLineY(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float x);
};
