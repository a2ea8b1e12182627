#pragma once
// An on/off switch. What it shows is its switch sprite: the on and off sprites side by side
// (each with its label), slid by the slider position and cut out by the mask's alpha, with the
// thumb at the seam between them. On, the on side fills the mask; off, the slider has moved left
// by the on sprite's width less half the thumb's. A tap flips the switch, a drag slides the thumb
// and leaves the switch on the side of the mask's middle where the touch ends; the thumb slides
// there over 0.2 s. Each setOn sends VALUE_CHANGED.

#include <string>

#include "2d/ActionTween.h"
#include "2d/Sprite.h"
#include "extensions/Control.h"

namespace cocos2d {
class Label;
class RenderTexture;

namespace extension {

class ControlSwitchSprite : public Sprite, public ActionTweenDelegate {
public:
    static ControlSwitchSprite* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                       Label* onLabel, Label* offLabel);
    ControlSwitchSprite() = default;
    ~ControlSwitchSprite() override;

    // Places the parts at the slider position and renders the two sides through the mask into
    // the texture this sprite shows (made on first need; without GL only the thumb shows).
    void needsLayout();
    float getSliderXPosition() const { return _sliderX; }
    // Kept between the off and the on position.
    void setSliderXPosition(float x);
    float getOnPosition() const { return _onPosition; }
    float getOffPosition() const { return _offPosition; }
    Sprite* getThumbSprite() const { return _thumb; }
    void updateTweenAction(float value, const std::string& key) override;

private:
    bool initWithParts(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                       Label* offLabel);

    Sprite* _maskStamp = nullptr;  // the mask's image, drawn to keep the sides where it shows
    Sprite* _on = nullptr;         // all held
    Sprite* _off = nullptr;
    Sprite* _thumb = nullptr;  // a child
    Label* _onLabel = nullptr;
    Label* _offLabel = nullptr;
    RenderTexture* _target = nullptr;
    float _sliderX = 0;
    float _onPosition = 0;
    float _offPosition = 0;
};

class ControlSwitch : public Control {
public:
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                 Label* onLabel, Label* offLabel);
    ControlSwitch() = default;
    ~ControlSwitch() override;

    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                            Label* offLabel);

    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);
    bool isOn() const { return _on; }
    bool hasMoved() const { return _moved; }
    // A disabled switch shows at half opacity.
    void setEnabled(bool enabled) override;
    Vec2 locationFromTouch(Touch* touch);
    ControlSwitchSprite* getSwitchSprite() const { return _switchSprite; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    ControlSwitchSprite* _switchSprite = nullptr;  // a child, held
    bool _on = true;
    bool _moved = false;
    float _initialTouchX = 0;
};

}  // namespace extension
}  // namespace cocos2d
