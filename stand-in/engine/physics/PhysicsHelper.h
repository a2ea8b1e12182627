#pragma once
// Conversions between the engine's values and Chipmunk's, for the physics sources only.

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "math/Vec2.h"

namespace cocos2d {
class Node;
}

namespace cocos2d::physics_detail {

inline cpVect cpv_of(const Vec2& v) { return cpv(v.x, v.y); }
inline Vec2 vec2_of(cpVect v) { return Vec2(static_cast<float>(v.x), static_cast<float>(v.y)); }
inline bool finite(float f) { return std::isfinite(f); }
inline bool finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Chipmunk refuses non-positive or non-finite masses and moments with a hard stop; the engine's
// infinity (the largest float) passes.
inline bool usable_mass(float m) { return m > 0.0f && std::isfinite(m); }

// The node's position in the world, and the turn of its parents in the world (degrees,
// clockwise); see NodePhysics.cpp.
Vec2 node_world_position(Node* node);
float parents_rotation(Node* node);

}  // namespace cocos2d::physics_detail
