#pragma once
// An on/off switch: a tap flips it, a drag leaves it on the side where the touch ends; each
// change sends VALUE_CHANGED. Its sprites and the two labels are kept as children.

#include "extensions/Control.h"

namespace cocos2d {
class Label;
class Sprite;

namespace extension {

class ControlSwitch : public Control {
public:
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                 Label* onLabel, Label* offLabel);
    ControlSwitch() = default;

    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                            Label* offLabel);

    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);
    bool isOn() const { return _on; }
    bool hasMoved() const { return _moved; }
    void setEnabled(bool enabled) override;
    Vec2 locationFromTouch(Touch* touch);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    bool _on = true;
    bool _moved = false;
    float _initialTouchX = 0;
};

}  // namespace extension
}  // namespace cocos2d
