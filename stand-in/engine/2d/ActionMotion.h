/*
 * The To classes derive from their By classes (JumpTo from JumpBy, BezierTo from BezierBy). They
 * keep the absolute goal in a field of their own and fill the parent's delta or config when
 * started, so the parent's update serves both. SkewBy instead derives from SkewTo and reuses its
 * update, with a delta taken as given. clone rebuilds an action from its creation values. JumpBy,
 * BezierBy and SkewBy reverse into a new action with negated or mirrored amounts, while JumpTo,
 * BezierTo and SkewTo return null from reverse.
 */
#pragma once
// Interval actions that carry their target along a path or skew it: jumps, Bezier curves and
// skews. The path actions add their moves to those of other actions running on the same node.

#include "2d/ActionInterval.h"
#include "math/Vec2.h"

namespace cocos2d {

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override { return create(_duration, _delta, _height, _jumps); }
    JumpBy* reverse() const override {
        return create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps);
    }

protected:
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    // The start shifts with moves made by other actions, the previous position is where the last
    // step placed the node, and the delta is the total offset (JumpTo fills it at start).
    Vec2 _startPosition, _previousPosition, _delta;
    float _height = 0;
    int _jumps = 0;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override { return create(_duration, _endPosition, _height, _jumps); }
    JumpTo* reverse() const override { return nullptr; }

private:
    // The absolute goal, kept so clone can rebuild the action.
    Vec2 _endPosition;
};

// Two control points and the end position of a cubic Bezier path.
struct _ccBezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};
using ccBezierConfig = _ccBezierConfig;

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const ccBezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override { return create(_duration, _config); }
    BezierBy* reverse() const override;

protected:
    // Offsets relative to the start, which BezierTo fills at start from its absolute points.
    ccBezierConfig _config;
    Vec2 _startPosition, _previousPosition;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const ccBezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override { return create(_duration, _toConfig); }
    BezierTo* reverse() const override { return nullptr; }

private:
    ccBezierConfig _toConfig;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewTo* clone() const override { return create(_duration, _endSkewX, _endSkewY); }
    SkewTo* reverse() const override { return nullptr; }

protected:
    // The deltas SkewBy was created with; SkewTo itself steps from the start and delta fields.
    float _skewX = 0, _skewY = 0;
    float _startSkewX = 0, _startSkewY = 0;
    float _endSkewX = 0, _endSkewY = 0;
    float _deltaX = 0, _deltaY = 0;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
    void startWithTarget(Node* target) override;
    SkewBy* clone() const override { return create(_duration, _skewX, _skewY); }
    SkewBy* reverse() const override { return create(_duration, -_skewX, -_skewY); }
};

}  // namespace cocos2d
