#pragma once
// Base classes of the engine's actions: Action, and FiniteTimeAction for actions with a duration.
#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Vec2.h"

#include <string>
#include <vector>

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
    void setTarget(Node* target) { aim(&_target, target); }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { aim(&_originalTarget, target); }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // A node that goes clears the targets of the actions that point at it.
    static void forgetTarget(const Node* node);

    // Whether this action is the given one or runs it inside itself, at any depth.
    bool holds(const Action* action) const;
    // Whether more than `links` actions that hold inner actions nest inside one another here.
    bool nestsDeeperThan(int links) const;

    Action() = default;
    ~Action() override;

protected:
    // Points a target at a node without retaining it: the action manager keeps the target alive
    // while the action runs, and an action kept after that finds its target cleared once the
    // node goes.
    void aim(Node** slot, Node* node);
    // Adds the actions this one runs inside itself.
    virtual void addInnerActions(std::vector<const Action*>* inner) const {}

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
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

class ActionInterval;

// Runs an interval action faster or slower: its steps are scaled by the speed.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Speed* clone() const override;
    Speed* reverse() const override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    float _speed = 1;
    ActionInterval* _innerAction = nullptr;
};

// Keeps a followed node in the middle of the screen by moving the target (a layer) the other
// way, inside an optional boundary rectangle. Done when the followed node stops running.
class Follow : public Action {
public:
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);
    ~Follow() override;

    bool isBoundarySet() const { return _boundarySet; }
    void setBoundarySet(bool value) { _boundarySet = value; }

    void step(float dt) override;
    bool isDone() const override;
    Follow* clone() const override { return create(_followedNode, _worldRect); }
    Follow* reverse() const override { return clone(); }

private:
    bool initWithTarget(Node* followedNode, const Rect& rect);

    Node* _followedNode = nullptr;
    bool _boundarySet = false;
    bool _boundaryFullyCovered = false;
    Vec2 _halfScreenSize, _fullScreenSize;
    float _leftBoundary = 0, _rightBoundary = 0, _topBoundary = 0, _bottomBoundary = 0;
    Rect _worldRect;
};

}  // namespace cocos2d
