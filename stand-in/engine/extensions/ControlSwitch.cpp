/*
 * Builds an on/off switch whose look is rendered off screen. ControlSwitchSprite places the on and
 * off sprites, their labels and the thumb at a slider x between an off and an on position, then
 * draws the sides, labels and mask stamp into a render texture that it shows as its own.
 * ControlSwitch keeps that sprite as a child, turns touches into slider moves and setOn calls, and
 * setOn slides the sprite with an ActionTween that feeds updateTweenAction under kSliderKey. A
 * running slide is stopped by its tag before setOn or a touch takes the thumb, so each starts from
 * where the thumb was left.
 */
#include "extensions/ControlSwitch.h"

#include <GL/glew.h>

#include <new>

#include "2d/Label.h"
#include "2d/RenderTexture.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "renderer/Texture2D.h"

namespace cocos2d::extension {

namespace {
constexpr float kSlideDuration = 0.2f;
constexpr const char* kSliderKey = "sliderXPosition";
constexpr int kSlideTag = 0xCCB0003;  // the thumb's slide to a side
}  // namespace

// ---- the switch sprite

ControlSwitchSprite* ControlSwitchSprite::create(Sprite* mask, Sprite* on, Sprite* off,
                                                 Sprite* thumb, Label* onLabel, Label* offLabel) {
    auto* sprite = new (std::nothrow) ControlSwitchSprite();
    if (sprite && sprite->initWithParts(mask, on, off, thumb, onLabel, offLabel)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

ControlSwitchSprite::~ControlSwitchSprite() {
    retain_into<Sprite>(_maskStamp, nullptr);
    retain_into<Sprite>(_on, nullptr);
    retain_into<Sprite>(_off, nullptr);
    retain_into<Sprite>(_thumb, nullptr);
    retain_into<Label>(_onLabel, nullptr);
    retain_into<Label>(_offLabel, nullptr);
    retain_into<RenderTexture>(_target, nullptr);
}

bool ControlSwitchSprite::initWithParts(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                        Label* onLabel, Label* offLabel) {
    if (!mask || !on || !off || !thumb) return false;
    const Size size = mask->getContentSize();
    // The sprite starts without a texture, sized to the mask; needsLayout later gives it the
    // render target's texture.
    if (!initWithTexture(nullptr, Rect(Vec2::ZERO, size), false)) return false;
    if (mask->getTexture()) {
        // Drawn over the two sides, it scales every channel by the mask's alpha.
        Sprite* stamp = Sprite::createWithTexture(mask->getTexture(), mask->getTextureRect(),
                                                  mask->isTextureRectRotated());
        if (!stamp) return false;
        stamp->setAnchorPoint(Vec2::ZERO);
        stamp->setPosition(Vec2::ZERO);
        // A mask with no texture gets no stamp, and the sides then show uncut.
        stamp->setBlendFunc({GL_ZERO, GL_SRC_ALPHA});
        retain_into(_maskStamp, stamp);
    }
    retain_into(_on, on);
    retain_into(_off, off);
    retain_into(_thumb, thumb);
    retain_into(_onLabel, onLabel);
    retain_into(_offLabel, offLabel);
    // Only the thumb is a child, drawn over this sprite's texture; the sides and labels are drawn
    // only into the target.
    if (!thumb->getParent()) addChild(thumb);
    setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);  // the rendered sides are premultiplied
    setOpacityModifyRGB(true);
    setFlippedY(true);  // the target's rows run bottom up
    _onPosition = 0;
    // A 100-wide on sprite and a 40-wide thumb give an off position of -80; the slider starts at
    // 0, on.
    _offPosition = -on->getContentSize().width + thumb->getContentSize().width / 2;
    _sliderX = _onPosition;
    needsLayout();
    return true;
}

void ControlSwitchSprite::setSliderXPosition(float x) {
    // With off at -80, x -120 becomes -80 and 10 becomes 0.
    if (x <= _offPosition)
        x = _offPosition;
    else if (x >= _onPosition)
        x = _onPosition;
    _sliderX = x;
    needsLayout();
}

void ControlSwitchSprite::updateTweenAction(float value, const std::string& key) {
    if (key == kSliderKey) setSliderXPosition(value);
}

void ControlSwitchSprite::needsLayout() {
    if (!_on || !_off || !_thumb) return;
    const Size on = _on->getContentSize(), off = _off->getContentSize();
    const Size size = getContentSize();
    // At slider 0 the on sprite fills [0, on width], the off sprite starts at its right edge and
    // the thumb sits on the seam; all three move with the slider. Each label is shifted a sixth of
    // the thumb width away from the seam.
    _on->setPosition(on.width / 2 + _sliderX, on.height / 2);
    _off->setPosition(on.width + off.width / 2 + _sliderX, off.height / 2);
    _thumb->setPosition(on.width + _sliderX, size.height / 2);
    const float labelShift = _thumb->getContentSize().width / 6;
    if (_onLabel) _onLabel->setPosition(_on->getPositionX() - labelShift, on.height / 2);
    if (_offLabel) _offLabel->setPosition(_off->getPositionX() + labelShift, off.height / 2);

    // The target is made once, at the sprite's size; if that fails, nothing is drawn and the next
    // layout tries again.
    if (!_target) {
        RenderTexture* target =
            RenderTexture::create(heldToInt(size.width), heldToInt(size.height));
        if (!target) return;
        retain_into(_target, target);
        setTexture(target->getSprite()->getTexture());
        setTextureRect(Rect(Vec2::ZERO, size));
    }
    // Cleared to transparent, the sides and labels are drawn first and the mask stamp last, so the
    // stamp cuts everything before it.
    _target->beginWithClear(0, 0, 0, 0);
    for (Node* part :
         {static_cast<Node*>(_on), static_cast<Node*>(_off), static_cast<Node*>(_onLabel),
          static_cast<Node*>(_offLabel), static_cast<Node*>(_maskStamp)}) {
        if (part) part->visit();
    }
    _target->end();
}

// ---- the switch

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

ControlSwitch::~ControlSwitch() { retain_into<ControlSwitchSprite>(_switchSprite, nullptr); }

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return initWithMaskSprite(mask, on, off, thumb, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                       Label* onLabel, Label* offLabel) {
    if (!Control::init()) return false;
    ControlSwitchSprite* sprite =
        ControlSwitchSprite::create(mask, on, off, thumb, onLabel, offLabel);
    if (!sprite) return false;
    // A second init drops the earlier switch sprite before taking the new one.
    if (_switchSprite) removeChild(_switchSprite);
    retain_into(_switchSprite, sprite);
    const Size size = sprite->getContentSize();
    // The switch sprite is centred in a control of its own size.
    sprite->setPosition(size.width / 2, size.height / 2);
    addChild(sprite);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    _on = true;
    _moved = false;
    return true;
}

void ControlSwitch::setOn(bool on, bool animated) {
    // The state and the event change at once even when animated; only the thumb lags.
    // VALUE_CHANGED is sent even when the state is unchanged.
    _on = on;
    if (_switchSprite) {
        _switchSprite->stopActionByTag(kSlideTag);  // a slide still under way ends where it is
        const float from = _switchSprite->getSliderXPosition();
        const float to = on ? _switchSprite->getOnPosition() : _switchSprite->getOffPosition();
        Action* slide =
            animated ? ActionTween::create(kSlideDuration, kSliderKey, from, to) : nullptr;
        if (slide) {
            slide->setTag(kSlideTag);
            _switchSprite->runAction(slide);
        } else {
            _switchSprite->setSliderXPosition(to);
        }
    }
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

void ControlSwitch::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_switchSprite) _switchSprite->setOpacity(enabled ? 255 : 128);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch) { return getTouchLocation(touch); }

bool ControlSwitch::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch) || !_switchSprite) return false;
    _moved = false;
    _switchSprite->stopActionByTag(kSlideTag);  // the touch takes the thumb where it is
    // Storing the touch's offset from the slider keeps the thumb under the finger: a touch at 30
    // with the slider at -80 stores 110, and a move to 50 sets the slider to -60.
    _initialTouchX = locationFromTouch(touch).x - _switchSprite->getSliderXPosition();
    if (Sprite* thumb = _switchSprite->getThumbSprite()) thumb->setColor(Color3B::GRAY);
    _switchSprite->needsLayout();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*) {
    if (!_switchSprite) return;
    // Any move, even one back to the start, counts as a drag, so the release decides by side
    // instead of flipping.
    _moved = true;
    _switchSprite->setSliderXPosition(locationFromTouch(touch).x - _initialTouchX);
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*) {
    if (!_switchSprite) return;
    if (Sprite* thumb = _switchSprite->getThumbSprite()) thumb->setColor(Color3B::WHITE);
    // After a drag, the switch is on when the release is at or right of the middle; without one it
    // flips. Either way the thumb slides from where it is.
    if (_moved)
        setOn(!(locationFromTouch(touch).x < _switchSprite->getContentSize().width / 2), true);
    else
        setOn(!_on, true);
}

// A cancelled touch is settled the same way as a release.
void ControlSwitch::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

}  // namespace cocos2d::extension
