/*
 * Implements the easing actions. Each ease stores an inner interval action and takes that action's
 * duration. On every update it hands the inner action the progress bent by its own ease curve.
 * makeEase builds every ease; subclasses with a rate or period get that extra value through their
 * own initWithAction overload. The macros stamp out create, clone, reverse and ease for the plain,
 * rate and elastic families: clone rebuilds the same class around a copy of the inner action, and
 * reverse builds the paired class around a reversed inner action, e.g. EaseIn at rate 2 reverses
 * to EaseIn at rate 0.5. Starting, stopping, updating, cloning and reversing the inner action each
 * take an ActionChainLink first and do nothing when it is refused.
 */
#include "2d/ActionEase.h"

#include <new>
#include <utility>

#include "2d/ActionChainDepth.h"
#include "2d/TweenFunction.h"
#include "base/RetainInto.h"
#include "base/LetGoAfterDestructors.h"

namespace cocos2d {

namespace {
// Non-throwing allocation, init, autorelease; a null inner action makes nothing.
template <class E, class... Extra>
E* makeEase(ActionInterval* action, Extra... extra) {
    // Checked before allocating, so a null inner action costs no allocation; create returns null
    // here just as it does when allocation or initWithAction fails.
    if (!action) return nullptr;
    auto* e = new (std::nothrow) E();
    // The extra values (rate or period) reach the subclass's initWithAction overload, which stores
    // them before the base init runs.
    if (e && e->initWithAction(action, extra...)) {
        e->autorelease();
        return e;
    }
    // Deleting a null pointer does nothing, so this one line covers both a failed allocation and
    // an object whose init returned false.
    delete e;
    return nullptr;
}

// The inner action's copy and reverse: null for none and past the depth a chain may have.
ActionInterval* cloneOf(const ActionInterval* a) {
    // The link is built before the inner clone call and destroyed after it, so it spans the whole
    // copy. When it is refused the result is null, and the create calls that receive it return
    // null too.
    const ActionChainLink link;
    return a && !link.refused() ? a->clone() : nullptr;
}
ActionInterval* reverseOf(const ActionInterval* a) {
    const ActionChainLink link;
    return a && !link.refused() ? a->reverse() : nullptr;
}
}  // namespace

// std::exchange clears the field before the old pointer is handed off, so _inner is already null
// while that release runs.
ActionEase::~ActionEase() { let_go_after_destructors(std::exchange(_inner, nullptr)); }

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // The duration is copied from the inner action, so wrapping a 2 s action gives a 2 s ease. A
    // null action returns false before anything changes.
    initWithDuration(action->getDuration());
    retain_into(_inner, action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    const ActionChainLink link;
    if (link.refused()) return;
    // The base start runs first, and the inner action is then started on _target as that call
    // leaves it, so both actions drive the same node.
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    const ActionChainLink link;
    if (link.refused()) return;
    // stop tolerates an ease with no inner action and stops the inner one before this one.
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    const ActionChainLink link;
    // The inner action never receives t itself, only ease(t). For the base ease, which returns t,
    // the inner action runs exactly as it would unwrapped.
    if (!link.refused()) _inner->update(ease(t));
}

void ActionEase::addInnerActions(std::vector<const Action*>* inner) const {
    // Reports the wrapped action so that a walk over an action tree can reach it.
    inner->push_back(_inner);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // The rate is stored before the base init. When the action is null the base init still returns
    // false, and makeEase then deletes the object.
    _rate = rate;
    return ActionEase::initWithAction(action);
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    _period = period;
    return ActionEase::initWithAction(action);
}

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    return makeEase<EaseBezierAction>(action);
}

// No range checks: the four values go straight to bezieratFunction on every ease call.
void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

float EaseBezierAction::ease(float t) const {
    return tweenfunc::bezieratFunction(_p0, _p1, _p2, _p3, t);
}

EaseBezierAction* EaseBezierAction::clone() const {
    auto* e = create(cloneOf(_inner));
    // When the inner copy is refused, create returns null, so the control values are set only on
    // an ease that exists.
    if (e) e->setBezierParamer(_p0, _p1, _p2, _p3);
    return e;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    auto* e = create(reverseOf(_inner));
    // The control values are mirrored, so 0, 0.2, 0.9, 1 becomes 1, 0.9, 0.2, 0 and the reversed
    // ease runs the same curve backwards.
    if (e) e->setBezierParamer(_p3, _p2, _p1, _p0);
    return e;
}

// Plain eases: the curve and the class their reverse makes.
#define CC_EASE_DEFINE(Name, Reverse, curve)                                         \
    Name* Name::create(ActionInterval* action) { return makeEase<Name>(action); }    \
    Name* Name::clone() const { return create(cloneOf(_inner)); }                    \
    ActionEase* Name::reverse() const { return Reverse::create(reverseOf(_inner)); } \
    float Name::ease(float t) const { return tweenfunc::curve(t); }

// Each line names the class, the class its reverse makes and its tweenfunc curve. In and Out
// reverse into each other and InOut into itself, which is why reverse returns ActionEase* rather
// than the class's own type.
CC_EASE_DEFINE(EaseBounceIn, EaseBounceOut, bounceEaseIn)
CC_EASE_DEFINE(EaseBounceOut, EaseBounceIn, bounceEaseOut)
CC_EASE_DEFINE(EaseBounceInOut, EaseBounceInOut, bounceEaseInOut)
CC_EASE_DEFINE(EaseExponentialIn, EaseExponentialOut, expoEaseIn)
CC_EASE_DEFINE(EaseExponentialOut, EaseExponentialIn, expoEaseOut)
CC_EASE_DEFINE(EaseExponentialInOut, EaseExponentialInOut, expoEaseInOut)
CC_EASE_DEFINE(EaseSineIn, EaseSineOut, sineEaseIn)
CC_EASE_DEFINE(EaseSineOut, EaseSineIn, sineEaseOut)
CC_EASE_DEFINE(EaseSineInOut, EaseSineInOut, sineEaseInOut)
CC_EASE_DEFINE(EaseBackIn, EaseBackOut, backEaseIn)
CC_EASE_DEFINE(EaseBackOut, EaseBackIn, backEaseOut)
CC_EASE_DEFINE(EaseBackInOut, EaseBackInOut, backEaseInOut)
CC_EASE_DEFINE(EaseQuadraticActionIn, EaseQuadraticActionOut, quadraticIn)
CC_EASE_DEFINE(EaseQuadraticActionOut, EaseQuadraticActionIn, quadraticOut)
CC_EASE_DEFINE(EaseQuadraticActionInOut, EaseQuadraticActionInOut, quadraticInOut)
CC_EASE_DEFINE(EaseCubicActionIn, EaseCubicActionOut, cubicEaseIn)
CC_EASE_DEFINE(EaseCubicActionOut, EaseCubicActionIn, cubicEaseOut)
CC_EASE_DEFINE(EaseCubicActionInOut, EaseCubicActionInOut, cubicEaseInOut)
CC_EASE_DEFINE(EaseQuarticActionIn, EaseQuarticActionOut, quartEaseIn)
CC_EASE_DEFINE(EaseQuarticActionOut, EaseQuarticActionIn, quartEaseOut)
CC_EASE_DEFINE(EaseQuarticActionInOut, EaseQuarticActionInOut, quartEaseInOut)
CC_EASE_DEFINE(EaseQuinticActionIn, EaseQuinticActionOut, quintEaseIn)
CC_EASE_DEFINE(EaseQuinticActionOut, EaseQuinticActionIn, quintEaseOut)
CC_EASE_DEFINE(EaseQuinticActionInOut, EaseQuinticActionInOut, quintEaseInOut)
CC_EASE_DEFINE(EaseCircleActionIn, EaseCircleActionOut, circEaseIn)
CC_EASE_DEFINE(EaseCircleActionOut, EaseCircleActionIn, circEaseOut)
CC_EASE_DEFINE(EaseCircleActionInOut, EaseCircleActionInOut, circEaseInOut)

// Rate eases: the in and out curves reverse with the inverse rate.
#define CC_EASE_RATE_DEFINE(Name, Reverse, reverseRate, curve)                                    \
    Name* Name::create(ActionInterval* action, float rate) {                                      \
        return makeEase<Name>(action, rate);                                                      \
    }                                                                                             \
    Name* Name::clone() const { return create(cloneOf(_inner), _rate); }                          \
    ActionEase* Name::reverse() const { return Reverse::create(reverseOf(_inner), reverseRate); } \
    float Name::ease(float t) const { return tweenfunc::curve(t, _rate); }

CC_EASE_RATE_DEFINE(EaseIn, EaseIn, 1 / _rate, easeIn)
CC_EASE_RATE_DEFINE(EaseOut, EaseOut, 1 / _rate, easeOut)
CC_EASE_RATE_DEFINE(EaseInOut, EaseInOut, _rate, easeInOut)

#define CC_EASE_ELASTIC_DEFINE(Name, Reverse, curve)                                          \
    Name* Name::create(ActionInterval* action, float period) {                                \
        return makeEase<Name>(action, period);                                                \
    }                                                                                         \
    Name* Name::clone() const { return create(cloneOf(_inner), _period); }                    \
    ActionEase* Name::reverse() const { return Reverse::create(reverseOf(_inner), _period); } \
    float Name::ease(float t) const { return tweenfunc::curve(t, _period); }

CC_EASE_ELASTIC_DEFINE(EaseElasticIn, EaseElasticOut, elasticEaseIn)
CC_EASE_ELASTIC_DEFINE(EaseElasticOut, EaseElasticIn, elasticEaseOut)
CC_EASE_ELASTIC_DEFINE(EaseElasticInOut, EaseElasticInOut, elasticEaseInOut)

}  // namespace cocos2d
