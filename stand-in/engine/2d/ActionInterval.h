#pragma once
// Actions that run over a duration: the interval base, sequences and repeats, the delay, and the
// node actions that move, scale, rotate and fade their target.

#include <cstdint>

#include "2d/Action.h"
#include "base/Vector.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace cocos2d {

class Node;

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    // Sets up an action of the engine's that has no behaviour of its own here from its create's
    // arguments, the first of which is its duration.
    template <class... Rest>
    void standinInit(float duration, const Rest&...) {
        initWithDuration(duration);
    }
    float getElapsed() const { return _elapsed; }
    // Only the effects that scale an amplitude keep an amplitude rate; any other action answers
    // 0 and lets a new rate go.
    virtual float getAmplitudeRate() const { return 0; }
    virtual void setAmplitudeRate(float) {}

    bool isDone() const override { return _elapsed >= _duration; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    float _split = 0.0f;
    int _last = -1;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    FiniteTimeAction* getInnerAction() const { return _innerAction; }
    // Refuses (with a log line) an action that holds this repeat.
    void setInnerAction(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() const override { return _total == _times; }
    Repeat* clone() const override;
    // The inner action's reverse, repeated as often (null when the inner one has none).
    Repeat* reverse() const override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    // Takes the inner action without the loop check: for a new repeat, which nothing holds yet.
    void holdInner(FiniteTimeAction* action);

    unsigned int _times = 0;
    unsigned int _total = 0;
    float _nextDt = 0.0f;
    bool _actionInstant = false;
    FiniteTimeAction* _innerAction = nullptr;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    ActionInterval* getInnerAction() const { return _innerAction; }
    // Refuses (with a log line) an action that holds this repeat.
    void setInnerAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    ActionInterval* _innerAction = nullptr;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    void update(float) override {}
    DelayTime* clone() const override { return create(_duration); }
    DelayTime* reverse() const override { return create(_duration); }
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta) {
        return create(duration, Vec3(delta.x, delta.y, 0));
    }
    static MoveBy* create(float duration, const Vec3& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(_duration, _positionDelta); }
    MoveBy* reverse() const override {
        return create(_duration, Vec3(-_positionDelta.x, -_positionDelta.y, -_positionDelta.z));
    }

protected:
    Vec3 _positionDelta, _startPosition, _previousPosition;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position) {
        return create(duration, Vec3(position.x, position.y, 0));
    }
    static MoveTo* create(float duration, const Vec3& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override { return create(_duration, _endPosition); }
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec3 _endPosition;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s, s); }
    static ScaleTo* create(float duration, float sx, float sy) {
        return create(duration, sx, sy, 1.0f);
    }
    static ScaleTo* create(float duration, float sx, float sy, float sz);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override {
        return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
    }

protected:
    bool initWithDuration(float duration, float sx, float sy, float sz);
    float _startScaleX = 1, _startScaleY = 1, _startScaleZ = 1;
    float _endScaleX = 1, _endScaleY = 1, _endScaleZ = 1;
    float _deltaX = 0, _deltaY = 0, _deltaZ = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s) { return create(duration, s, s, s); }
    static ScaleBy* create(float duration, float sx, float sy) {
        return create(duration, sx, sy, 1.0f);
    }
    static ScaleBy* create(float duration, float sx, float sy, float sz);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override {
        return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
    }
    ScaleBy* reverse() const override {
        return create(_duration, 1 / _endScaleX, 1 / _endScaleY, 1 / _endScaleZ);
    }
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle) { return create(duration, angle, angle); }
    static RotateTo* create(float duration, float angleX, float angleY);
    static RotateTo* create(float duration, const Vec3& angle3D);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    bool _is3D = false;
    Vec3 _dstAngle, _startAngle, _diffAngle;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle) { return create(duration, angle, angle); }
    static RotateBy* create(float duration, float angleX, float angleY);
    static RotateBy* create(float duration, const Vec3& angle3D);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    bool _is3D = false;
    Vec3 _deltaAngle, _startAngle;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    ~FadeTo() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(_duration, _toOpacity); }

protected:
    // Fade in and fade out: towards a fixed opacity, or back to where their reverse fade started.
    // The reverse fade is held while it is set, since it is read when this fade starts; one that
    // holds this fade through its own reverses (a loop) is not held but forgets this fade when it
    // goes, so a loop of fades goes with its last holder.
    void setReverse(FadeTo* action);
    // Gives a new fade, which nothing holds yet, the action as its held reverse: no loop can form,
    // so no walk along the reverses is needed. Answers the new fade.
    static FadeTo* withHeldReverse(FadeTo* fresh, const FadeTo* action);
    void dropReverse();
    void startToward(Node* target, uint8_t fixedOpacity);
    template <class Fade>
    static Fade* createFade(float duration, uint8_t opacity);

    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
    FadeTo* _reverseAction = nullptr;
    bool _holdsReverse = false;
    std::vector<FadeTo*> _unheldReverseOf;  // fades whose reverse this is without holding it
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void setReverseAction(FadeTo* action) { setReverse(action); }
    void startWithTarget(Node* target) override { startToward(target, 255); }
    FadeIn* clone() const override { return create(_duration); }
    // A fade out back to the opacity this fade starts from.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    void setReverseAction(FadeTo* action) { setReverse(action); }
    void startWithTarget(Node* target) override { startToward(target, 0); }
    FadeOut* clone() const override { return create(_duration); }
    // A fade in back to the opacity this fade starts from.
    FadeTo* reverse() const override;
};

// Runs two actions at once; the shorter one is padded with a delay to the longer's duration.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

// Runs an action on a forced target, whatever node runs this one.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    Node* getForcedTarget() const { return _forcedTarget; }
    void setForcedTarget(Node* target);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    FiniteTimeAction* _action = nullptr;
    Node* _forcedTarget = nullptr;
    // The node the inner action runs on, held until it stops: a forced target set while it runs
    // lets the old one go, and the inner action goes on with that one.
    Node* _runningOn = nullptr;
};

}  // namespace cocos2d
