#pragma once
// The timed sequences of a scene-builder document: a named, numbered duration, optionally chained
// to the next sequence, with its callback and sound channels (properties holding key frames).
#include "base/Ref.h"
#include "base/Value.h"
#include "base/Vector.h"

#include <string>

namespace cocosbuilder {

class CCBKeyframe : public cocos2d::Ref {
public:
    CCBKeyframe() = default;
    const cocos2d::Value& getValue() const { return _value; }
    void setValue(const cocos2d::Value& value) { _value = value; }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }

private:
    cocos2d::Value _value;
    float _time = 0;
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
