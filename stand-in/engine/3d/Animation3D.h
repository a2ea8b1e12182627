#pragma once
// 3D animations and the action that plays them. An Animation3D is the keyed motion of a model's
// bones over its duration: per bone, key frames of translation, rotation and scale at times
// given as fractions of the duration, read from the JSON model form (see Sprite3D.h) or built by
// code. Between key frames values are blended linearly (rotations spherically, the short way);
// before the first key and after the last the nearest key holds. Animate3D plays a part of an
// animation (from a time, for a duration) on a Sprite3D's skeleton at a speed and with a weight (1:
// the animation's pose; less: mixed with the bind pose). The transition time is one value for the
// whole class: an Animate3D started on a sprite while another one plays there fades in over it
// from that one's pose, and the other one stops once that time has passed (under a repeat it
// stays still until stopped).

#include <map>
#include <string>
#include <vector>

#include "2d/ActionInterval.h"
#include "base/Ref.h"
#include "math/Quaternion.h"
#include "math/Vec3.h"

namespace cocos2d {

// The key frames of one bone.
struct AnimationCurve3D {
    template <class T>
    struct Key {
        float time;  // fraction of the animation's duration, 0..1
        T value;
    };
    std::vector<Key<Vec3>> translation;
    std::vector<Key<Quaternion>> rotation;
    std::vector<Key<Vec3>> scale;

    // The values at time t (a fraction); false, and out unchanged, for a channel without keys.
    bool translationAt(float t, Vec3* out) const;
    bool rotationAt(float t, Quaternion* out) const;
    bool scaleAt(float t, Vec3* out) const;
};

class Animation3D : public Ref {
public:
    // The animation of that name in the model file (the first one for ""); null when the file
    // does not read or has no such animation (Wavefront .obj models carry none).
    static Animation3D* create(const std::string& filename, const std::string& animationName = "");
    // An animation of the duration without curves, for models built by code.
    static Animation3D* createWithDuration(float duration);
    float getDuration() const { return _duration; }

    // The curve of the bone; null when the animation does not move it.
    const AnimationCurve3D* getBoneCurveByName(const std::string& name) const;
    void setBoneCurve(const std::string& name, const AnimationCurve3D& curve) {
        _curves[name] = curve;
    }
    const std::map<std::string, AnimationCurve3D>& getBoneCurves() const { return _curves; }

private:
    float _duration = 0;
    std::map<std::string, AnimationCurve3D> _curves;
};

class Sprite3D;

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
    // The duration follows: the original interval over the speed's size. A negative speed plays
    // the part backwards; at speed 0 the duration is infinite and the part holds its first pose.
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

    void startWithTarget(Node* target) override;
    void stop() override;
    // A copy playing the same part at the same speed and weight over the same duration.
    Animate3D* clone() const override;
    // A copy playing the same part backwards over the same duration (its speed negated).
    Animate3D* reverse() const override;
    // Poses the target's bones at the fraction t of the played part, and moves the nodes
    // attached to them; a target that is no Sprite3D with a skeleton is left unmoved.
    void update(float t) override;

private:
    bool init(Animation3D* animation, float fromTime, float duration);
    // Moves the fade's clock on to the fraction t of the part.
    void advanceFade(float t);

    Animation3D* _animation = nullptr;  // held
    float _speed = 1;
    float _weight = 1;
    float _originInterval = 0;
    float _start = 0;
    float _last = 1;
    enum class Fade { NONE, IN, OUT };
    Fade _fade = Fade::NONE;
    float _fadeTime = 0;
    float _fadeElapsed = 0;
    float _fadeLastT = -1;  // the fraction of the fade's last update; -1 before the first
    bool _retired = false;  // faded out: poses nothing until stopped
    static float _transTime;
};

}  // namespace cocos2d
