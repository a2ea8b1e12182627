/*
 * Tweens a named float value on a target that implements ActionTweenDelegate, handing each step's
 * value and the key to updateTweenAction. Other targets are left unchanged.
 */
#include "2d/ActionTween.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* tween = new (std::nothrow) ActionTween();
    if (tween && tween->initWithDuration(duration, key, from, to)) {
        tween->autorelease();
        return tween;
    }
    delete tween;
    return nullptr;
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _key = key;
    _from = from;
    _to = to;
    return true;
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

void ActionTween::update(float t) {
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target)) {
        // The value is written from the end back, so t 1 yields _to exactly. Example: from 10 to
        // 30 at t 0.25 gives 30 - 20 * 0.75 = 15.
        delegate->updateTweenAction(_to - _delta * (1 - t), _key);
    }
}

ActionTween* ActionTween::clone() const { return create(_duration, _key, _from, _to); }

ActionTween* ActionTween::reverse() const { return create(_duration, _key, _to, _from); }

}  // namespace cocos2d
