#pragma once
// Instant actions: done after one step. CallFunc runs a function; CallFuncN passes it the target.
#include "2d/Action.h"

#include <functional>

#include "math/Vec2.h"

namespace cocos2d {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return true; }
    // One step finishes the action: update(1).
    void step(float dt) override;
    void update(float time) override {}

    ActionInstant() = default;
    ~ActionInstant() override = default;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    // Runs the function; does nothing without one.
    virtual void execute();

    // An object kept alive (retained) while the action holds it.
    Ref* getTargetCallback() const { return _selectorTarget; }
    void setTargetCallback(Ref* target);

    void update(float time) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

    bool initWithFunction(const std::function<void()>& func);

    CallFunc() = default;
    ~CallFunc() override;

protected:
    Ref* _selectorTarget = nullptr;
    std::function<void()> _function;
};

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    // Runs the function with the action's target.
    void execute() override;
    CallFuncN* clone() const override;

    bool initWithFunction(const std::function<void(Node*)>& func);

    CallFuncN() = default;
    ~CallFuncN() override = default;

protected:
    std::function<void(Node*)> _functionN;
};

// The target shows, hides, or swaps its visibility.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float time) override;
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float time) override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

// Flips of a sprite's image. The flag is kept by the action; a node without an image has
// nothing to flip.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    bool isFlipX() const { return _flipX; }
    // Flips a sprite target; any other node is left as it is.
    void update(float time) override;
    FlipX* clone() const override { return create(_flipX); }
    FlipX* reverse() const override { return create(!_flipX); }

private:
    bool _flipX = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    bool isFlipY() const { return _flipY; }
    // Flips a sprite target; any other node is left as it is.
    void update(float time) override;
    FlipY* clone() const override { return create(_flipY); }
    FlipY* reverse() const override { return create(!_flipY); }

private:
    bool _flipY = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float time) override;
    Place* clone() const override { return create(_position); }
    Place* reverse() const override { return create(_position); }

private:
    Vec2 _position;
};

// Removes the target from its parent, with or without cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float time) override;
    RemoveSelf* clone() const override { return create(_cleanup); }
    RemoveSelf* reverse() const override { return create(_cleanup); }
    bool isCleanup() const { return _cleanup; }

private:
    bool _cleanup = true;
};

}  // namespace cocos2d
