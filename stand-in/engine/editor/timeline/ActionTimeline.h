#pragma once
// The editor's timeline action: tracks of key frames played on a node tree. Run on a node, it
// gives each track the descendant whose ActionTimelineData carries the track's action tag, and
// steps the frames at 60 frames a second (times the time speed) between a start and an end frame,
// once or looping. It hands event frames to its frame-event callback and calls its last-frame
// callback when the end frame is reached.
#include "2d/Action.h"
#include "base/Vector.h"
#include "editor/timeline/Timeline.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cocostudio::timeline {

// The action tag of a node, kept as its user object.
class ActionTimelineData : public cocos2d::Ref {
public:
    static ActionTimelineData* create(int actionTag);
    ActionTimelineData() = default;

    virtual bool init(int actionTag);
    virtual void setActionTag(int actionTag) { _actionTag = actionTag; }
    virtual int getActionTag() const { return _actionTag; }

private:
    int _actionTag = 0;
};

// A named range of frames.
struct AnimationInfo {
    AnimationInfo() = default;
    AnimationInfo(std::string otherName, int otherStartIndex, int otherEndIndex)
        : name(std::move(otherName)), startIndex(otherStartIndex), endIndex(otherEndIndex) {}
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

class ActionTimeline : public cocos2d::Action {
public:
    static ActionTimeline* create();
    ActionTimeline() = default;
    ~ActionTimeline() override;

    virtual bool init() { return true; }

    // Plays the named animation range; an unknown name logs and changes nothing.
    virtual void play(std::string animationName, bool loop);
    virtual void gotoFrameAndPlay(int startIndex);
    virtual void gotoFrameAndPlay(int startIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    virtual void gotoFrameAndPause(int startIndex);
    virtual void pause() { _playing = false; }
    virtual void resume() { _playing = true; }
    virtual bool isPlaying() const { return _playing; }

    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    float getTimeSpeed() const { return _timeSpeed; }
    virtual void setDuration(int duration) { _duration = duration; }
    virtual int getDuration() const { return _duration; }
    virtual int getStartFrame() const { return _startFrame; }
    virtual int getEndFrame() const { return _endFrame; }
    // Moves to a frame inside the playing range without applying it; others log.
    virtual void setCurrentFrame(int frameIndex);
    virtual int getCurrentFrame() const { return _currentFrame; }

    virtual void addTimeline(Timeline* timeline);
    virtual void removeTimeline(Timeline* timeline);
    const cocos2d::Vector<Timeline*>& getTimelines() const { return _timelineList; }

    virtual void addAnimationInfo(const AnimationInfo& animationInfo);
    virtual void removeAnimationInfo(std::string animationName);
    virtual bool IsAnimationInfoExists(const std::string& animationName);
    virtual AnimationInfo getAnimationInfo(const std::string& animationName);

    void setFrameEventCallFunc(std::function<void(Frame*)> listener);
    void clearFrameEventCallFunc();
    void setLastFrameCallFunc(std::function<void()> listener);
    void clearLastFrameCallFunc();
    bool hasLastFrameCallFunc() const { return static_cast<bool>(_lastFrameListener); }

    // Called by event frames.
    virtual void emitFrameEvent(Frame* frame);
    // Whether a goto or a step is applying the frames of the tracks (an inner-action frame does
    // not start again a timeline that is applying it).
    bool isApplyingFrames() const { return _applyingFrames > 0; }

    // The tracks whose action this is: the action clears their link when it goes.
    void noteTimelineLink(Timeline* timeline) { _linkedTimelines.push_back(timeline); }
    void forgetTimelineLink(Timeline* timeline);

    ActionTimeline* clone() const override;
    ActionTimeline* reverse() const override { return nullptr; }
    void step(float delta) override;
    void startWithTarget(cocos2d::Node* target) override;
    bool isDone() const override { return false; }

protected:
    void gotoFrame(int frameIndex);
    void stepToFrame(int frameIndex);
    void lastFrameReached();
    // Whether the node it started on runs it still (a handler may have stopped it).
    bool runsOnItsTarget() const;

    cocos2d::Vector<Timeline*> _timelineList;
    std::map<int, std::vector<Timeline*>> _timelineMap;  // by action tag
    std::map<std::string, AnimationInfo> _animationInfos;

    int _duration = 0;
    double _time = 0;
    float _timeSpeed = 1;
    double _frameInternal = 1.0 / 60.0;  // seconds a frame
    bool _playing = false;
    int _currentFrame = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    bool _loop = false;

    std::function<void(Frame*)> _frameEventListener;
    std::function<void()> _lastFrameListener;
    std::vector<Timeline*> _linkedTimelines;
    int _applyingFrames = 0;
    unsigned _moves = 0;  // counts gotos and frame changes: a handler's move holds
};

}  // namespace cocostudio::timeline
