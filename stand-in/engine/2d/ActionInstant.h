#pragma once
// Instant actions: done after one step. CallFunc runs a function; CallFuncN passes it the target.
#include "2d/Action.h"

#include <functional>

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

} // namespace cocos2d
