#pragma once
// 3D animations and the action that plays them. An Animation3D is the keyed motion of a model's
// bones over its duration; the model formats this engine reads (Wavefront .obj) carry none, so
// Animation3D::create of a file answers null and animations are made by code. Animate3D plays a
// part of an animation (from a time, for a duration) at a speed and with a weight; the transition
// time between animations is one value for the whole class.

#include <string>

#include "2d/ActionInterval.h"
#include "base/Ref.h"

namespace cocos2d {

class Animation3D : public Ref {
public:
    // The animation of that name in the model file; null when the file has none.
    static Animation3D* create(const std::string& filename, const std::string& animationName = "");
    // An animation of the duration, for models built by code.
    static Animation3D* createWithDuration(float duration);
    float getDuration() const { return _duration; }

private:
    float _duration = 0;
};

class Animate3D : public ActionInterval {
public:
    // The whole animation; null without an animation.
    static Animate3D* create(Animation3D* animation);
    // fromTime is clamped into the animation and the duration to what is left of it.
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);
    // Frames startFrame..endFrame at frameRate frames per second.
    static Animate3D* createWithFrames(Animation3D* animation, int startFrame, int endFrame,
                                       float frameRate = 30.0f);
    ~Animate3D() override;

    float getSpeed() const { return _speed; }
    // The duration follows: the original interval over the speed.
    void setSpeed(float speed);
    float getWeight() const { return _weight; }
    void setWeight(float weight) { _weight = weight; }
    float getOriginInterval() const { return _originInterval; }
    void setOriginInterval(float interval) { _originInterval = interval; }
    // Where the played part starts in the animation, and how long it is, as fractions of it.
    float getStart() const { return _start; }
    float getLast() const { return _last; }
    Animation3D* getAnimation() const { return _animation; }

    static float getTransitionTime() { return _transTime; }
    // A negative time leaves the transition time unchanged.
    static void setTransitionTime(float transTime) {
        if (transTime >= 0) _transTime = transTime;
    }

    Animate3D* clone() const override;

private:
    bool init(Animation3D* animation, float fromTime, float duration);

    Animation3D* _animation = nullptr;  // held
    float _speed = 1;
    float _weight = 1;
    float _originInterval = 0;
    float _start = 0;
    float _last = 1;
    static float _transTime;
};

}  // namespace cocos2d
