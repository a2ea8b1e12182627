/*
 * Easing curves over an action's progress t, normally in [0, 1]; most give 0 at t = 0 and 1 at t =
 * 1, and the back and elastic ones leave [0, 1] in between. The split in-out forms run the in
 * curve on the first half with t doubled and a mirrored out curve on the second half, each at half
 * height, so they meet at 0.5.
 */
#include "2d/TweenFunction.h"

#include <cmath>

namespace cocos2d::tweenfunc {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kOvershoot = 1.70158f;

// Four parabolas with factor 7.5625 (2.75 squared): the first rises from 0 to 1 at t = 1/2.75, and
// the later ones dip to 0.75, 0.9375 and 0.984375 at their centres and climb back to 1 at their
// ends; at t = 1 the last gives 7.5625·(0.125/2.75)² + 0.984375 = 1.
float bounceTime(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float easeIn(float t, float rate) { return std::pow(t, rate); }
float easeOut(float t, float rate) { return std::pow(t, 1 / rate); }

// For rate 2 and t = 0.25, t becomes 0.5 and the result is 0.5·0.25 = 0.125; t = 0.75 mirrors this
// to 1 − 0.125 = 0.875.
float easeInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

// Zero is returned exactly because the formula there gives 2^-10 − 0.001, just below zero.
float expoEaseIn(float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; }
float expoEaseOut(float t) { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }

float expoEaseInOut(float t) {
    if (t == 0 || t == 1) return t;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (t * 2 - 1));
    return 0.5f * (-std::pow(2.0f, -10 * (t * 2 - 1)) + 2);
}

float sineEaseIn(float t) { return -std::cos(t * kHalfPi) + 1; }
float sineEaseOut(float t) { return std::sin(t * kHalfPi); }
float sineEaseInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// The shift s = period/4 makes the sine −1 when t reaches 1, so the tail lands on 1; both
// endpoints are still returned exactly.
float elasticEaseIn(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}

float elasticEaseOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}

float elasticEaseInOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    t *= 2;
    // A zero period would divide by zero in the sine below, so it becomes 0.45.
    if (period == 0) period = 0.3f * 1.5f;
    const float s = period / 4;
    t -= 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

float bounceEaseIn(float t) { return 1 - bounceTime(1 - t); }
float bounceEaseOut(float t) { return bounceTime(t); }

float bounceEaseInOut(float t) {
    if (t < 0.5f) return (1 - bounceTime(1 - t * 2)) * 0.5f;
    return bounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

// At t = 0.2 this gives 0.04·(0.5403 − 1.7016) ≈ −0.046, a small pull back before the rise.
float backEaseIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }

float backEaseOut(float t) {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float backEaseInOut(float t) {
    const float overshoot = kOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
    t -= 2;
    return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
}

float quadraticIn(float t) { return t * t; }
float quadraticOut(float t) { return -t * (t - 2); }

float quadraticInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t;
    t -= 1;
    return -0.5f * (t * (t - 2) - 1);
}

float cubicEaseIn(float t) { return t * t * t; }

float cubicEaseOut(float t) {
    t -= 1;
    return t * t * t + 1;
}

float cubicEaseInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t + 2);
}

float quartEaseIn(float t) { return t * t * t * t; }

float quartEaseOut(float t) {
    t -= 1;
    return -(t * t * t * t - 1);
}

float quartEaseInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t * t * t;
    t -= 2;
    return -0.5f * (t * t * t * t - 2);
}

float quintEaseIn(float t) { return t * t * t * t * t; }

float quintEaseOut(float t) {
    t -= 1;
    return t * t * t * t * t + 1;
}

float quintEaseInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t * t * t + 2);
}

// The square root needs 1 − t² ≥ 0, so t outside [−1, 1] gives NaN.
float circEaseIn(float t) { return -(std::sqrt(1 - t * t) - 1); }

float circEaseOut(float t) {
    t -= 1;
    return std::sqrt(1 - t * t);
}

float circEaseInOut(float t) {
    t *= 2;
    if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
    t -= 2;
    return 0.5f * (std::sqrt(1 - t * t) + 1);
}

// Cubic Bernstein form: t = 0 gives a, t = 1 gives d, and b and c pull the curve between them.
float bezieratFunction(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace cocos2d::tweenfunc
