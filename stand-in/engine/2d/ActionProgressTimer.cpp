/*
 * Each step sets a progress timer's percentage linearly between a from and a to value. The target
 * is cast to a progress timer on every call, so a node of another kind, or none, is left alone.
 */
#include "2d/ActionProgressTimer.h"

#include "2d/ActionCreate.h"
#include "2d/ProgressTimer.h"

namespace cocos2d {

namespace {
ProgressTimer* timerOf(Node* target) { return dynamic_cast<ProgressTimer*>(target); }
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    return createInterval<ProgressTo>(duration, [&](ProgressTo* a) { a->_to = percent; });
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // ProgressTo takes its from value from the timer as it stands when started.
    if (ProgressTimer* timer = timerOf(target)) _from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (ProgressTimer* timer = timerOf(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createInterval<ProgressFromTo>(duration, [&](ProgressFromTo* a) {
        a->_from = fromPercentage;
        a->_to = toPercentage;
    });
}

void ProgressFromTo::update(float t) {
    if (ProgressTimer* timer = timerOf(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

}  // namespace cocos2d
