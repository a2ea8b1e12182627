/*
 * Spline actions retain a PointArray and carry their target along a cardinal spline through its
 * points: startWithTarget splits progress into n - 1 equal segments, update picks the segment and
 * its two neighbours, and updatePosition sets the position. PointArray clamps reads into range,
 * which supplies neighbours past either end. The By variants treat the points as offsets, adding
 * the start position in updatePosition and reversing through reversedOffsets; update also carries
 * the path along by moves others make to the target.
 */
#include "2d/ActionCatmullRom.h"

#include <algorithm>
#include <new>

#include "2d/Node.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"

namespace cocos2d {

namespace {
template <class A>
A* makeSpline(float duration, PointArray* points, float tension) {
    auto* a = new (std::nothrow) A();
    // The qualified call reaches the three-argument init, which the Catmull-Rom classes hide
    // behind their own two-argument one; an object that fails is deleted because it was never
    // autoreleased.
    if (a && a->CardinalSplineTo::initWithDuration(duration, points, tension)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

// Offsets from the start (the first point) turned into the offsets of the way back.
PointArray* reversedOffsets(const PointArray* points) {
    PointArray* copy = points->clone();
    const ssize_t n = copy->count();
    Vec2 p = copy->getControlPointAtIndex(0);
    for (ssize_t i = 1; i < n; ++i) {  // absolutes to steps
        const Vec2 current = copy->getControlPointAtIndex(i);
        copy->replaceControlPoint(current - p, i);
        p = current;
    }
    PointArray* back = copy->reverse();
    // Trace for (0,0), (10,0), (10,10): the steps are (0,0), (10,0), (0,10); reversed, (0,10),
    // (10,0), (0,0); the negated last entry moves to the front, giving (0,0), (0,10), (10,0); the
    // running differences then give (0,0), (0,-10), (-10,-10), the way back from the end.
    p = -back->getControlPointAtIndex(n - 1);
    back->removeControlPointAtIndex(n - 1);
    back->insertControlPoint(p, 0);
    for (ssize_t i = 1; i < n; ++i) {  // reversed steps to absolutes
        const Vec2 abs = p - back->getControlPointAtIndex(i);
        back->replaceControlPoint(abs, i);
        p = abs;
    }
    return back;
}
}  // namespace

// ---- PointArray

PointArray* PointArray::create(ssize_t capacity) {
    auto* a = new (std::nothrow) PointArray();
    if (!a) return nullptr;
    // A zero or negative capacity reserves nothing.
    if (capacity > 0) a->_points.reserve(static_cast<std::size_t>(capacity));
    a->autorelease();
    return a;
}

void PointArray::insertControlPoint(const Vec2& point, ssize_t index) {
    // An index out of range inserts at the nearer end instead of failing.
    index = std::clamp<ssize_t>(index, 0, count());
    _points.insert(_points.begin() + index, point);
}

void PointArray::replaceControlPoint(const Vec2& point, ssize_t index) {
    // An out-of-range index leaves the array unchanged, as in removeControlPointAtIndex.
    if (index >= 0 && index < count()) _points[static_cast<std::size_t>(index)] = point;
}

void PointArray::removeControlPointAtIndex(ssize_t index) {
    if (index >= 0 && index < count()) _points.erase(_points.begin() + index);
}

Vec2 PointArray::getControlPointAtIndex(ssize_t index) const {
    if (_points.empty()) return Vec2::ZERO;
    // Clamping lets update ask for p - 1 and p + 2 at either end and get the end point itself.
    return _points[static_cast<std::size_t>(std::clamp<ssize_t>(index, 0, count() - 1))];
}

PointArray* PointArray::reverse() const {
    PointArray* r = create(count());
    if (r) r->_points.assign(_points.rbegin(), _points.rend());
    return r;
}

PointArray* PointArray::clone() const {
    PointArray* r = create(count());
    if (r) r->_points = _points;
    return r;
}

Vec2 ccCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                        float tension, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The four weights sum to 1 for every t; at t 0 only p1's weight is 1 and at t 1 only p2's, so
    // each segment runs from p1 to p2.
    const float s = (1 - tension) / 2;
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4,
                p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

// ---- CardinalSplineTo

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    return makeSpline<CardinalSplineTo>(duration, points, tension);
}

CardinalSplineTo::~CardinalSplineTo() { retain_into<PointArray>(_points, nullptr); }

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    if (!points || points->count() == 0) return false;
    ActionInterval::initWithDuration(duration);
    retain_into(_points, points);
    _tension = tension;
    return true;
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const ssize_t n = _points ? _points->count() : 0;
    // Five points give segments of 0.25 progress each; a single point gives 1.
    _deltaT = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
    if (target) _previousPosition = target->getPosition();
    // Resetting the accumulated moves lets a rerun start on the path itself.
    _accumulatedDiff = Vec2::ZERO;
}

void CardinalSplineTo::update(float t) {
    if (!_target || !_points || _points->count() == 0) return;
    ssize_t p;
    float lt;
    // Full progress lands exactly on the last point rather than depending on t / _deltaT coming
    // out as n - 1.
    if (t == 1 || _points->count() == 1) {
        p = _points->count() - 1;
        lt = 1;
    } else {
        // Eased progress may lie beyond 0..1; held to int, p and its neighbours fit ssize_t.
        p = heldToInt<int>(t / _deltaT);
        // With five points and t 0.6, t / _deltaT is 2.4, so p is 2 and lt is 0.4: between points
        // 2 and 3, with 1 and 4 as neighbours.
        lt = (t - _deltaT * static_cast<float>(p)) / _deltaT;
    }
    Vec2 next = ccCardinalSplineAt(_points->getControlPointAtIndex(p - 1),
                                   _points->getControlPointAtIndex(p),
                                   _points->getControlPointAtIndex(p + 1),
                                   _points->getControlPointAtIndex(p + 2), _tension, lt);
    // A step after which something else moved the target carries the path along by all such
    // moves so far; a step after none puts the target back on the path itself.
    const Vec2 diff = _target->getPosition() - _previousPosition;
    if (diff.x != 0 || diff.y != 0) {
        _accumulatedDiff += diff;
        next += _accumulatedDiff;
    }
    updatePosition(next);
}

void CardinalSplineTo::updatePosition(const Vec2& newPosition) {
    if (!_target) return;
    _target->setPosition(newPosition);
    // The stored position is the one just set, so the next update can tell a move made by anything
    // else; for the By variants it already includes the start position.
    _previousPosition = newPosition;
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    // Copies the points, so the copy does not share the array.
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return _points ? create(_duration, _points->reverse(), _tension) : nullptr;
}

// ---- CardinalSplineBy

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    return makeSpline<CardinalSplineBy>(duration, points, tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    if (target) _startPosition = target->getPosition();
}

void CardinalSplineBy::updatePosition(const Vec2& newPosition) {
    CardinalSplineTo::updatePosition(newPosition + _startPosition);
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Offsets must be rebuilt to run backward from the end; reversing only their order would not
    // trace the way back.
    return _points ? create(_duration, reversedOffsets(_points), _tension) : nullptr;
}

// ---- Catmull-Rom

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
    // Catmull-Rom here is the cardinal spline at a fixed tension of 0.5.
    return makeSpline<CatmullRomTo>(duration, points, 0.5f);
}

CatmullRomTo* CatmullRomTo::clone() const {
    return _points ? create(_duration, _points->clone()) : nullptr;
}
CatmullRomTo* CatmullRomTo::reverse() const {
    return _points ? create(_duration, _points->reverse()) : nullptr;
}

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
    return makeSpline<CatmullRomBy>(duration, points, 0.5f);
}

CatmullRomBy* CatmullRomBy::clone() const {
    return _points ? create(_duration, _points->clone()) : nullptr;
}
CatmullRomBy* CatmullRomBy::reverse() const {
    return _points ? create(_duration, reversedOffsets(_points)) : nullptr;
}

}  // namespace cocos2d
