/*
 * Builds a round dial from a track sprite, a progress timer and a thumb sprite stacked at its
 * centre, and maps a value between a minimum and a maximum onto them: the fraction of the range
 * sets the timer's percentage and the thumb's rotation. A touch that begins inside the circle
 * greys the thumb and records its point. Each move turns the value by the angle swept around the
 * centre since the last point, one full turn covering the whole range, and the end or cancel of
 * the touch restores the thumb's colour. Every setValue with a number sends VALUE_CHANGED.
 */
#include "extensions/ControlPotentiometer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "base/RetainInto.h"

namespace cocos2d::extension {

namespace {

// The track draws at z 0, the progress timer over it at 1 and the thumb on top at 2.
constexpr int kProgressZ = 1;
constexpr int kThumbZ = 2;

// Putting the same part in again does nothing; the old part leaves only if it is this dial's
// child, and the new one is added at depth z only when it has no parent.
template <class T>
void replace_dial_part(Node* owner, T*& slot, T* part, int z) {
    if (slot == part) return;
    if (slot && slot->getParent() == owner) owner->removeChild(slot);
    retain_into(slot, part);
    if (part && !part->getParent()) owner->addChild(part, z);
}

}  // namespace

ControlPotentiometer* ControlPotentiometer::create(const char* backgroundFile,
                                                   const char* progressFile,
                                                   const char* thumbFile) {
    auto* dial = new (std::nothrow) ControlPotentiometer();
    // A null file name becomes an empty one; a failed progress sprite leaves the timer null, and
    // any null part makes the init fail, after which the dial is deleted and nullptr returned.
    Sprite* track = Sprite::create(backgroundFile ? backgroundFile : "");
    Sprite* progress = Sprite::create(progressFile ? progressFile : "");
    ProgressTimer* timer = progress ? ProgressTimer::create(progress) : nullptr;
    Sprite* thumb = Sprite::create(thumbFile ? thumbFile : "");
    if (dial && dial->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb)) {
        dial->autorelease();
        return dial;
    }
    delete dial;
    return nullptr;
}

// Only the thumb and the timer are held fields; the track is kept only as a child.
ControlPotentiometer::~ControlPotentiometer() {
    retain_into<Sprite>(_thumbSprite, nullptr);
    retain_into<ProgressTimer>(_progressTimer, nullptr);
}

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track,
                                                                         ProgressTimer* progress,
                                                                         Sprite* thumb) {
    if (!track || !progress || !thumb) return false;
    if (!Control::init()) return false;
    setProgressTimer(progress);
    setThumbSprite(thumb);
    if (!track->getParent()) addChild(track);
    // The track's size becomes the dial's, and all three parts are centred in it so the thumb
    // turns about the track's middle.
    const Size size = track->getContentSize();
    setContentSize(size);
    for (Node* part :
         {static_cast<Node*>(track), static_cast<Node*>(progress), static_cast<Node*>(thumb)}) {
        part->setPosition(size.width / 2, size.height / 2);
    }
    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    // Starts on the range 0 to 1 at value 0; this call already sends VALUE_CHANGED during init.
    setValue(_minimumValue);
    return true;
}

void ControlPotentiometer::setThumbSprite(Sprite* sprite) {
    replace_dial_part(this, _thumbSprite, sprite, kThumbZ);
}

void ControlPotentiometer::setProgressTimer(ProgressTimer* timer) {
    replace_dial_part(this, _progressTimer, timer, kProgressZ);
}

void ControlPotentiometer::setValue(float value) {
    if (std::isnan(value)) return;
    // The high bound is max(min, max) so std::clamp never gets a low bound above the high one.
    // With min 0 and max 10, 12.5 gives 10, and 2.5 gives 25 percent, so the timer shows 25 and
    // the thumb turns 90 degrees.
    value = std::clamp(value, _minimumValue, std::max(_minimumValue, _maximumValue));
    _value = value;
    const float range = _maximumValue - _minimumValue;
    // A range of zero shows 0 percent rather than dividing by zero.
    const float percent = range != 0 ? (value - _minimumValue) / range : 0.0f;
    if (_progressTimer) _progressTimer->setPercentage(percent * 100.0f);
    if (_thumbSprite) _thumbSprite->setRotation(percent * 360.0f);
    sendActionsForControlEvents(static_cast<int>(EventType::VALUE_CHANGED));
}

void ControlPotentiometer::setMinimumValue(float value) {
    if (std::isnan(value)) return;
    _minimumValue = value;
    // Pushes the maximum up to keep it above the minimum: min 5 over max 1 gives max 6; the value
    // then moves to the maximum.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_maximumValue);
}

void ControlPotentiometer::setMaximumValue(float value) {
    if (std::isnan(value)) return;
    _maximumValue = value;
    // Likewise max 2 under min 5 gives min 1, and the value then moves to the minimum.
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_minimumValue);
}

float ControlPotentiometer::distanceBetweenPointAndPoint(Vec2 point1, Vec2 point2) {
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    Vec2 beginA, Vec2 endA, Vec2 beginB, Vec2 endB) {
    const float a = endA.x - beginA.x;
    const float b = endA.y - beginA.y;
    const float c = endB.x - beginB.x;
    const float d = endB.y - beginB.y;
    // atan2 takes x before y here, so each angle is measured from the upward y axis, clockwise
    // positive: a line pointing right gives 90 and one pointing up 0, so A right and B up returns
    // 90; the difference lies in (-360, 360).
    const float atanA = std::atan2(a, b);
    const float atanB = std::atan2(c, d);
    return (atanA - atanB) * 180.0f / static_cast<float>(M_PI);
}

void ControlPotentiometer::potentiometerBegan(Vec2 location) {
    setSelected(true);
    if (_thumbSprite) _thumbSprite->setColor(Color3B::GRAY);
    // Recording the starting point lets the first move measure its sweep from where the touch
    // began.
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerMoved(Vec2 location) {
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
        centre, location, centre, _previousLocation);
    // Wraps the sweep into [-180, 180] so crossing the line where the angle jumps counts as a
    // small turn: from 179 to -179 gives -358, which becomes 2.
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    // On the range 0 to 1 a quarter turn clockwise adds 0.25; setValue clamps at the ends, so
    // turning past them stops there.
    setValue(_value + angle / 360.0f * (_maximumValue - _minimumValue));
    // Stored after every move so the next sweep is measured from here.
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerEnded(Vec2) {
    if (_thumbSprite) _thumbSprite->setColor(Color3B::WHITE);
    setSelected(false);
}

bool ControlPotentiometer::isTouchInside(Touch* touch) {
    const Vec2 location = getTouchLocation(touch);
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    // The hit area is the circle inscribed in the content size: 100 by 80 gives radius 40 around
    // (50, 40), so the corners of the box do not count.
    return distanceBetweenPointAndPoint(centre, location) <
           std::min(getContentSize().width, getContentSize().height) / 2;
}

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*) {
    // A touch that acceptsTouch declines returns false; an accepted one only selects and records,
    // changing no value until it moves.
    if (!acceptsTouch(touch)) return false;
    potentiometerBegan(getTouchLocation(touch));
    return true;
}

void ControlPotentiometer::onTouchMoved(Touch* touch, Event*) {
    potentiometerMoved(getTouchLocation(touch));
}

void ControlPotentiometer::onTouchEnded(Touch* touch, Event*) {
    potentiometerEnded(getTouchLocation(touch));
}

void ControlPotentiometer::onTouchCancelled(Touch* touch, Event*) {
    potentiometerEnded(getTouchLocation(touch));
}

}  // namespace cocos2d::extension
