#pragma once

#include <cmath>

namespace cocos2d {

// Tolerance used by the value types when they compare or normalise floats.
inline constexpr float MATH_FLOAT_SMALL = 1.0e-37f;
inline constexpr float MATH_TOLERANCE = 2e-37f;
inline constexpr float MATH_EPSILON = 0.000001f;

inline bool fuzzyIsZero(float v) { return std::fabs(v) <= MATH_EPSILON; }

}  // namespace cocos2d
