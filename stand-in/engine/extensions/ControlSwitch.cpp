#include "extensions/ControlSwitch.h"

#include <new>

#include "2d/Label.h"
#include "2d/Sprite.h"

namespace cocos2d::extension {

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return create(mask, on, off, thumb, nullptr, nullptr);
}

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                     Label* onLabel, Label* offLabel) {
    auto* control = new (std::nothrow) ControlSwitch();
    if (control && control->initWithMaskSprite(mask, on, off, thumb, onLabel, offLabel)) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return initWithMaskSprite(mask, on, off, thumb, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                       Label* onLabel, Label* offLabel) {
    if (!mask || !on || !off || !thumb) return false;
    if (!Control::init()) return false;
    _on = true;
    _moved = false;
    for (Node* part :
         {static_cast<Node*>(mask), static_cast<Node*>(on), static_cast<Node*>(off),
          static_cast<Node*>(thumb), static_cast<Node*>(onLabel), static_cast<Node*>(offLabel)}) {
        if (part && !part->getParent()) addChild(part);
    }
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(mask->getContentSize());
    return true;
}

void ControlSwitch::setOn(bool on, bool) {
    _on = on;
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

void ControlSwitch::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    setOpacity(enabled ? 255 : 128);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch) { return getTouchLocation(touch); }

bool ControlSwitch::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch)) return false;
    _moved = false;
    _initialTouchX = locationFromTouch(touch).x;
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*) {
    if (locationFromTouch(touch).x != _initialTouchX) _moved = true;
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*) {
    const float x = locationFromTouch(touch).x;
    if (_moved)
        setOn(x > getContentSize().width / 2, true);
    else
        setOn(!_on, true);
}

void ControlSwitch::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

}  // namespace cocos2d::extension
