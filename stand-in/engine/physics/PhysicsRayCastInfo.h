#pragma once

#include "math/Vec2.h"

namespace cocos2d {

class PhysicsShape;

// What a physics ray cast hit.
struct PhysicsRayCastInfo {
    PhysicsShape* shape = nullptr;
    Vec2 start;
    Vec2 end;
    Vec2 contact;
    Vec2 normal;
    float fraction = 0.0f;
    void* data = nullptr;
};

}  // namespace cocos2d
