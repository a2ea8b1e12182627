#include "2d/ActionProgressTimer.h"

#include <new>

#include "2d/ProgressTimer.h"

namespace cocos2d {

namespace {
template <class A, class Init>
A* make(float duration, Init init)
{
    auto* a = new (std::nothrow) A();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    init(a);
    a->autorelease();
    return a;
}

ProgressTimer* timerOf(Node* target) { return dynamic_cast<ProgressTimer*>(target); }
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent)
{
    return make<ProgressTo>(duration, [&](ProgressTo* a) { a->_to = percent; });
}

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (ProgressTimer* timer = timerOf(target)) _from = timer->getPercentage();
}

void ProgressTo::update(float t)
{
    if (ProgressTimer* timer = timerOf(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    return make<ProgressFromTo>(duration, [&](ProgressFromTo* a) {
        a->_from = fromPercentage;
        a->_to = toPercentage;
    });
}

void ProgressFromTo::update(float t)
{
    if (ProgressTimer* timer = timerOf(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

}  // namespace cocos2d
