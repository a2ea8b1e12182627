/*
 * Implements key frames: each kind stores one value, and when its track reaches it, onEnter writes
 * that value to the frame's node. Tweening kinds also record, in onEnter, the difference to the
 * next key frame when that frame is of the same kind. apply then gets the fraction of the way
 * there and hands onApply the value from + difference × fraction; kinds without onApply only set
 * values on entry. A frame registers with its track through setTimeline, unregisters on
 * destruction, and reaches the track's ActionTimeline for event frames. clone builds a fresh
 * autoreleased frame and copies the kind's values plus the shared settings through cloneProperty.
 */
#include "editor/timeline/Frame.h"

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "editor/timeline/ActionTimeline.h"
#include "editor/timeline/Timeline.h"

#include <new>

namespace cocostudio::timeline {

namespace {

// Allocation failure gives null instead of throwing; each create passes that null on and each
// clone checks for it. On success the frame is autoreleased, so a holder must retain it.
template <class T>
T* makeTimelineFrame() {
    auto* frame = new (std::nothrow) T();
    if (frame) frame->autorelease();
    return frame;
}

// The value a tween reaches from `from` over `between` at percent of the way.
float tweenedValue(float from, float between, float percent) { return from + between * percent; }

// The same for a byte: the value cut toward zero keeps its low 8 bits, so a part of the way
// beyond either end (Frame:apply(3) from a script) wraps as a byte does; a value past the int
// range or not a number gives 0.
uint8_t tweenedByte(int from, int between, float percent) {
    // From 0 with a difference of 255, half way gives 127.5, cut to 127. From 255 with -255 at 1.5
    // gives -127.5, cut to -127, which as a byte is 129.
    const float value = static_cast<float>(from) + static_cast<float>(between) * percent;
    return cocos2d::lowBits8(cocos2d::truncateToInt32(value));
}

}  // namespace

// Unlinking first makes the track forget this frame before it is gone, so the track is not left
// pointing at a freed frame; the node reference taken in setNode is dropped after that.
Frame::~Frame() {
    setTimeline(nullptr);
    if (_node) _node->release();
}

void Frame::setTimeline(Timeline* timeline) {
    // Setting the same track again does nothing, so the track is not told to forget and re-note
    // the frame; the old track is always told before the new one.
    if (timeline == _timeline) return;
    if (_timeline) _timeline->forgetFrameLink(this);
    _timeline = timeline;
    if (_timeline) _timeline->noteFrameLink(this);
}

void Frame::setNode(cocos2d::Node* node) {
    if (node == _node) return;
    cocos2d::retain_into(_node, node);
}

void Frame::apply(float percent) {
    // An untweened frame never moves between key frames: it holds the value onEnter set until the
    // next frame is entered.
    if (!_tween) return;
    onApply(percent);
}

void Frame::cloneProperty(Frame* frame) {
    // Only the shared settings are copied; the copy gets no track or node, which its new owner
    // sets.
    frame->_frameIndex = _frameIndex;
    frame->_tween = _tween;
    frame->_enterWhenPassed = _enterWhenPassed;
}

ActionTimeline* Frame::actionTimeline() const {
    // Null for a frame on no track; emitEvent and EventFrame::onEnter then do nothing.
    return _timeline ? _timeline->getActionTimeline() : nullptr;
}

void Frame::emitEvent() {
    if (ActionTimeline* action = actionTimeline()) action->emitFrameEvent(this);
}

// ---- visibility

VisibleFrame* VisibleFrame::create() { return makeTimelineFrame<VisibleFrame>(); }

void VisibleFrame::onEnter(Frame*, int) {
    // Visibility has no in-between value, so this kind has no onApply.
    if (_node) _node->setVisible(_visible);
}

Frame* VisibleFrame::clone() {
    VisibleFrame* frame = create();
    if (!frame) return nullptr;
    frame->setVisible(_visible);
    cloneProperty(frame);
    return frame;
}

// ---- texture

TextureFrame* TextureFrame::create() { return makeTimelineFrame<TextureFrame>(); }

void TextureFrame::setNode(cocos2d::Node* node) {
    Frame::setNode(node);
    // Null when the node is not a Sprite, and onEnter then does nothing.
    _sprite = dynamic_cast<cocos2d::Sprite*>(node);
}

void TextureFrame::onEnter(Frame*, int) {
    if (!_sprite || _textureName.empty()) return;
    cocos2d::SpriteFrame* spriteFrame =
        cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName);
    // A name found in the sprite-frame cache is preferred; any other name is given to setTexture
    // as an image file.
    if (spriteFrame)
        _sprite->setSpriteFrame(spriteFrame);
    else
        _sprite->setTexture(_textureName);
}

Frame* TextureFrame::clone() {
    TextureFrame* frame = create();
    if (!frame) return nullptr;
    frame->setTextureName(_textureName);
    cloneProperty(frame);
    return frame;
}

// ---- rotation

RotationFrame* RotationFrame::create() { return makeTimelineFrame<RotationFrame>(); }

void RotationFrame::onEnter(Frame* nextFrame, int) {
    if (!_node) return;
    _node->setRotation(_rotation);
    auto* next = dynamic_cast<RotationFrame*>(nextFrame);
    // The next frame must be a RotationFrame and this frame must be tweened; on the last frame
    // nextFrame is this frame, so the difference is 0. From 10 to 70 the difference is 60, and
    // apply(0.25) sets 25.
    _betweenRotation = (_tween && next) ? next->_rotation - _rotation : 0;
}

void RotationFrame::onApply(float percent) {
    // A zero difference skips the write, leaving the value onEnter set.
    if (_node && _betweenRotation != 0)
        _node->setRotation(tweenedValue(_rotation, _betweenRotation, percent));
}

Frame* RotationFrame::clone() {
    RotationFrame* frame = create();
    if (!frame) return nullptr;
    frame->setRotation(_rotation);
    cloneProperty(frame);
    return frame;
}

// ---- skew

SkewFrame* SkewFrame::create() { return makeTimelineFrame<SkewFrame>(); }

void SkewFrame::onEnter(Frame* nextFrame, int) {
    if (!_node) return;
    _node->setSkewX(_skewX);
    _node->setSkewY(_skewY);
    auto* next = dynamic_cast<SkewFrame*>(nextFrame);
    // Each axis gets its own difference; both are 0 unless this frame tweens towards another
    // SkewFrame.
    _betweenSkewX = (_tween && next) ? next->_skewX - _skewX : 0;
    _betweenSkewY = (_tween && next) ? next->_skewY - _skewY : 0;
}

void SkewFrame::onApply(float percent) {
    if (!_node || (_betweenSkewX == 0 && _betweenSkewY == 0)) return;
    _node->setSkewX(tweenedValue(_skewX, _betweenSkewX, percent));
    _node->setSkewY(tweenedValue(_skewY, _betweenSkewY, percent));
}

// Shared by both skew kinds' clone methods, so each copies the skews and the common settings the
// same way.
void SkewFrame::cloneSkew(SkewFrame* frame) {
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
    cloneProperty(frame);
}

Frame* SkewFrame::clone() {
    SkewFrame* frame = create();
    if (frame) cloneSkew(frame);
    return frame;
}

RotationSkewFrame* RotationSkewFrame::create() { return makeTimelineFrame<RotationSkewFrame>(); }

void RotationSkewFrame::onEnter(Frame* nextFrame, int) {
    if (!_node) return;
    _node->setRotationSkewX(_skewX);
    _node->setRotationSkewY(_skewY);
    // Casting to SkewFrame accepts a plain SkewFrame as the next frame, as well as a
    // RotationSkewFrame.
    auto* next = dynamic_cast<SkewFrame*>(nextFrame);
    _betweenSkewX = (_tween && next) ? next->getSkewX() - _skewX : 0;
    _betweenSkewY = (_tween && next) ? next->getSkewY() - _skewY : 0;
}

void RotationSkewFrame::onApply(float percent) {
    if (!_node || (_betweenSkewX == 0 && _betweenSkewY == 0)) return;
    _node->setRotationSkewX(tweenedValue(_skewX, _betweenSkewX, percent));
    _node->setRotationSkewY(tweenedValue(_skewY, _betweenSkewY, percent));
}

Frame* RotationSkewFrame::clone() {
    RotationSkewFrame* frame = create();
    if (frame) cloneSkew(frame);
    return frame;
}

// ---- position

PositionFrame* PositionFrame::create() { return makeTimelineFrame<PositionFrame>(); }

void PositionFrame::onEnter(Frame* nextFrame, int) {
    if (!_node) return;
    _node->setPosition(_position);
    auto* next = dynamic_cast<PositionFrame*>(nextFrame);
    // From (0, 0) to (100, 50) the differences are 100 and 50; apply(0.5) then places the node at
    // (50, 25).
    _betweenX = (_tween && next) ? next->_position.x - _position.x : 0;
    _betweenY = (_tween && next) ? next->_position.y - _position.y : 0;
}

void PositionFrame::onApply(float percent) {
    // Both differences at 0 means there is nothing to tween.
    if (!_node || (_betweenX == 0 && _betweenY == 0)) return;
    _node->setPosition(tweenedValue(_position.x, _betweenX, percent),
                       tweenedValue(_position.y, _betweenY, percent));
}

Frame* PositionFrame::clone() {
    PositionFrame* frame = create();
    if (!frame) return nullptr;
    frame->setPosition(_position);
    cloneProperty(frame);
    return frame;
}

// ---- scale

ScaleFrame* ScaleFrame::create() { return makeTimelineFrame<ScaleFrame>(); }

void ScaleFrame::onEnter(Frame* nextFrame, int) {
    if (!_node) return;
    _node->setScaleX(_scaleX);
    _node->setScaleY(_scaleY);
    auto* next = dynamic_cast<ScaleFrame*>(nextFrame);
    // A scale from 1 to 2 gives a difference of 1 on that axis, so apply(0.5) sets 1.5.
    _betweenScaleX = (_tween && next) ? next->_scaleX - _scaleX : 0;
    _betweenScaleY = (_tween && next) ? next->_scaleY - _scaleY : 0;
}

void ScaleFrame::onApply(float percent) {
    if (!_node || (_betweenScaleX == 0 && _betweenScaleY == 0)) return;
    _node->setScaleX(tweenedValue(_scaleX, _betweenScaleX, percent));
    _node->setScaleY(tweenedValue(_scaleY, _betweenScaleY, percent));
}

Frame* ScaleFrame::clone() {
    ScaleFrame* frame = create();
    if (!frame) return nullptr;
    frame->setScaleX(_scaleX);
    frame->setScaleY(_scaleY);
    cloneProperty(frame);
    return frame;
}

// ---- anchor point

AnchorPointFrame* AnchorPointFrame::create() { return makeTimelineFrame<AnchorPointFrame>(); }

void AnchorPointFrame::onEnter(Frame*, int) {
    // The anchor point has no in-between value; it is set only on entry.
    if (_node) _node->setAnchorPoint(_anchorPoint);
}

Frame* AnchorPointFrame::clone() {
    AnchorPointFrame* frame = create();
    if (!frame) return nullptr;
    frame->setAnchorPoint(_anchorPoint);
    cloneProperty(frame);
    return frame;
}

// ---- inner action

const std::string InnerActionFrame::AnimationAllName = "-- ALL --";

InnerActionFrame* InnerActionFrame::create() { return makeTimelineFrame<InnerActionFrame>(); }

void InnerActionFrame::onEnter(Frame*, int) {
    if (!_node) return;
    // The inner timeline is the action running on the node under the node's own tag, so the node
    // must run its timeline with that tag for this frame to act.
    auto* inner = dynamic_cast<ActionTimeline*>(_node->getActionByTag(_node->getTag()));
    if (!inner) return;
    // Its own timeline, or one that plays the timeline this frame is on: starting it again from
    // here would never return.
    if (inner->isApplyingFrames()) {
        cocos2d::log("An inner action frame cannot play the timeline that applies it; ignored");
        return;
    }
    // A single-frame hold pauses at _singleFrameIndex without the range check below.
    if (_innerActionType == SingleFrame) {
        inner->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    // A type of no play (a script may store any number) leaves the inner timeline as it is.
    if (_innerActionType != LoopAction && _innerActionType != NoLoopAction) return;
    // The stored range is used unless a name was read; AnimationAllName then stands for 0 to the
    // inner timeline's duration.
    int start = _startFrameIndex;
    int end = _endFrameIndex;
    if (_enterWithName) {
        if (_animationName == AnimationAllName) {
            start = 0;
            end = inner->getDuration();
        } else if (inner->IsAnimationInfoExists(_animationName)) {
            AnimationInfo info = inner->getAnimationInfo(_animationName);
            start = info.startIndex;
            end = info.endIndex;
        } else {
            cocos2d::log("Animation %s not exists!", _animationName.c_str());
            return;
        }
    }
    // With an inner duration of 60, a range of 10 to 70 is refused for its end and 40 to 20 for
    // its order; 60 to 60 passes.
    if (start < 0 || end > inner->getDuration() || start > end) {
        cocos2d::log("The inner action frame range %d to %d is outside its timeline", start, end);
        return;
    }
    // Only LoopAction passes true as the last argument.
    inner->gotoFrameAndPlay(start, end, _innerActionType == LoopAction);
}

Frame* InnerActionFrame::clone() {
    InnerActionFrame* frame = create();
    if (!frame) return nullptr;
    // Copies every inner-action setting, including whether the range is given by name.
    frame->_innerActionType = _innerActionType;
    frame->_startFrameIndex = _startFrameIndex;
    frame->_endFrameIndex = _endFrameIndex;
    frame->_singleFrameIndex = _singleFrameIndex;
    frame->_animationName = _animationName;
    frame->_enterWithName = _enterWithName;
    cloneProperty(frame);
    return frame;
}

// ---- colour

ColorFrame* ColorFrame::create() { return makeTimelineFrame<ColorFrame>(); }

void ColorFrame::onEnter(Frame* nextFrame, int) {
    if (!_node) return;
    _node->setColor(_color);
    auto* next = dynamic_cast<ColorFrame*>(nextFrame);
    if (_tween && next) {
        // The components are bytes but the differences are ints, so they may be negative: red from
        // 255 to 0 gives -255.
        _betweenRed = next->_color.r - _color.r;
        _betweenGreen = next->_color.g - _color.g;
        _betweenBlue = next->_color.b - _color.b;
    } else {
        _betweenRed = _betweenGreen = _betweenBlue = 0;
    }
}

void ColorFrame::onApply(float percent) {
    if (!_node || (_betweenRed == 0 && _betweenGreen == 0 && _betweenBlue == 0)) return;
    cocos2d::Color3B color;
    // Each channel goes through tweenedByte, so red from 255 with a difference of -255 at percent
    // 0.5 gives the node 127.
    color.r = tweenedByte(_color.r, _betweenRed, percent);
    color.g = tweenedByte(_color.g, _betweenGreen, percent);
    color.b = tweenedByte(_color.b, _betweenBlue, percent);
    _node->setColor(color);
}

Frame* ColorFrame::clone() {
    ColorFrame* frame = create();
    if (!frame) return nullptr;
    frame->setColor(_color);
    cloneProperty(frame);
    return frame;
}

// ---- alpha

AlphaFrame* AlphaFrame::create() { return makeTimelineFrame<AlphaFrame>(); }

void AlphaFrame::onEnter(Frame* nextFrame, int) {
    if (!_node) return;
    _node->setOpacity(_alpha);
    auto* next = dynamic_cast<AlphaFrame*>(nextFrame);
    // _alpha is a byte, but the difference is an int from -255 to 255; going from 255 to 0 gives
    // -255.
    _betweenAlpha = (_tween && next) ? next->_alpha - _alpha : 0;
}

void AlphaFrame::onApply(float percent) {
    if (_node && _betweenAlpha != 0) _node->setOpacity(tweenedByte(_alpha, _betweenAlpha, percent));
}

Frame* AlphaFrame::clone() {
    AlphaFrame* frame = create();
    if (!frame) return nullptr;
    frame->setAlpha(_alpha);
    cloneProperty(frame);
    return frame;
}

// ---- event

EventFrame* EventFrame::create() {
    EventFrame* frame = makeTimelineFrame<EventFrame>();
    if (frame) frame->init();
    return frame;
}

void EventFrame::init() { _enterWhenPassed = true; }

void EventFrame::onEnter(Frame*, int currentFrameIndex) {
    ActionTimeline* action = actionTimeline();
    if (!action) return;
    const int index = static_cast<int>(_frameIndex);
    // Frames outside the action's current start-to-end range stay silent: with 0 to 30 playing, an
    // event at 40 never fires.
    if (index < action->getStartFrame() || index > action->getEndFrame()) return;
    // Fires when the track is at or past the frame: with the frame at 10 and a step from 8 to 12,
    // the entry comes at 12 and fires, while a current index below 10 stays silent.
    if (currentFrameIndex >= index) emitEvent();
}

Frame* EventFrame::clone() {
    // create runs init and cloneProperty copies the flag as well, so the clone is entered when
    // passed, like the original.
    EventFrame* frame = create();
    if (!frame) return nullptr;
    frame->setEvent(_event);
    cloneProperty(frame);
    return frame;
}

// ---- drawing order

ZOrderFrame* ZOrderFrame::create() { return makeTimelineFrame<ZOrderFrame>(); }

void ZOrderFrame::onEnter(Frame*, int) {
    // Z order has no in-between value; it is set only on entry.
    if (_node) _node->setLocalZOrder(_zorder);
}

Frame* ZOrderFrame::clone() {
    ZOrderFrame* frame = create();
    if (!frame) return nullptr;
    frame->setZOrder(_zorder);
    cloneProperty(frame);
    return frame;
}

}  // namespace cocostudio::timeline
