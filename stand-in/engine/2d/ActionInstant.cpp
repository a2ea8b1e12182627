#include "2d/ActionInstant.h"

#include <new>

namespace cocos2d {

namespace {
// Non-throwing allocation, init, autorelease; a failed init deletes the action.
template <class A, class F>
A* createWith(const F& func) {
    A* action = new (std::nothrow) A();
    if (action && action->initWithFunction(func)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}
} // namespace

void ActionInstant::step(float dt) { update(1.0f); }

CallFunc* CallFunc::create(const std::function<void()>& func) { return createWith<CallFunc>(func); }

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

CallFunc::~CallFunc() {
    if (_selectorTarget) _selectorTarget->release();
}

void CallFunc::setTargetCallback(Ref* target) {
    if (target == _selectorTarget) return;
    if (target) target->retain();
    if (_selectorTarget) _selectorTarget->release();
    _selectorTarget = target;
}

void CallFunc::execute() {
    if (_function) _function();
}

void CallFunc::update(float time) { execute(); }

CallFunc* CallFunc::clone() const {
    CallFunc* copy = createWith<CallFunc>(_function);
    if (copy) copy->setTargetCallback(_selectorTarget);
    return copy;
}

CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) { return createWith<CallFuncN>(func); }

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    _functionN = func;
    return true;
}

void CallFuncN::execute() {
    if (_functionN) _functionN(_target);
}

CallFuncN* CallFuncN::clone() const {
    CallFuncN* copy = createWith<CallFuncN>(_functionN);
    if (copy) copy->setTargetCallback(_selectorTarget);
    return copy;
}

} // namespace cocos2d
