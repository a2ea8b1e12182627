#pragma once

#include "math/Vec2.h"

namespace cocos2d {

// The contact points of one physics contact (the first `count` of `points` are in use).
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

}  // namespace cocos2d
