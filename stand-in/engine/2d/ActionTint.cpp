/*
 * Tints a node's colour and blinks its visibility over an interval. Both tints read the node's
 * colour when started, then each step writes start + delta * t per channel through channel(),
 * which passes the value through heldToInt before narrowing it to a byte. TintTo derives its
 * deltas from the goal colour, while TintBy takes signed deltas as given.
 */
#include "2d/ActionTint.h"

#include <cmath>

#include "2d/ActionCreate.h"
#include "2d/Node.h"
#include "base/NumberTruncation.h"

namespace cocos2d {

namespace {
uint8_t channel(float from, float delta, float t) {
    return static_cast<uint8_t>(heldToInt(from + delta * t));
}
}  // namespace

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createInterval<TintTo>(duration, [&](TintTo* a) { a->_to = color; });
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(channel(_from.r, _to.r - _from.r, t),
                              channel(_from.g, _to.g - _from.g, t),
                              channel(_from.b, _to.b - _from.b, t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createInterval<TintBy>(duration, [&](TintBy* a) {
        a->_deltaR = deltaRed;
        a->_deltaG = deltaGreen;
        a->_deltaB = deltaBlue;
    });
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Color3B c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    // Example: red 100 with a delta of 300 gives 250 at t 0.5, before heldToInt.
    _target->setColor(Color3B(channel(_fromR, _deltaR, t), channel(_fromG, _deltaG, t),
                              channel(_fromB, _deltaB, t)));
}

TintBy* TintBy::reverse() const {
    return create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                  static_cast<int16_t>(-_deltaB));
}

Blink* Blink::create(float duration, int blinks) {
    return createInterval<Blink>(duration, [&](Blink* a) { a->_times = blinks; });
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _originalState = target->isVisible();
}

void Blink::stop() {
    // Restores the visibility read at start before handing on to the base stop.
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float t) {
    // No blinks (or a negative count) leave the target as it is.
    if (!_target || isDone() || _times <= 0) return;
    // Each of the _times slices hides the target in its first half and shows it in its second.
    // Example: 4 blinks give slices of 0.25, so t 0.3 leaves 0.05 and the target is hidden, while
    // t 0.4 leaves 0.15 and it is shown.
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

}  // namespace cocos2d
