/*
 * Keeps a double value between a minimum and a maximum and changes it by a step through a minus
 * part and a plus part. updateLayoutUsingTouchLocation marks the part under the touch.
 * startAutorepeat has the scheduler call update each frame, which runs repeatTick and then step on
 * the marked part. letGo or leaving the stepper stops the repeat. Every change goes through
 * setValueWithSendingEvent, which clamps or wraps the value and lightens the label of the end it
 * sits at. Sprites and labels are held as children through replace_part.
 */
#include "extensions/ControlStepper.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/Scheduler.h"

namespace cocos2d::extension {

namespace {

// A label is dark while its part can still step and light once the value sits at that part's end.
const Color3B kLabelEnabled(55, 55, 55);
const Color3B kLabelDisabled(147, 147, 147);
constexpr const char* kLabelFont = "CourierNewPSMT";
constexpr float kRepeatDelay = 0.45f;
constexpr float kRepeatInterval = 0.15f;
constexpr int kRepeatSpeedUp = 12;  // ticks before every tick steps
// The repeat's frames, apart from the node's update slot (a script's own update keeps it).
constexpr const char* kRepeatKey = "ControlStepper::autorepeat";

template <class T>
void replace_part(Node* owner, T*& slot, T* part) {
    if (slot == part) return;
    if (slot && slot->getParent() == owner) owner->removeChild(slot);
    retain_into(slot, part);
    if (part && !part->getParent()) owner->addChild(part);
}

}  // namespace

ControlStepper* ControlStepper::create(Sprite* minusSprite, Sprite* plusSprite) {
    auto* stepper = new (std::nothrow) ControlStepper();
    if (stepper && stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite)) {
        stepper->autorelease();
        return stepper;
    }
    delete stepper;
    return nullptr;
}

ControlStepper::~ControlStepper() {
    retain_into<Sprite>(_minusSprite, nullptr);
    retain_into<Sprite>(_plusSprite, nullptr);
    retain_into<Label>(_minusLabel, nullptr);
    retain_into<Label>(_plusLabel, nullptr);
}

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite) {
    // Both sprites are required; the labels are made here.
    if (!minusSprite || !plusSprite) return false;
    if (!Control::init()) return false;
    _repeating = false;
    _continuous = true;
    _minimumValue = 0;
    _maximumValue = 100;
    _value = 0;
    _stepValue = 1;
    _wraps = false;
    ignoreAnchorPointForPosition(false);
    setMinusSprite(minusSprite);
    const Size minus = minusSprite->getContentSize();
    // Minus sits at the left and plus just right of it, each label centred on its sprite: two 50
    // by 40 sprites give a 100 by 40 stepper with centres at x 25 and 75.
    minusSprite->setPosition(minus.width / 2, minus.height / 2);
    setMinusLabel(Label::createWithSystemFont("-", kLabelFont, 40));
    // The value starts at the minimum, so minus starts light and plus dark.
    _minusLabel->setColor(kLabelDisabled);
    _minusLabel->setPosition(minus.width / 2, minus.height / 2);
    setPlusSprite(plusSprite);
    const Size plus = plusSprite->getContentSize();
    plusSprite->setPosition(minus.width + plus.width / 2, minus.height / 2);
    setPlusLabel(Label::createWithSystemFont("+", kLabelFont, 40));
    _plusLabel->setColor(kLabelEnabled);
    _plusLabel->setPosition(minus.width + plus.width / 2, minus.height / 2);
    setContentSize(Size(minus.width + plus.width, std::max(minus.height, plus.height)));
    return true;
}

void ControlStepper::setMinusSprite(Sprite* sprite) { replace_part(this, _minusSprite, sprite); }
void ControlStepper::setPlusSprite(Sprite* sprite) { replace_part(this, _plusSprite, sprite); }
void ControlStepper::setMinusLabel(Label* label) { replace_part(this, _minusLabel, label); }
void ControlStepper::setPlusLabel(Label* label) { replace_part(this, _plusLabel, label); }

void ControlStepper::setMinimumValue(double value) {
    // A bound that would reach or cross the other is ignored rather than moving it; after a change
    // the value is clamped, or wrapped, into the new range.
    if (std::isnan(value) || value >= _maximumValue) return;  // the engine keeps minimum < maximum
    _minimumValue = value;
    setValue(_value);
}

void ControlStepper::setMaximumValue(double value) {
    if (std::isnan(value) || value <= _minimumValue) return;
    _maximumValue = value;
    setValue(_value);
}

void ControlStepper::setStepValue(double value) {
    // The negated test also turns away NaN, which fails every comparison.
    if (!(value > 0)) return;  // neither negative, nor zero, nor no number
    _stepValue = value;
}

void ControlStepper::setValueWithSendingEvent(double value, bool send) {
    if (std::isnan(value)) return;
    // Out of range, a wrapping stepper jumps to the opposite end rather than carrying the
    // overshoot: over [0, 100], 101 becomes 0 and -1 becomes 100. Labels are recoloured only when
    // not wrapping.
    if (value < _minimumValue)
        value = _wraps ? _maximumValue : _minimumValue;
    else if (value > _maximumValue)
        value = _wraps ? _minimumValue : _maximumValue;
    _value = value;
    if (!_wraps) {
        if (_minusLabel)
            _minusLabel->setColor(value == _minimumValue ? kLabelDisabled : kLabelEnabled);
        if (_plusLabel)
            _plusLabel->setColor(value == _maximumValue ? kLabelDisabled : kLabelEnabled);
    }
    if (send) sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

void ControlStepper::step() {
    // Steps the part that updateLayoutUsingTouchLocation last marked and sends an event only when
    // continuous; with no part marked, nothing happens.
    if (_touchedPart == Part::MINUS)
        setValueWithSendingEvent(_value - _stepValue, _continuous);
    else if (_touchedPart == Part::PLUS)
        setValueWithSendingEvent(_value + _stepValue, _continuous);
}

void ControlStepper::updateLayoutUsingTouchLocation(Vec2 location) {
    // The dividing line is the minus sprite's width, or half the stepper without one. A part
    // already at its end is not marked: at the minimum, a touch on minus marks NONE and leaves
    // both sprites white.
    const float half =
        _minusSprite ? _minusSprite->getContentSize().width : getContentSize().width / 2;
    if (location.x < half && _value > _minimumValue) {
        _touchedPart = Part::MINUS;
    } else if (location.x >= half && _value < _maximumValue) {
        _touchedPart = Part::PLUS;
    } else {
        _touchedPart = Part::NONE;
    }
    if (_minusSprite)
        _minusSprite->setColor(_touchedPart == Part::MINUS ? Color3B::GRAY : Color3B::WHITE);
    if (_plusSprite)
        _plusSprite->setColor(_touchedPart == Part::PLUS ? Color3B::GRAY : Color3B::WHITE);
}

void ControlStepper::startAutorepeat() {
    _repeating = true;
    _repeatCount = -1;
    // Starting at 0.15 - 0.45 = -0.30 means the time reaches 0.15, and the first tick, 0.45 s
    // after the start.
    _repeatTime = kRepeatInterval - kRepeatDelay;  // the first tick comes after the delay
    if (Scheduler* scheduler = getScheduler())
        scheduler->schedule([this](float delta) { update(delta); }, this, 0, !isRunning(),
                            kRepeatKey);
}

void ControlStepper::stopAutorepeat() {
    _repeating = false;
    if (Scheduler* scheduler = getScheduler()) scheduler->unschedule(kRepeatKey, this);
}

void ControlStepper::repeatTick() {
    ++_repeatCount;
    // Counts run 0, 1, 2 and so on, so ticks 0, 3, 6 and 9 step, then every tick from 12: steps at
    // 0.45, 0.90, 1.35 and 1.80 s, then at every 0.15 s from 2.25 s.
    if (_repeatCount < kRepeatSpeedUp && _repeatCount % 3 != 0) return;
    step();
}

void ControlStepper::update(float delta) {
    Control::update(delta);
    RetainScope<ControlStepper> hold(this);  // a value handler may remove the stepper
    // The ticks due by now; a frame that long (or a time that is no number) ticks at most 1000
    // times and starts the count again.
    _repeatTime += delta;
    if (std::isnan(_repeatTime) || _repeatTime == -INFINITY) _repeatTime = 0;
    if (_repeatTime < kRepeatInterval) return;
    // A time of 0.47 gives 3 ticks due and leaves 0.02; +infinity, or any time worth 1000 or more
    // ticks, gives 1000.
    const float due = std::floor(_repeatTime / kRepeatInterval);
    const int ticks = due < 1000.0f ? static_cast<int>(due) : 1000;
    _repeatTime = due < 1000.0f ? _repeatTime - static_cast<float>(ticks) * kRepeatInterval : 0.0f;
    // _repeating is checked before each tick, so a value handler that stops the repeat ends the
    // ticks within this frame.
    for (int i = 0; i < ticks && _repeating; ++i) repeatTick();
}

bool ControlStepper::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch)) return false;
    // A touch only marks its part; the first step comes from the repeat after the delay, or from
    // onTouchEnded.
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    _touchInside = true;
    startAutorepeat();
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*) {
    // Leaving the stepper stops the repeat and unmarks both parts; coming back in restarts the
    // repeat from the full delay.
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        if (!_touchInside) {
            _touchInside = true;
            startAutorepeat();
        }
        return;
    }
    _touchInside = false;
    _touchedPart = Part::NONE;
    if (_minusSprite) _minusSprite->setColor(Color3B::WHITE);
    if (_plusSprite) _plusSprite->setColor(Color3B::WHITE);
    stopAutorepeat();
}

void ControlStepper::letGo() {
    _touchInside = false;
    _touchedPart = Part::NONE;
    if (_minusSprite) _minusSprite->setColor(Color3B::WHITE);
    if (_plusSprite) _plusSprite->setColor(Color3B::WHITE);
    stopAutorepeat();
}

void ControlStepper::onTouchEnded(Touch* touch, Event*) {
    letGo();
    // letGo comes first so no tick follows; a release inside then steps once by which side of the
    // minus sprite's width it lands on, even after the repeat has stepped. Without a minus sprite,
    // every release steps up.
    if (isTouchInside(touch)) {
        const float minusWidth = _minusSprite ? _minusSprite->getContentSize().width : 0.0f;
        setValue(_value + (getTouchLocation(touch).x < minusWidth ? -_stepValue : _stepValue));
    }
}

void ControlStepper::onTouchCancelled(Touch*, Event*) { letGo(); }

}  // namespace cocos2d::extension
