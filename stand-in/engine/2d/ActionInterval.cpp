/*
 * Implements actions that run over a duration by turning elapsed time into a progress t in [0, 1]
 * and applying it to a node. ActionInterval::step adds each tick's dt to _elapsed and calls
 * update(t). Sequence, Spawn, Repeat, RepeatForever and TargetedAction hold their inner actions
 * through retain_into, pass startWithTarget, update and stop on to them, and report them through
 * addInnerActions; their entry points do nothing when their ActionChainLink is refused. The move,
 * scale, rotate and fade actions read the target's state in startWithTarget and interpolate from
 * it in update, so a start must come before any update.
 */
#include "2d/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <utility>

#include "2d/ActionChainDepth.h"
#include "2d/ActionInstant.h"
#include "2d/Node.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/LetGoAfterDestructors.h"

namespace cocos2d {

namespace {
// On success the action is put on autorelease and returned; otherwise it is deleted (deleting null
// does nothing) and null is returned, so the factories need no failure path of their own.
template <class T>
T* autoreleased(T* action, bool ok) {
    if (action && ok) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

// The instant that pairs a lone action: it does nothing and takes no time.
class ExtraAction : public ActionInstant {
public:
    static ExtraAction* create() {
        auto* a = new (std::nothrow) ExtraAction();
        if (a) a->autorelease();
        return a;
    }
    // Copies and reverses of a one-action chain get a new empty instant too, so they keep the same
    // pairing.
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
};

// Runs of at most this many actions nest pair by pair, left to right; longer lists are split in
// halves above such runs, so a step recurses through few levels however long the list.
constexpr std::size_t kPairedRun = 256;

// actions[begin, end) as nested pairs.
template <class Pair>
FiniteTimeAction* pairsOf(const Vector<FiniteTimeAction*>& actions, std::size_t begin,
                          std::size_t end) {
    // Example: 600 actions split into 300 and 300, and each of those into 150 and 150, which are
    // then paired in a chain; the depth of recursion grows with the logarithm of the list length
    // rather than with its size.
    if (end - begin > kPairedRun) {
        const std::size_t middle = begin + (end - begin) / 2;
        FiniteTimeAction* one = pairsOf<Pair>(actions, begin, middle);
        // The second half is built only if the first half succeeded; a null half makes the whole
        // result null.
        FiniteTimeAction* two = one ? pairsOf<Pair>(actions, middle, end) : nullptr;
        return two ? Pair::createWithTwoActions(one, two) : nullptr;
    }
    // Each pair wraps the previous pair and the next action, so [a, b, c] becomes ((a, b), c); the
    // loop stops at the first failed pair.
    FiniteTimeAction* prev = actions.at(begin);
    for (std::size_t i = begin + 1; i < end && prev; ++i)
        prev = Pair::createWithTwoActions(prev, actions.at(i));
    return prev;
}

// A list of actions as nested pairs; one action is paired with an empty instant.
template <class Pair>
Pair* chainOfTwos(const Vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    // The empty instant adds 0 to a sequence's duration and loses the max in a spawn, so the
    // duration stays that of the single action.
    if (actions.size() == 1)
        return Pair::createWithTwoActions(actions.at(0), ExtraAction::create());
    // The cast holds because two or more actions always end in a pair built by
    // createWithTwoActions, or in null.
    return static_cast<Pair*>(pairsOf<Pair>(actions, 0, actions.size()));
}

// Rotation start reduced to (-360, 360), and the shortest turn to the destination.
void shortestTurn(float start, float dst, float* from, float* diff) {
    *from = start > 0 ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
    *diff = dst - *from;
    // fmod keeps the sign of start, so 370 becomes 10 and -370 becomes -10. Example: start 350 and
    // destination 10 give from 350 and diff -340, which becomes 20, a short forward turn.
    if (*diff > 180) *diff -= 360;
    if (*diff < -180) *diff += 360;
}

// An inner action holding the repeat would run inside itself without end.
bool refusedAsHoldingItsRepeat(const Action* repeat, const Action* action) {
    if (!action->holds(repeat)) return false;
    log("Repeat: refused an inner action that holds the repeat itself");
    return true;
}
}  // namespace

// ---- ActionInterval

bool ActionInterval::initWithDuration(float d) {
    // Durations within FLT_EPSILON of zero, zero included, become FLT_EPSILON, so a zero-length
    // action still reaches t = 1 on its first later tick.
    _duration = std::abs(d) <= FLT_EPSILON ? FLT_EPSILON : d;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

// The first tick after a start ignores dt and sets _elapsed to 0, so update first sees t = 0; each
// later tick adds dt.
void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // Example: with a duration of 2, _elapsed 0.5 gives t = 0.25, and _elapsed 3 is clamped to t =
    // 1.
    const float t = std::max(0.0f, std::min(1.0f, _elapsed / std::max(_duration, FLT_EPSILON)));
    update(t);
}

// Resetting here lets a reused action run again from t = 0.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

// ---- Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    auto* s = new (std::nothrow) Sequence();
    if (s) {
        // A sequence's duration is the sum of its two children's durations.
        s->initWithDuration(one->getDuration() + two->getDuration());
        retain_into(s->_actions[0], one);
        retain_into(s->_actions[1], two);
    }
    return autoreleased(s, s != nullptr);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return chainOfTwos<Sequence>(actions);
}

Sequence::~Sequence() {
    let_go_after_destructors(std::exchange(_actions[0], nullptr));
    let_go_after_destructors(std::exchange(_actions[1], nullptr));
}

void Sequence::startWithTarget(Node* target) {
    const ActionChainLink link;
    if (link.refused()) return;
    ActionInterval::startWithTarget(target);
    // _split is the share of the total time that the first child takes: 1 s followed by 3 s gives
    // 0.25. A _last of -1 means that neither child has run yet.
    _split = _actions[0]->getDuration() / _duration;
    _last = -1;
}

void Sequence::stop() {
    const ActionChainLink link;
    if (link.refused()) return;
    // Only the child that ran last is stopped.
    if (_last != -1) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const ActionChainLink link;
    if (link.refused()) return;
    int found;
    float newT;
    // Example with _split 0.25: t = 0.1 gives the first child 0.4, and t = 0.625 gives the second
    // child (0.625 - 0.25) / 0.75 = 0.5. A _split of 0 sends every t to the second child; a _split
    // of 1 gives the second child 1.
    if (t < _split) {
        found = 0;
        newT = _split != 0 ? t / _split : 1;
    } else {
        found = 1;
        newT = _split == 1 ? 1 : (t - _split) / (1 - _split);
    }
    if (found == 1) {
        // If one large tick jumps past the first child, it is still started, finished and stopped,
        // so its end state is applied before the second child starts.
        if (_last == -1) {  // the first action was skipped: run it to its end
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {  // going back
        _actions[1]->update(0);
        _actions[1]->stop();
    }
    // Staying on a child that has already finished does nothing further.
    if (found == _last && _actions[found]->isDone()) return;
    // A child is started only when the sequence switches to it; later updates on the same child
    // just pass the new time.
    if (found != _last) _actions[found]->startWithTarget(_target);
    _actions[found]->update(newT);
    _last = found;
}

void Sequence::addInnerActions(std::vector<const Action*>* inner) const {
    inner->insert(inner->end(), {_actions[0], _actions[1]});
}

Sequence* Sequence::clone() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    // If either child's clone is null, createWithTwoActions returns null.
    return createWithTwoActions(static_cast<FiniteTimeAction*>(_actions[0]->clone()),
                                static_cast<FiniteTimeAction*>(_actions[1]->clone()));
}

Sequence* Sequence::reverse() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    // The children are reversed and swapped, so the reverse of the second child runs first.
    auto* two = static_cast<FiniteTimeAction*>(_actions[1]->reverse());
    auto* one = static_cast<FiniteTimeAction*>(_actions[0]->reverse());
    return createWithTwoActions(two, one);
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    auto* r = new (std::nothrow) Repeat();
    if (r) {
        // Example: an inner action of 0.5 s repeated 4 times gives 2 s; 0 times gives a near-zero
        // duration, which becomes FLT_EPSILON.
        r->initWithDuration(action->getDuration() * times);
        r->_times = times;
        r->holdInner(action);
    }
    return autoreleased(r, r != nullptr);
}

Repeat::~Repeat() { let_go_after_destructors(std::exchange(_innerAction, nullptr)); }

void Repeat::setInnerAction(FiniteTimeAction* action) {
    // Null, the current inner action, and an action that holds this repeat are all ignored.
    if (!action || action == _innerAction || refusedAsHoldingItsRepeat(this, action)) return;
    holdInner(action);
}

void Repeat::holdInner(FiniteTimeAction* action) {
    retain_into(_innerAction, action);
    // Recorded so that update can skip the partial-round update for instants.
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
}

void Repeat::addInnerActions(std::vector<const Action*>* inner) const {
    inner->push_back(_innerAction);
}

void Repeat::startWithTarget(Node* target) {
    const ActionChainLink link;
    if (link.refused()) return;
    _total = 0;
    // _nextDt is the repeat's progress at which the current round ends; with 0.5 s in 2 s the
    // first round ends at 0.25.
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    const ActionChainLink link;
    if (link.refused()) return;
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float dt) {
    const ActionChainLink link;
    if (link.refused()) return;
    RetainScope<FiniteTimeAction> hold(_innerAction);  // its steps may give the repeat another
    // The dt here is the repeat's progress in [0, 1], not a tick length.
    if (dt >= _nextDt) {
        // Each round that has ended is finished at 1, counted, and restarted, and _nextDt moves to
        // the end of the next round: with 4 rounds it goes from 0.25 to 0.5. The loop never counts
        // past _times.
        while (dt >= _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            _nextDt = _innerAction->getDuration() / _duration * static_cast<float>(_total + 1);
        }
        // At a progress of 1, a round whose end was rounded to just above 1 is still finished and
        // counted, so _total reaches _times.
        if (std::fabs(dt - 1.0f) < FLT_EPSILON && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
        }
        if (!_actionInstant) {
            if (_total == _times) {
                _innerAction->stop();
            } else {
                // The time past the last whole round, in the inner action's own time.
                const float round = _innerAction->getDuration() / _duration;
                // Example with round 0.25 after two rounds: _nextDt is 0.75, the current round
                // began at 0.5, and a progress of 0.6 gives the inner action (0.6 - 0.5) / 0.25 =
                // 0.4.
                _innerAction->update((dt - (_nextDt - round)) / round);
            }
        }
    } else {
        // Still within the first round: a progress of 0.1 with 4 times gives the inner action 0.4.
        _innerAction->update(std::fmod(dt * static_cast<float>(_times), 1.0f));
    }
}

Repeat* Repeat::clone() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    return create(static_cast<FiniteTimeAction*>(_innerAction->clone()), _times);
}

Repeat* Repeat::reverse() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    auto* inner = static_cast<FiniteTimeAction*>(_innerAction->reverse());
    // A null reverse of the inner action gives a null repeat.
    return inner ? create(inner, _times) : nullptr;
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new (std::nothrow) RepeatForever();
    // retain_into keeps the inner action for the repeat's whole life, until the destructor lets it
    // go.
    if (r) retain_into(r->_innerAction, action);  // nothing holds a new repeat: no loop to check
    return autoreleased(r, r != nullptr);
}

RepeatForever::~RepeatForever() { let_go_after_destructors(std::exchange(_innerAction, nullptr)); }

void RepeatForever::setInnerAction(ActionInterval* action) {
    if (!action || action == _innerAction || refusedAsHoldingItsRepeat(this, action)) return;
    retain_into(_innerAction, action);
}

void RepeatForever::addInnerActions(std::vector<const Action*>* inner) const {
    inner->push_back(_innerAction);
}

void RepeatForever::startWithTarget(Node* target) {
    const ActionChainLink link;
    if (link.refused()) return;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

// This overrides step rather than update, so the inner action gets real tick time and the repeat's
// own duration is never used.
void RepeatForever::step(float dt) {
    const ActionChainLink link;
    if (link.refused()) return;
    RetainScope<ActionInterval> hold(_innerAction);  // its step may give the repeat another
    _innerAction->step(dt);
    if (_innerAction->isDone()) {
        // The overshoot past the inner action's end is carried into the next round; if it spans
        // more than one round it is reduced by fmod: a duration of 1 and _elapsed 3.5 give 2.5,
        // then 0.5.
        float diff = _innerAction->getElapsed() - _innerAction->getDuration();
        if (diff > _innerAction->getDuration()) diff = std::fmod(diff, _innerAction->getDuration());
        _innerAction->startWithTarget(_target);
        // The zero step uses up the restarted action's first tick, which would otherwise ignore
        // dt; only then can the overshoot be added.
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

RepeatForever* RepeatForever::clone() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    return create(static_cast<ActionInterval*>(_innerAction->clone()));
}

RepeatForever* RepeatForever::reverse() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    auto* inner = static_cast<ActionInterval*>(_innerAction->reverse());
    return inner ? create(inner) : nullptr;
}

// ---- DelayTime

DelayTime* DelayTime::create(float d) {
    auto* a = new (std::nothrow) DelayTime();
    // A delay's update does nothing, so it only lets its duration pass.
    if (a) a->initWithDuration(d);
    return autoreleased(a, a != nullptr);
}

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec3& delta) {
    auto* a = new (std::nothrow) MoveBy();
    if (a) {
        a->initWithDuration(duration);
        a->_positionDelta = delta;
    }
    return autoreleased(a, a != nullptr);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both positions start at the target's current position, so the first update sees no outside
    // movement.
    if (target) _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Other actions may move the target too: their moves add to this one.
    const Vec3 current = _target->getPosition3D();
    // Moves made by other actions between ticks shift the start. Example: start (0,0) and delta
    // (100,0); after t = 0.5 sets (50,0), another action moves the target to (50,10), so the start
    // becomes (0,10) and t = 1 ends at (100,10).
    _startPosition = _startPosition + (current - _previousPosition);
    const Vec3 next = _startPosition + _positionDelta * t;
    _target->setPosition3D(next);
    _previousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
    auto* a = new (std::nothrow) MoveTo();
    if (a) {
        a->initWithDuration(duration);
        a->_endPosition = position;
    }
    return autoreleased(a, a != nullptr);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta runs from the target's position at start to the end position; MoveBy's update then
    // does the work. The base start must come first, since it resets the positions that update
    // reads.
    if (target) _positionDelta = _endPosition - target->getPosition3D();
}

// ---- ScaleTo / ScaleBy

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz) {
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz) {
    auto* a = new (std::nothrow) ScaleTo();
    // initWithDuration always answers true, so only a failed allocation gives null.
    return autoreleased(a, a && a->initWithDuration(duration, sx, sy, sz));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz) {
    auto* a = new (std::nothrow) ScaleBy();
    return autoreleased(a, a && a->initWithDuration(duration, sx, sy, sz));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // For ScaleBy the end values are factors: a start of 2 with a factor of 3 gives a delta of 4
    // and an end scale of 6. The base call comes first because it sets _startScale.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// ---- RotateTo / RotateBy

namespace {
// A 2D rotation turns the two skew angles; a 3D one the rotation vector.
Vec3 rotationOf(const Node* target, bool is3D) {
    // In 2D the z of the returned vector is 0, and setRotationOf ignores z.
    return is3D ? target->getRotation3D()
                : Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0);
}

void setRotationOf(Node* target, bool is3D, const Vec3& r) {
    if (is3D) {
        target->setRotation3D(r);
    } else {
        target->setRotationSkewX(r.x);
        target->setRotationSkewY(r.y);
    }
}

template <class Rotation, class Init>
Rotation* createRotation(float duration, Init init) {
    auto* a = new (std::nothrow) Rotation();
    if (a) {
        a->initWithDuration(duration);
        // The init callback runs after initWithDuration and sets the angle fields and the 3D flag.
        init(a);
    }
    return autoreleased(a, a != nullptr);
}
}  // namespace

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    return createRotation<RotateTo>(duration,
                                    [&](RotateTo* a) { a->_dstAngle = Vec3(angleX, angleY, 0); });
}

RotateTo* RotateTo::create(float duration, const Vec3& angle3D) {
    return createRotation<RotateTo>(duration, [&](RotateTo* a) {
        a->_dstAngle = angle3D;
        a->_is3D = true;
    });
}

RotateTo* RotateTo::clone() const {
    // Choosing the overload by _is3D keeps a 2D clone 2D, with a z of 0.
    return _is3D ? create(_duration, _dstAngle) : create(_duration, _dstAngle.x, _dstAngle.y);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Vec3 r = rotationOf(target, _is3D);
    // Each axis turns the short way; z is only turned for a 3D rotation.
    shortestTurn(r.x, _dstAngle.x, &_startAngle.x, &_diffAngle.x);
    shortestTurn(r.y, _dstAngle.y, &_startAngle.y, &_diffAngle.y);
    if (_is3D) shortestTurn(r.z, _dstAngle.z, &_startAngle.z, &_diffAngle.z);
}

void RotateTo::update(float t) {
    if (_target) setRotationOf(_target, _is3D, _startAngle + _diffAngle * t);
}

RotateBy* RotateBy::create(float duration, float angleX, float angleY) {
    return createRotation<RotateBy>(duration,
                                    [&](RotateBy* a) { a->_deltaAngle = Vec3(angleX, angleY, 0); });
}

RotateBy* RotateBy::create(float duration, const Vec3& angle3D) {
    return createRotation<RotateBy>(duration, [&](RotateBy* a) {
        a->_deltaAngle = angle3D;
        a->_is3D = true;
    });
}

RotateBy* RotateBy::clone() const {
    return _is3D ? create(_duration, _deltaAngle) : create(_duration, _deltaAngle.x, _deltaAngle.y);
}

RotateBy* RotateBy::reverse() const {
    const Vec3 back(-_deltaAngle.x, -_deltaAngle.y, -_deltaAngle.z);
    return _is3D ? create(_duration, back) : create(_duration, back.x, back.y);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startAngle = rotationOf(target, _is3D);
}

void RotateBy::update(float t) {
    if (_target) setRotationOf(_target, _is3D, _startAngle + _deltaAngle * t);
}

// ---- fades

template <class Fade>
Fade* FadeTo::createFade(float duration, uint8_t opacity) {
    auto* a = new (std::nothrow) Fade();
    if (a) {
        a->initWithDuration(duration);
        // Each fade's target opacity is set through FadeTo, whichever of the three types is
        // created.
        static_cast<FadeTo*>(a)->_toOpacity = opacity;
    }
    return autoreleased(a, a != nullptr);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createFade<FadeTo>(duration, opacity);
}
FadeIn* FadeIn::create(float duration) { return createFade<FadeIn>(duration, 255); }
FadeOut* FadeOut::create(float duration) { return createFade<FadeOut>(duration, 0); }

// A null fade is passed through as null. The original is retained because its _fromOpacity is read
// when the reverse starts.
FadeTo* FadeTo::withHeldReverse(FadeTo* fresh, const FadeTo* action) {
    if (!fresh) return nullptr;
    fresh->_reverseAction = const_cast<FadeTo*>(action);
    fresh->_holdsReverse = true;
    fresh->_reverseAction->retain();
    return fresh;
}

// The fade out holds this fade, so it fades back to the opacity this fade started from.
FadeTo* FadeIn::reverse() const { return withHeldReverse(FadeOut::create(_duration), this); }

FadeTo* FadeOut::reverse() const { return withHeldReverse(FadeIn::create(_duration), this); }

FadeTo::~FadeTo() {
    // Fades that point here without holding this fade are cleared, so none of them keeps a pointer
    // to it after it is gone.
    for (FadeTo* fade : _unheldReverseOf) fade->_reverseAction = nullptr;
    _unheldReverseOf.clear();
    dropReverse();
}

// A held reverse is let go; an unheld one has this fade removed from its list, so its destructor
// will not reach this fade.
void FadeTo::dropReverse() {
    FadeTo* old = std::exchange(_reverseAction, nullptr);
    if (!old) return;
    if (_holdsReverse) {
        let_go_after_destructors(old);
    } else {
        std::erase(old->_unheldReverseOf, this);
    }
}

void FadeTo::setReverse(FadeTo* action) {
    if (action == _reverseAction) return;
    dropReverse();
    if (!action) return;
    // Held reverses never loop, so the walk along them ends.
    const FadeTo* f = action;
    while (f && f != this) f = f->_holdsReverse ? f->_reverseAction : nullptr;
    _reverseAction = action;
    _holdsReverse = f != this;
    if (_holdsReverse) {
        action->retain();
    } else {
        action->_unheldReverseOf.push_back(this);
    }
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::startToward(Node* target, uint8_t fixedOpacity) {
    // With a reverse set, the target is the opacity the reverse fade started from: after a fade
    // out from 200 to 0, its reverse fades in back to 200.
    _toOpacity = _reverseAction ? _reverseAction->_fromOpacity : fixedOpacity;
    FadeTo::startWithTarget(target);
}

void FadeTo::update(float t) {
    // The difference is computed as int, so a fade down gives a negative step rather than a
    // wrapped one: 200 to 0 at t = 0.5 gives 100.
    if (_target)
        _target->setOpacity(heldToInt<uint8_t>(_fromOpacity + (_toOpacity - _fromOpacity) * t));
}

// ---- Spawn

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    auto* s = new (std::nothrow) Spawn();
    if (!s) return nullptr;
    const float d1 = one->getDuration(), d2 = two->getDuration();
    // A spawn lasts as long as its longer child.
    s->initWithDuration(std::max(d1, d2));
    FiniteTimeAction* a = one;
    FiniteTimeAction* b = two;
    // Example: 1 s and 3 s children give a Sequence of the first child and a 2 s delay, so both
    // children reach t = 1 together.
    if (d1 > d2)
        b = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        a = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    retain_into(s->_one, a);
    retain_into(s->_two, b);
    return autoreleased(s, true);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return chainOfTwos<Spawn>(actions);
}

Spawn::~Spawn() {
    let_go_after_destructors(std::exchange(_one, nullptr));
    let_go_after_destructors(std::exchange(_two, nullptr));
}

void Spawn::startWithTarget(Node* target) {
    const ActionChainLink link;
    if (link.refused()) return;
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    const ActionChainLink link;
    if (link.refused()) return;
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const ActionChainLink link;
    if (link.refused()) return;
    // Both children get the same t, since both span the spawn's full duration.
    _one->update(t);
    _two->update(t);
}

void Spawn::addInnerActions(std::vector<const Action*>* inner) const {
    inner->insert(inner->end(), {_one, _two});
}

Spawn* Spawn::clone() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    return createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    // The reverse of a padded child runs the delay first, so the reversed shorter action ends
    // together with the longer one.
    return createWithTwoActions(_one->reverse(), _two->reverse());
}

// ---- TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* a = new (std::nothrow) TargetedAction();
    if (!a) return nullptr;
    // The duration is the inner action's, so t passes through unchanged.
    a->initWithDuration(action->getDuration());
    retain_into(a->_action, action);
    a->setForcedTarget(target);
    return autoreleased(a, true);
}

TargetedAction::~TargetedAction() {
    let_go_after_destructors(std::exchange(_action, nullptr));
    // Both nodes are released by retaining null in their place.
    retain_into<Node>(_forcedTarget, nullptr);
    retain_into<Node>(_runningOn, nullptr);
}

void TargetedAction::setForcedTarget(Node* target) {
    if (target != _forcedTarget) retain_into(_forcedTarget, target);
}

void TargetedAction::startWithTarget(Node* target) {
    const ActionChainLink link;
    if (link.refused()) return;
    ActionInterval::startWithTarget(target);
    // The node the inner action starts on is pinned until stop, even if the forced target changes
    // meanwhile.
    retain_into(_runningOn, _forcedTarget);
    // The base keeps the node that runs this action, while the inner action starts on the forced
    // target.
    _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() {
    const ActionChainLink link;
    if (link.refused()) return;
    _action->stop();
    retain_into<Node>(_runningOn, nullptr);
}

void TargetedAction::update(float t) {
    const ActionChainLink link;
    if (link.refused()) return;
    // Without a forced target the inner action has nothing to change.
    if (_forcedTarget) _action->update(t);
}

void TargetedAction::addInnerActions(std::vector<const Action*>* inner) const {
    inner->push_back(_action);
}

TargetedAction* TargetedAction::clone() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    // The clone shares the same forced target node, not a copy of it.
    return create(_forcedTarget, _action->clone());
}
TargetedAction* TargetedAction::reverse() const {
    const ActionChainLink link;
    if (link.refused()) return nullptr;
    return create(_forcedTarget, _action->reverse());
}

}  // namespace cocos2d
