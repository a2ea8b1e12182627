#pragma once
// Base classes of the engine's actions: Action, and FiniteTimeAction for actions with a duration.
#include "base/Ref.h"

#include <string>

namespace cocos2d {

class Node;

class Action : public Ref {
public:
    static const int INVALID_TAG = -1;

    virtual std::string description() const;
    // A new autoreleased copy, or null for an action that cannot be copied.
    virtual Action* clone() const { return nullptr; }
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called once per frame with the seconds since the last frame.
    virtual void step(float dt) {}
    // Called with the progress from 0 to 1.
    virtual void update(float time) {}

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    Action() = default;
    ~Action() override = default;

protected:
    Node* _originalTarget = nullptr;
    Node* _target = nullptr; // not retained: the action manager keeps the target alive
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

    FiniteTimeAction() = default;
    ~FiniteTimeAction() override = default;

protected:
    float _duration = 0.0f;
};

} // namespace cocos2d
