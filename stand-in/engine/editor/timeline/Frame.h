#pragma once
// Key frames of the editor's timelines. A frame sits at a frame index of one track (Timeline),
// refers to the track's node and carries one value for it. When the track reaches the frame, the
// frame sets its value on the node (onEnter); between two frames of a tweened track the value is
// interpolated towards the next frame's (apply).
#include "base/Ref.h"
#include "base/Color.h"
#include "math/Vec2.h"

#include <string>
#include <vector>

namespace cocos2d {
class Node;
class Sprite;
}  // namespace cocos2d

namespace cocostudio::timeline {

class Timeline;
class ActionTimeline;

class Frame : public cocos2d::Ref {
public:
    ~Frame() override;

    virtual void setFrameIndex(unsigned int frameIndex) { _frameIndex = frameIndex; }
    unsigned int getFrameIndex() const { return _frameIndex; }

    // The track holding the frame (set by the track). Not retained: the track owns the frame, and
    // a track that goes first leaves the frame with no track.
    virtual void setTimeline(Timeline* timeline);
    Timeline* getTimeline() const { return _timeline; }

    // The node the frame acts on; the frame holds a reference to it.
    virtual void setNode(cocos2d::Node* node);
    cocos2d::Node* getNode() const { return _node; }

    void setTween(bool tween) { _tween = tween; }
    bool isTween() const { return _tween; }

    // Frames entered even when a step jumps over them (event frames).
    bool isEnterWhenPassed() const { return _enterWhenPassed; }

    // The track reached this frame at currentFrameIndex; nextFrame is the following key frame
    // (the frame itself on the last one).
    virtual void onEnter(Frame* nextFrame, int currentFrameIndex) {}
    // Moves the node's value towards the next frame's by percent (0 to 1) of the way.
    virtual void apply(float percent);
    // A new autoreleased copy of the same kind with the same values, on no track or node.
    virtual Frame* clone() = 0;

protected:
    Frame() = default;
    virtual void onApply(float percent) {}
    void cloneProperty(Frame* frame);
    // Hands the frame to the frame-event callback of the track's action.
    void emitEvent();
    ActionTimeline* actionTimeline() const;

    unsigned int _frameIndex = 0;
    bool _tween = true;
    bool _enterWhenPassed = false;
    Timeline* _timeline = nullptr;
    cocos2d::Node* _node = nullptr;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    VisibleFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

private:
    bool _visible = true;
};

class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    TextureFrame() = default;

    void setNode(cocos2d::Node* node) override;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    // A sprite frame name of the sprite-frame cache, else an image file.
    void setTextureName(std::string textureName) { _textureName = std::move(textureName); }
    const std::string& getTextureName() const { return _textureName; }

private:
    cocos2d::Sprite* _sprite = nullptr;  // the node as a sprite (held through _node)
    std::string _textureName;
};

class RotationFrame : public Frame {
public:
    static RotationFrame* create();
    RotationFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }

protected:
    void onApply(float percent) override;

    float _rotation = 0;
    float _betweenRotation = 0;
};

class SkewFrame : public Frame {
public:
    static SkewFrame* create();
    SkewFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setSkewX(float skewx) { _skewX = skewx; }
    float getSkewX() const { return _skewX; }
    void setSkewY(float skewy) { _skewY = skewy; }
    float getSkewY() const { return _skewY; }

protected:
    void onApply(float percent) override;
    void cloneSkew(SkewFrame* frame);

    float _skewX = 0;
    float _skewY = 0;
    float _betweenSkewX = 0;
    float _betweenSkewY = 0;
};

// Skews through the node's rotation skews.
class RotationSkewFrame : public SkewFrame {
public:
    static RotationSkewFrame* create();
    RotationSkewFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    PositionFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setPosition(const cocos2d::Vec2& position) { _position = position; }
    const cocos2d::Vec2& getPosition() const { return _position; }
    void setX(float x) { _position.x = x; }
    void setY(float y) { _position.y = y; }
    float getX() const { return _position.x; }
    float getY() const { return _position.y; }

protected:
    void onApply(float percent) override;

    cocos2d::Vec2 _position;
    float _betweenX = 0;
    float _betweenY = 0;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    ScaleFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setScale(float scale) { _scaleX = _scaleY = scale; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }

protected:
    void onApply(float percent) override;

    float _scaleX = 1;
    float _scaleY = 1;
    float _betweenScaleX = 0;
    float _betweenScaleY = 0;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();
    AnchorPointFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setAnchorPoint(const cocos2d::Vec2& point) { _anchorPoint = point; }
    const cocos2d::Vec2& getAnchorPoint() const { return _anchorPoint; }

private:
    cocos2d::Vec2 _anchorPoint;
};

// Stored as the int a script gives (any value; only these three play).
enum InnerActionType : int { LoopAction, NoLoopAction, SingleFrame };

// Plays, or holds at one frame, the node's own timeline (the action running on the node under the
// node's tag).
class InnerActionFrame : public Frame {
public:
    static const std::string AnimationAllName;  // "-- ALL --": the whole inner timeline

    static InnerActionFrame* create();
    InnerActionFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    InnerActionType getInnerActionType() const { return _innerActionType; }
    void setEnterWithName(bool isEnterWithName) { _enterWithName = isEnterWithName; }
    void setStartFrameIndex(int frameIndex) { _startFrameIndex = frameIndex; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setEndFrameIndex(int frameIndex) { _endFrameIndex = frameIndex; }
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setAnimationName(const std::string& animationName) { _animationName = animationName; }
    void setSingleFrameIndex(int frameIndex) { _singleFrameIndex = frameIndex; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }

private:
    InnerActionType _innerActionType = LoopAction;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    int _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    ColorFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setColor(const cocos2d::Color3B& color) { _color = color; }
    cocos2d::Color3B getColor() const { return _color; }

protected:
    void onApply(float percent) override;

    cocos2d::Color3B _color = cocos2d::Color3B::WHITE;
    int _betweenRed = 0;
    int _betweenGreen = 0;
    int _betweenBlue = 0;
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    AlphaFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    uint8_t getAlpha() const { return _alpha; }

protected:
    void onApply(float percent) override;

    uint8_t _alpha = 255;
    int _betweenAlpha = 0;
};

// Fires the frame event of its action when the track reaches or passes it inside the playing
// range. Entered when passed once init has run (create runs it, the constructor does not).
class EventFrame : public Frame {
public:
    static EventFrame* create();
    EventFrame() = default;

    void init();
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setEvent(std::string event) { _event = std::move(event); }
    const std::string& getEvent() const { return _event; }

private:
    std::string _event;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    ZOrderFrame() = default;

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setZOrder(int zorder) { _zorder = zorder; }
    int getZOrder() const { return _zorder; }

private:
    int _zorder = 0;
};

}  // namespace cocostudio::timeline
