#pragma once
// A track of a timeline: the key frames of one node, found by the node's action tag. Stepping
// to a frame index enters the key frame at or before it (and every event frame stepped over)
// and tweens towards the next one.
#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/timeline/Frame.h"

#include <vector>

namespace cocostudio::timeline {

class ActionTimeline;

class Timeline : public cocos2d::Ref {
public:
    static Timeline* create();
    Timeline() = default;
    ~Timeline() override;

    // Jumps to the frame: enters its key frame only.
    virtual void gotoFrame(int frameIndex);
    // Plays on to the frame: also enters the event frames passed since the last step.
    virtual void stepToFrame(int frameIndex);
    // Takes the frame as the last one stepped to without entering anything: the next step plays
    // on from there.
    void setSteppedFrame(int frameIndex);

    const cocos2d::Vector<Frame*>& getFrames() const { return _frames; }
    // A frame already on the track stays where it is.
    virtual void addFrame(Frame* frame);
    // Inserts before the frame at index (an index past the end appends).
    virtual void insertFrame(Frame* frame, int index);
    virtual void removeFrame(Frame* frame);

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }

    // The node of every frame; the track holds a reference to it.
    virtual void setNode(cocos2d::Node* node);
    cocos2d::Node* getNode() const { return _node; }

    // The action playing the track (set by the action). Not retained: the action owns the track,
    // and an action that goes first leaves the track with none.
    void setActionTimeline(ActionTimeline* action);
    ActionTimeline* getActionTimeline() const { return _actionTimeline; }

    // A new autoreleased track with the same tag and copies of the frames, on no node.
    virtual Timeline* clone();

    // The frames whose track this is (whether or not the track holds them): the track clears
    // their link when it goes.
    void noteFrameLink(Frame* frame) { _linkedFrames.push_back(frame); }
    void forgetFrameLink(Frame* frame);

private:
    void adopt(Frame* frame);
    void disown(Frame* frame);
    void apply(int frameIndex);
    // Index of the last key frame at or before frameIndex (0 before the first).
    int keyFrameAt(int frameIndex) const;
    void enterKeyFrame(int keyIndex, int frameIndex);
    // Makes the frame at keyIndex the key frame without entering it (an event not met).
    void holdKeyFrame(int keyIndex);
    // A step back from the last step's frame at a negative time speed.
    void stepBackToFrame(int frameIndex);

    cocos2d::Vector<Frame*> _frames;
    Frame* _currentKeyFrame = nullptr;
    int _currentKeyIndex = -1;  // position of _currentKeyFrame in _frames
    int _lastFrameIndex = -1;   // the frame index of the last step
    int _betweenDuration = 0;
    int _actionTag = 0;
    ActionTimeline* _actionTimeline = nullptr;
    cocos2d::Node* _node = nullptr;
    std::vector<Frame*> _linkedFrames;
};

}  // namespace cocostudio::timeline
