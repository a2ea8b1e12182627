/*
 * Builds a slider from four sprites and keeps its value, thumb position and progress width in
 * step. Each create goes through made_slider, which runs initWithSprites on a new slider and
 * returns it autoreleased, or returns nullptr. The file and three-sprite forms make the selected
 * thumb with greyed_copy_of. initWithSprites sizes the node, places the sprites and sets the
 * bounds to [0, 1] before the first setValue, whose needsLayout moves both thumbs and cuts the
 * progress sprite. A touch runs through locationFromTouch, valueForLocation and setValue;
 * onTouchBegan swaps in the selected thumb and letGo swaps it back.
 */
#include "extensions/ControlSlider.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Sprite.h"
#include "base/RetainInto.h"
#include "base/Touch.h"

namespace cocos2d::extension {

namespace {

// A slider whose init fails is deleted, not autoreleased, so the caller gets either a working
// slider or nullptr.
ControlSlider* made_slider(Sprite* bg, Sprite* progress, Sprite* thumb, Sprite* selected) {
    auto* slider = new (std::nothrow) ControlSlider();
    if (slider && slider->initWithSprites(bg, progress, thumb, selected)) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

// A null file name is passed on as the empty string; if no sprite comes back, initWithSprites sees
// a null and fails.
Sprite* sprite_of(const char* file) { return Sprite::create(file ? file : ""); }

// The selected thumb when none is given: what the thumb shows, in grey, so that a touched thumb
// darkens.
Sprite* greyed_copy_of(Sprite* thumb) {
    if (!thumb) return nullptr;
    // With a texture the copy shares the thumb's texture and rect; without one it is an empty
    // sprite given the thumb's rect.
    Sprite* copy = thumb->getTexture()
                       ? Sprite::createWithTexture(thumb->getTexture(), thumb->getTextureRect())
                       : Sprite::create();
    if (!copy) return nullptr;
    if (!thumb->getTexture()) copy->setTextureRect(thumb->getTextureRect());
    copy->setColor(Color3B::GRAY);
    return copy;
}

}  // namespace

ControlSlider* ControlSlider::create(const char* bgFile, const char* progressFile,
                                     const char* thumbFile) {
    Sprite* thumb = sprite_of(thumbFile);
    // The thumb is made once so that its greyed copy shows the same image; a null thumb gives a
    // null copy and no slider.
    return made_slider(sprite_of(bgFile), sprite_of(progressFile), thumb, greyed_copy_of(thumb));
}

ControlSlider* ControlSlider::create(const char* bgFile, const char* progressFile,
                                     const char* thumbFile, const char* selectedThumbFile) {
    return made_slider(sprite_of(bgFile), sprite_of(progressFile), sprite_of(thumbFile),
                       sprite_of(selectedThumbFile));
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    Sprite* selected = greyed_copy_of(thumb);
    return made_slider(background, progress, thumb, selected);
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb,
                                     Sprite* selectedThumb) {
    return made_slider(background, progress, thumb, selectedThumb);
}

ControlSlider::~ControlSlider() {
    // Passing nullptr through retain_into drops the hold each setter took on its sprite.
    retain_into<Sprite>(_thumbSprite, nullptr);
    retain_into<Sprite>(_selectedThumbSprite, nullptr);
    retain_into<Sprite>(_progressSprite, nullptr);
    retain_into<Sprite>(_backgroundSprite, nullptr);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    Sprite* selected = greyed_copy_of(thumb);
    return initWithSprites(background, progress, thumb, selected);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb,
                                    Sprite* selectedThumb) {
    // All four sprites are required; in the three-sprite forms a missing fourth means a null thumb
    // or a failed copy.
    if (!background || !progress || !thumb || !selectedThumb) return false;
    if (!Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    // Each sprite becomes a child held in its slot; the selected thumb stays hidden until
    // onTouchBegan.
    replaceChild(_backgroundSprite, background, 0);
    replaceChild(_progressSprite, progress, 0);
    replaceChild(_thumbSprite, thumb, 0);
    replaceChild(_selectedThumbSprite, selectedThumb, 0);
    selectedThumb->setVisible(false);
    const Size bg = background->getContentSize();
    // The height also fits a thumb taller than the track: a 200 by 20 background with a 30-high
    // thumb gives a 200 by 30 slider with the track centred at y 15.
    setContentSize(Size(bg.width, std::max(bg.height, thumb->getContentSize().height)));
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    // The progress sprite grows rightward from x 0, where the thumb sits at the minimum, so
    // needsLayout only has to set its width.
    progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    progress->setPosition(0.0f, getContentSize().height / 2);
    thumb->setPosition(0.0f, getContentSize().height / 2);
    selectedThumb->setPosition(0.0f, getContentSize().height / 2);
    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    _minimumAllowedValue = _minimumValue;
    _maximumAllowedValue = _maximumValue;
    // Setting the value last lays the parts out and sends the first VALUE_CHANGED.
    setValue(_minimumValue);
    return true;
}

void ControlSlider::replaceChild(Sprite*& slot, Sprite* sprite, int z) {
    // Passing the sprite already in the slot does nothing, so it is neither removed nor added
    // again.
    if (slot == sprite) return;
    if (slot) removeChild(slot);
    retain_into(slot, sprite);
    if (sprite) addChild(sprite, z);
}

void ControlSlider::setThumbSprite(Sprite* sprite) { replaceChild(_thumbSprite, sprite, 0); }
void ControlSlider::setSelectedThumbSprite(Sprite* sprite) {
    replaceChild(_selectedThumbSprite, sprite, 0);
}
void ControlSlider::setProgressSprite(Sprite* sprite) { replaceChild(_progressSprite, sprite, 0); }
void ControlSlider::setBackgroundSprite(Sprite* sprite) {
    replaceChild(_backgroundSprite, sprite, 0);
}

void ControlSlider::setValue(float value) {
    if (std::isnan(value)) return;
    // Clamps to [minimum, maximum], not to the allowed bounds; the max keeps the range valid for
    // std::clamp. With bounds 0 and 10, 12 becomes 10 and -3 becomes 0. Any number sends
    // VALUE_CHANGED, even an unchanged one.
    value = std::clamp(value, _minimumValue, std::max(_minimumValue, _maximumValue));
    _value = value;
    needsLayout();
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

void ControlSlider::setMinimumValue(float value) {
    if (std::isnan(value)) return;
    // Moving a bound also resets the allowed bound on that side. A minimum at or above the maximum
    // lifts the maximum to minimum + 1: minimum 5 with maximum 3 gives [5, 6]. The value is then
    // clamped again.
    _minimumValue = value;
    _minimumAllowedValue = value;
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value) {
    if (std::isnan(value)) return;
    _maximumValue = value;
    _maximumAllowedValue = value;
    // The mirror of setMinimumValue: maximum 2 with minimum 4 gives [1, 2].
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

void ControlSlider::setMinimumAllowedValue(float value) {
    // Allowed bounds are kept as given, not clamped to [minimum, maximum], and act only on
    // touches, through valueForLocation.
    if (!std::isnan(value)) _minimumAllowedValue = value;
}

void ControlSlider::setMaximumAllowedValue(float value) {
    if (!std::isnan(value)) _maximumAllowedValue = value;
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // Only the thumb dims; the track and the progress sprite keep their opacity.
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::needsLayout() {
    // The thumb's x is the value's share of the range times the background width: range [0, 10],
    // value 2.5 and a 200-wide background put the thumb at 50 and cut the progress rect to 50
    // wide. A zero range puts it at 0.
    if (!_thumbSprite || !_backgroundSprite || !_progressSprite) return;
    const float range = _maximumValue - _minimumValue;
    const float percent = range != 0 ? (_value - _minimumValue) / range : 0.0f;
    const float x = percent * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPositionX(x);
    if (_selectedThumbSprite) _selectedThumbSprite->setPositionX(x);
    Rect rect = _progressSprite->getTextureRect();
    rect.size.width = x;
    // Passing rect.size as the untrimmed size keeps the sprite's content size equal to the cut
    // width.
    _progressSprite->setTextureRect(rect, _progressSprite->isTextureRectRotated(), rect.size);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch) {
    Vec2 location = getTouchLocation(touch);
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    // A touch past either end counts as 0 or the full width, and so as the minimum or maximum
    // value.
    location.x = std::clamp(location.x, 0.0f, width);
    return location;
}

bool ControlSlider::isTouchInside(Touch* touch) {
    if (!touch) return false;
    Vec2 location = touch->getLocation();
    // The bounding box lives in the parent's space, so the touch is brought there first; without a
    // parent the world location is used.
    if (Node* parent = getParent()) location = parent->convertToNodeSpace(location);
    Rect box = getBoundingBox();
    const float thumb = _thumbSprite ? _thumbSprite->getContentSize().width : 0.0f;
    // Growing by the thumb width and shifting left by half adds half a thumb on each side, so a
    // thumb at either end stays touchable.
    box.size.width += thumb;
    box.origin.x -= thumb / 2;
    return box.containsPoint(location);
}

float ControlSlider::valueForLocation(const Vec2& location) const {
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    // x 150 on a 200-wide background over [0, 10] gives 7.5, and allowed bounds [2, 6] turn that
    // into 6. A zero width gives the minimum.
    const float percent = width > 0 ? location.x / width : 0.0f;
    const float value = _minimumValue + percent * (_maximumValue - _minimumValue);
    return std::clamp(value, _minimumAllowedValue,
                      std::max(_minimumAllowedValue, _maximumAllowedValue));
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch)) return false;
    setSelected(true);
    // The swap needs both thumbs; with either missing, the visible thumb is left as it is.
    if (_thumbSprite && _selectedThumbSprite) {
        _thumbSprite->setVisible(false);
        _selectedThumbSprite->setVisible(true);
    }
    // The thumb jumps to the touch at once, sending VALUE_CHANGED before any move.
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*) {
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch* touch, Event*) {
    // The end position is applied before letGo, so the last VALUE_CHANGED arrives while the slider
    // is still selected.
    setValue(valueForLocation(locationFromTouch(touch)));
    letGo();
}

void ControlSlider::onTouchCancelled(Touch*, Event*) { letGo(); }

void ControlSlider::letGo() {
    setSelected(false);
    if (_thumbSprite && _selectedThumbSprite) {
        _thumbSprite->setVisible(true);
        _selectedThumbSprite->setVisible(false);
    }
}

}  // namespace cocos2d::extension
