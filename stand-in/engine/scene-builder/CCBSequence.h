#pragma once
// The timed sequences of a scene-builder document: a named, numbered duration, optionally chained
// to the next sequence, with its callback and sound channels (properties holding key frames).
#include "base/Ref.h"
#include "base/Value.h"
#include "base/Vector.h"

#include <string>

namespace cocosbuilder {

// A key frame: its value at its time, reached from the key frame before along its easing.
class CCBKeyframe : public cocos2d::Ref {
public:
    // How the value moves from this key frame to the next one.
    enum class EasingType {
        INSTANT,  // holds, then jumps at the next key frame
        LINEAR,
        CUBIC_IN,
        CUBIC_OUT,
        CUBIC_INOUT,
        ELASTIC_IN,  // the option is the period
        ELASTIC_OUT,
        ELASTIC_INOUT,
        BOUNCE_IN,
        BOUNCE_OUT,
        BOUNCE_INOUT,
        BACK_IN,
        BACK_OUT,
        BACK_INOUT,
    };

    CCBKeyframe() = default;
    EasingType getEasingType() const { return _easingType; }
    void setEasingType(EasingType type) { _easingType = type; }
    float getEasingOpt() const { return _easingOpt; }
    void setEasingOpt(float opt) { _easingOpt = opt; }
    const cocos2d::Value& getValue() const { return _value; }
    void setValue(const cocos2d::Value& value) { _value = value; }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }

private:
    cocos2d::Value _value;
    float _time = 0;
    EasingType _easingType = EasingType::LINEAR;
    float _easingOpt = 0;
};

class CCBSequenceProperty : public cocos2d::Ref {
public:
    CCBSequenceProperty() = default;
    const char* getName() const { return _name.c_str(); }
    void setName(const char* name) { _name = name ? name : ""; }
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    cocos2d::Vector<CCBKeyframe*>& getKeyframes() { return _keyframes; }

private:
    std::string _name;
    int _type = 0;
    cocos2d::Vector<CCBKeyframe*> _keyframes;
};

class CCBSequence : public cocos2d::Ref {
public:
    CCBSequence() = default;
    ~CCBSequence() override;

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const char* getName() const { return _name.c_str(); }
    void setName(const char* name) { _name = name ? name : ""; }
    int getSequenceId() const { return _sequenceId; }
    void setSequenceId(int sequenceId) { _sequenceId = sequenceId; }
    // The sequence run when this one ends, or -1.
    int getChainedSequenceId() const { return _chainedSequenceId; }
    void setChainedSequenceId(int chainedSequenceId) { _chainedSequenceId = chainedSequenceId; }
    CCBSequenceProperty* getCallbackChannel() const { return _callbackChannel; }
    void setCallbackChannel(CCBSequenceProperty* channel);
    CCBSequenceProperty* getSoundChannel() const { return _soundChannel; }
    void setSoundChannel(CCBSequenceProperty* channel);

private:
    float _duration = 0;
    std::string _name;
    int _sequenceId = 0;
    int _chainedSequenceId = -1;
    CCBSequenceProperty* _callbackChannel = nullptr;  // retained
    CCBSequenceProperty* _soundChannel = nullptr;     // retained
};

}  // namespace cocosbuilder
