#pragma once
// Key frames of the editor's older action system. Each frame makes an engine interval action
// that moves its node to the frame's value over a duration, eased by the frame's easing type.
#include "2d/ActionInterval.h"
#include "base/Color.h"
#include "base/Ref.h"
#include "math/Vec2.h"

#include <vector>

namespace cocostudio {

enum FrameType {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax
};

// The easing curves by number, as the editor writes them (Custom -1, then Linear 0 and the
// in, out, in-out triples of sine, quadratic, cubic, quartic, quintic, exponential, circle,
// elastic, back and bounce).
enum class FrameEaseType { Custom = -1, Linear = 0, TWEEN_EASING_MAX = 10000 };

class ActionFrame : public cocos2d::Ref {
public:
    ActionFrame() = default;
    ~ActionFrame() override = default;

    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    void setFrameTime(float time) { _time = time; }
    float getFrameTime() const { return _time; }
    void setFrameType(int frameType) { _frameType = frameType; }
    int getFrameType() const { return _frameType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    int getEasingType() const { return _easingType; }
    void setEasingParameter(std::vector<float>& parameter) { _parameter = parameter; }
    const std::vector<float>& getEasingParameter() const { return _parameter; }

    // A new autoreleased action reaching the frame's value in duration seconds; null for a frame
    // of no kind.
    virtual cocos2d::ActionInterval* getAction(float duration);
    // The same, coming from srcFrame's value.
    virtual cocos2d::ActionInterval* getAction(float duration, ActionFrame* srcFrame);

protected:
    // The action wrapped in the frame's easing (itself for linear and unknown types).
    cocos2d::ActionInterval* getEasingAction(cocos2d::ActionInterval* action);

    int _frameType = kKeyframeMove;  // a plain frame answers 0 as well
    int _easingType = 0;
    int _frameIndex = 0;
    float _time = 0;
    std::vector<float> _parameter;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() { _frameType = kKeyframeMove; }
    void setPosition(cocos2d::Vec2 pos) { _position = pos; }
    cocos2d::Vec2 getPosition() const { return _position; }
    using ActionFrame::getAction;
    cocos2d::ActionInterval* getAction(float duration) override;

private:
    cocos2d::Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() { _frameType = kKeyframeScale; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }
    using ActionFrame::getAction;
    cocos2d::ActionInterval* getAction(float duration) override;

private:
    float _scaleX = 1;
    float _scaleY = 1;
};

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() { _frameType = kKeyframeRotate; }
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    cocos2d::ActionInterval* getAction(float duration) override;
    // Turns by the difference from a rotation frame (else as the one-argument form).
    cocos2d::ActionInterval* getAction(float duration, ActionFrame* srcFrame) override;

private:
    float _rotation = 0;
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() { _frameType = kKeyframeFade; }
    void setOpacity(int opacity) { _opacity = opacity; }
    int getOpacity() const { return _opacity; }
    using ActionFrame::getAction;
    cocos2d::ActionInterval* getAction(float duration) override;

private:
    int _opacity = 255;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() { _frameType = kKeyframeTint; }
    void setColor(cocos2d::Color3B ccolor) { _color = ccolor; }
    cocos2d::Color3B getColor() const { return _color; }
    using ActionFrame::getAction;
    cocos2d::ActionInterval* getAction(float duration) override;

private:
    cocos2d::Color3B _color = cocos2d::Color3B::WHITE;
};

}  // namespace cocostudio
