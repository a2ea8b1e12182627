/*
 * Moves a node along a jump arc or a cubic Bezier path, or changes its skew, over an interval.
 * Each step, the path actions compute an offset from a start position and place the target through
 * placeStacked. Each To action reuses its By parent. The parent's startWithTarget records the
 * start first, then the To turns its absolute goal into the parent's delta or config, and the
 * parent's update does the rest.
 */
#include "2d/ActionMotion.h"

#include <cmath>

#include "2d/ActionCreate.h"
#include "2d/Node.h"
#include "2d/TweenFunction.h"

namespace cocos2d {

namespace {
// Places the target at start + offset; moves that other actions made since the last step carry
// the start along.
void placeStacked(Node* target, Vec2* start, Vec2* previous, const Vec2& offset) {
    *start = *start + (target->getPosition() - *previous);
    *previous = *start + offset;
    // Example: start (0,0) and previous (10,0), and another action has since moved the node to
    // (15,0). The start becomes (5,0), and an offset of (20,0) places the node at (25,0).
    target->setPosition(*previous);
}

// Skew start reduced to (-180, 180) and the shortest turn to the end.
void shortestSkew(float start, float end, float* from, float* delta) {
    *from = start > 0 ? std::fmod(start, 180.0f) : std::fmod(start, -180.0f);
    *delta = end - *from;
    // fmod keeps the sign of the start, so the start lies in (-180, 180), and the delta is then
    // folded into [-180, 180]. Example: start 200 and end -170 give a start of 20 and a delta of
    // -190, which folds to 170.
    if (*delta > 180) *delta -= 360;
    if (*delta < -180) *delta += 360;
}
}  // namespace

// ---- jumps

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    ActionInterval::initWithDuration(duration);
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    return createInterval<JumpBy>(
        duration, [&](JumpBy* a) { a->initWithDuration(duration, position, height, jumps); });
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // frac runs from 0 to 1 once per jump, and 4*frac*(1-frac) is a parabola that peaks at 1 when
    // frac is 0.5. Example: with 2 jumps, t 0.25 gives frac 0.5, the full height above the
    // straight line, and t 0.5 gives frac 0, back on the line.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    const float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    const float x = _delta.x * t;
    placeStacked(_target, &_startPosition, &_previousPosition, Vec2(x, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createInterval<JumpTo>(duration, [&](JumpTo* a) {
        a->initWithDuration(duration, position, height, jumps);
        a->_endPosition = position;
    });
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // This runs after JumpBy::startWithTarget has read the start, so the delta is the distance
    // left from where the node stands.
    if (target) _delta = Vec2(_endPosition.x - _startPosition.x, _endPosition.y - _startPosition.y);
}

// ---- Bezier paths

BezierBy* BezierBy::create(float duration, const ccBezierConfig& config) {
    return createInterval<BezierBy>(duration, [&](BezierBy* a) { a->_config = config; });
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float t) {
    if (!_target) return;
    const float x = tweenfunc::bezieratFunction(0, _config.controlPoint_1.x,
                                                _config.controlPoint_2.x, _config.endPosition.x, t);
    const float y = tweenfunc::bezieratFunction(0, _config.controlPoint_1.y,
                                                _config.controlPoint_2.y, _config.endPosition.y, t);
    placeStacked(_target, &_startPosition, &_previousPosition, Vec2(x, y));
}

BezierBy* BezierBy::reverse() const {
    // Mirrors the path so it runs from the end back, with the control points swapped. Example: end
    // (100,0) with points (30,50) and (70,50) gives end (-100,0) with points (-30,50) and
    // (-70,50).
    const Vec2 back(-_config.endPosition.x, -_config.endPosition.y);
    ccBezierConfig r;
    r.endPosition = back;
    r.controlPoint_1 = _config.controlPoint_2 + back;
    r.controlPoint_2 = _config.controlPoint_1 + back;
    return create(_duration, r);
}

BezierTo* BezierTo::create(float duration, const ccBezierConfig& config) {
    return createInterval<BezierTo>(duration, [&](BezierTo* a) { a->_toConfig = config; });
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    if (!target) return;
    // Turns the absolute points into offsets from the start just read, which is what
    // BezierBy::update expects.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// ---- skews

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return createInterval<SkewTo>(duration, [&](SkewTo* a) {
        a->_endSkewX = skewX;
        a->_endSkewY = skewY;
    });
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    shortestSkew(target->getSkewX(), _endSkewX, &_startSkewX, &_deltaX);
    shortestSkew(target->getSkewY(), _endSkewY, &_startSkewY, &_deltaY);
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    return createInterval<SkewBy>(duration, [&](SkewBy* a) {
        a->_skewX = deltaSkewX;
        a->_skewY = deltaSkewY;
    });
}

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startSkewX = target->getSkewX();
    _startSkewY = target->getSkewY();
    // The delta is used as given, without SkewTo's shortest-turn folding, so a delta of 270 turns
    // the full 270.
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

}  // namespace cocos2d
