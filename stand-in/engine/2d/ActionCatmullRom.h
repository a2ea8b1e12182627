#pragma once
// Spline paths: an array of control points and the cardinal-spline and Catmull-Rom actions that
// carry their target through them. An action without points (made by `new` and never given
// any) leaves its target where it is.

#include <vector>
#include <sys/types.h>

#include "2d/ActionInterval.h"
#include "math/Vec2.h"

namespace cocos2d {

class PointArray : public Ref {
public:
    static PointArray* create(ssize_t capacity);

    void addControlPoint(const Vec2& point) { _points.push_back(point); }
    void insertControlPoint(const Vec2& point, ssize_t index);
    void replaceControlPoint(const Vec2& point, ssize_t index);
    void removeControlPointAtIndex(ssize_t index);
    // The point at the index clamped into the array; the zero point for an empty array.
    Vec2 getControlPointAtIndex(ssize_t index) const;
    ssize_t count() const { return static_cast<ssize_t>(_points.size()); }
    // New autoreleased copies: reversed, or as they are.
    PointArray* reverse() const;
    PointArray* clone() const;

private:
    std::vector<Vec2> _points;
};

// The point on the cardinal spline through p1 and p2 at t in [0, 1].
Vec2 ccCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                        float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);
    CardinalSplineTo() = default;
    ~CardinalSplineTo() override;

    // Refuses a null or empty point array.
    bool initWithDuration(float duration, PointArray* points, float tension);
    PointArray* getPoints() const { return _points; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    virtual void updatePosition(const Vec2& newPosition);
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;

protected:
    PointArray* _points = nullptr;
    float _deltaT = 0;
    float _tension = 0;
    Vec2 _previousPosition, _accumulatedDiff;
};

// The points are offsets from where the target starts.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);
    CardinalSplineBy() = default;

    void startWithTarget(Node* target) override;
    void updatePosition(const Vec2& newPosition) override;
    CardinalSplineBy* clone() const override;
    CardinalSplineBy* reverse() const override;

protected:
    Vec2 _startPosition;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);
    bool initWithDuration(float duration, PointArray* points) {
        return CardinalSplineTo::initWithDuration(duration, points, 0.5f);
    }
    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);
    bool initWithDuration(float duration, PointArray* points) {
        return CardinalSplineTo::initWithDuration(duration, points, 0.5f);
    }
    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;
};

}  // namespace cocos2d
