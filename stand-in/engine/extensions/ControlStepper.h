#pragma once
// A stepper: a minus and a plus part, each a sprite with a label (dark grey, light grey while the
// value is at that part's end). A tap on the minus sprite steps the value down when the touch
// ends, elsewhere up (by the step value, wrapping or clamped to [minimum, maximum]). Held, the
// touched part repeats its step: 0.45 s after the touch, then at every third tick of 0.15 s, and
// from the twelfth tick on at every tick. Each change of value sends VALUE_CHANGED.

#include "extensions/Control.h"

namespace cocos2d {
class Label;
class Sprite;

namespace extension {

class ControlStepper : public Control {
public:
    static ControlStepper* create(Sprite* minusSprite, Sprite* plusSprite);
    ControlStepper() = default;
    ~ControlStepper() override;

    bool initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite);

    // A value, bound or step that is no number is ignored: the stepper keeps what it had (and
    // sends no event).
    double getValue() const { return _value; }
    void setValue(double value) { setValueWithSendingEvent(value, true); }
    void setValueWithSendingEvent(double value, bool send);
    void setMinimumValue(double value);
    void setMaximumValue(double value);
    void setStepValue(double value);
    void setWraps(bool wraps) { _wraps = wraps; }
    bool isContinuous() const { return _continuous; }

    Sprite* getMinusSprite() const { return _minusSprite; }
    void setMinusSprite(Sprite* sprite);
    Sprite* getPlusSprite() const { return _plusSprite; }
    void setPlusSprite(Sprite* sprite);
    Label* getMinusLabel() const { return _minusLabel; }
    void setMinusLabel(Label* label);
    Label* getPlusLabel() const { return _plusLabel; }
    void setPlusLabel(Label* label);

    // Marks the part under the location as touched (left half minus, right half plus).
    void updateLayoutUsingTouchLocation(Vec2 location);
    // Starts and stops the repeating of the touched part's step.
    void startAutorepeat();
    void stopAutorepeat();
    void update(float delta) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // A cancelled touch stops the repeat without a last step.
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void letGo();
    enum class Part { NONE, MINUS, PLUS };
    void step();
    // One tick of the repeat.
    void repeatTick();

    double _value = 0;
    double _minimumValue = 0;
    double _maximumValue = 100;
    double _stepValue = 1;
    bool _wraps = false;
    bool _continuous = true;
    bool _repeating = false;
    float _repeatTime = 0;  // since the last tick; below zero before the first
    int _repeatCount = -1;  // ticks so far, less one
    bool _touchInside = false;
    Part _touchedPart = Part::NONE;
    Sprite* _minusSprite = nullptr;  // all four held
    Sprite* _plusSprite = nullptr;
    Label* _minusLabel = nullptr;
    Label* _plusLabel = nullptr;
};

}  // namespace extension
}  // namespace cocos2d
