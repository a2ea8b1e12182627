/*
 * Plays the editor's key-frame tracks on a node tree as an action. startWithTarget binds the
 * tracks, which are filed by action tag, to the nodes of the target tree that carry that tag. step
 * turns the accumulated time into a frame index and applies it to every track. The goto methods
 * and setCurrentFrame bump a move counter, so a step can tell whether a handler called during the
 * frame moved the playhead. Callbacks run on copies of the listener and track list, with the
 * action held by a reference, because handlers may replace the listener, edit the tracks or stop
 * and drop the action.
 */
#include "editor/timeline/ActionTimeline.h"

#include "2d/ActionManager.h"
#include "2d/Node.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainScope.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace cocostudio::timeline {

namespace {

// Calls visit on the node and on each of its descendants.
template <class Visit>
void eachNodeOfTree(cocos2d::Node* node, const Visit& visit) {
    // The root is visited before its children, which are visited depth first in child order.
    visit(node);
    for (cocos2d::Node* child : node->getChildren()) eachNodeOfTree(child, visit);
}

}  // namespace

// ---- ActionTimelineData

ActionTimelineData* ActionTimelineData::create(int actionTag) {
    auto* data = new (std::nothrow) ActionTimelineData();
    // On failed init the object is deleted here; deleting null is harmless when allocation failed.
    if (data && data->init(actionTag)) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

bool ActionTimelineData::init(int actionTag) {
    _actionTag = actionTag;
    return true;
}

// ---- ActionTimeline

ActionTimeline* ActionTimeline::create() {
    auto* action = new (std::nothrow) ActionTimeline();
    if (action && action->init()) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

ActionTimeline::~ActionTimeline() {
    // The list is moved out and cleared before the loop, so any change made to _linkedTimelines
    // while the tracks are unlinked cannot touch the vector being walked.
    const std::vector<Timeline*> linked = std::move(_linkedTimelines);
    _linkedTimelines.clear();
    for (Timeline* timeline : linked) timeline->setActionTimeline(nullptr);
}

void ActionTimeline::forgetTimelineLink(Timeline* timeline) {
    _linkedTimelines.erase(std::remove(_linkedTimelines.begin(), _linkedTimelines.end(), timeline),
                           _linkedTimelines.end());
}

void ActionTimeline::play(std::string animationName, bool loop) {
    auto it = _animationInfos.find(animationName);
    if (it == _animationInfos.end()) {
        cocos2d::log("Can't find animation info for %s", animationName.c_str());
        return;
    }
    gotoFrameAndPlay(it->second.startIndex, it->second.endIndex, loop);
}

// Defaults to looping up to _duration; with a duration of 60, gotoFrameAndPlay(10) loops over
// frames 10 to 60.
void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, _duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex,
                                      bool loop) {
    // The counter lets a step that is running handlers see that this move happened, so it does not
    // restart a loop over it.
    ++_moves;
    _startFrame = startIndex;
    _endFrame = endIndex;
    _currentFrame = currentFrameIndex;
    _loop = loop;
    // At 1/60 s a frame, frame 30 sets the time to 0.5 s, and the next step advances from there.
    _time = static_cast<double>(_currentFrame) * _frameInternal;
    resume();
    gotoFrame(_currentFrame);
}

void ActionTimeline::gotoFrameAndPause(int startIndex) {
    ++_moves;
    // The end frame is left as it was; only start and current frame move.
    _startFrame = _currentFrame = startIndex;
    _time = static_cast<double>(_currentFrame) * _frameInternal;
    pause();
    gotoFrame(_currentFrame);
}

void ActionTimeline::setCurrentFrame(int frameIndex) {
    // Both ends are inclusive: with the range 0 to 60, frames 0 and 60 are accepted.
    if (frameIndex < _startFrame || frameIndex > _endFrame) {
        cocos2d::log("frame index %d is not between start frame %d and end frame %d", frameIndex,
                     _startFrame, _endFrame);
        return;
    }
    ++_moves;
    _currentFrame = frameIndex;
    _time = static_cast<double>(_currentFrame) * _frameInternal;
    // The next step plays on from here: the events before it are not met again.
    for (Timeline* timeline : _timelineList) timeline->setSteppedFrame(frameIndex);
}

void ActionTimeline::addTimeline(Timeline* timeline) {
    // A track added twice is ignored, so the tag map never files it twice.
    if (!timeline || _timelineList.contains(timeline)) return;
    _timelineList.pushBack(timeline);
    _timelineMap[timeline->getActionTag()].push_back(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
    if (!timeline || !_timelineList.contains(timeline)) return;
    // Erases the track from every tag's list, so it goes whatever tag it was filed under.
    for (auto& [tag, list] : _timelineMap) {
        list.erase(std::remove(list.begin(), list.end(), timeline), list.end());
    }
    // A track linked to another action keeps that link.
    if (timeline->getActionTimeline() == this) timeline->setActionTimeline(nullptr);
    _timelineList.eraseObject(timeline);
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& animationInfo) {
    // A duplicate name leaves the first range in place.
    if (_animationInfos.count(animationInfo.name)) {
        cocos2d::log("Animation (%s) has been added!", animationInfo.name.c_str());
        return;
    }
    _animationInfos[animationInfo.name] = animationInfo;
}

void ActionTimeline::removeAnimationInfo(std::string animationName) {
    if (!_animationInfos.erase(animationName))
        cocos2d::log("Can't find animation info for %s", animationName.c_str());
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& animationName) {
    return _animationInfos.count(animationName) != 0;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& animationName) {
    auto it = _animationInfos.find(animationName);
    // An unknown name yields a default info: empty name and frames 0 to 0.
    return it == _animationInfos.end() ? AnimationInfo() : it->second;
}

void ActionTimeline::setFrameEventCallFunc(std::function<void(Frame*)> listener) {
    _frameEventListener = std::move(listener);
}

void ActionTimeline::clearFrameEventCallFunc() { _frameEventListener = nullptr; }

void ActionTimeline::setLastFrameCallFunc(std::function<void()> listener) {
    _lastFrameListener = std::move(listener);
}

void ActionTimeline::clearLastFrameCallFunc() { _lastFrameListener = nullptr; }

void ActionTimeline::emitFrameEvent(Frame* frame) {
    if (!_frameEventListener) return;
    auto listener = _frameEventListener;  // the listener may replace itself
    listener(frame);
}

void ActionTimeline::lastFrameReached() {
    if (!_lastFrameListener) return;
    auto listener = _lastFrameListener;
    listener();
}

void ActionTimeline::gotoFrame(int frameIndex) {
    // A frame event may stop the action and drop it: it stays for its callers until the frame ends.
    cocos2d::RetainForCallers<ActionTimeline> hold(this);
    const cocos2d::Vector<Timeline*> timelines = _timelineList;  // handlers may change the list
    // A counter rather than a flag, so a goto nested inside a handler does not clear it early.
    ++_applyingFrames;
    for (Timeline* timeline : timelines) timeline->gotoFrame(frameIndex);
    --_applyingFrames;
}

void ActionTimeline::stepToFrame(int frameIndex) {
    // Unlike gotoFrame this holds no reference itself; step retains the action around it.
    const cocos2d::Vector<Timeline*> timelines = _timelineList;
    ++_applyingFrames;
    for (Timeline* timeline : timelines) timeline->stepToFrame(frameIndex);
    --_applyingFrames;
}

ActionTimeline* ActionTimeline::clone() const {
    // The copy gets the duration, time speed, cloned tracks and animation ranges, but no
    // listeners, playing state, frame range or current frame.
    ActionTimeline* action = create();
    if (!action) return nullptr;
    action->setDuration(_duration);
    action->setTimeSpeed(_timeSpeed);
    for (Timeline* timeline : _timelineList) {
        // A track whose clone fails is left out of the copy.
        if (Timeline* copy = timeline->clone()) action->addTimeline(copy);
    }
    for (const auto& [name, info] : _animationInfos) action->addAnimationInfo(info);
    return action;
}

void ActionTimeline::startWithTarget(cocos2d::Node* target) {
    cocos2d::Action::startWithTarget(target);
    if (!target) return;
    // The action takes the target's tag.
    setTag(target->getTag());
    eachNodeOfTree(target, [this](cocos2d::Node* node) {
        auto* data = dynamic_cast<ActionTimelineData*>(node->getUserObject());
        if (!data) return;
        auto it = _timelineMap.find(data->getActionTag());
        if (it == _timelineMap.end()) return;
        // A later node in visiting order with the same action tag replaces an earlier one as the
        // track's node.
        for (Timeline* timeline : it->second) timeline->setNode(node);
    });
}

bool ActionTimeline::runsOnItsTarget() const {
    cocos2d::ActionManager* manager = _target ? _target->getActionManager() : nullptr;
    return manager && manager->isRunningAction(this, _target);
}

void ActionTimeline::step(float delta) {
    // Time does not advance while paused, with no tracks, or with a duration of 0.
    if (!_playing || _timelineList.empty() || _duration == 0) return;
    retain();  // frame events and the last-frame callback may stop and drop the action
    _time += static_cast<double>(delta) * _timeSpeed;
    // The frame the time has reached (a little slack keeps 1/60 steps on whole frames).
    const double reached = std::floor(_time / _frameInternal + 1e-6);
    if (reached <= _endFrame) {
        _currentFrame = cocos2d::heldToInt(reached);  // far before the start at a negative speed
        stepToFrame(_currentFrame);
        // Fires on every step whose reached frame is the end frame, so at a low time speed it may
        // fire on several steps in a row.
        if (_currentFrame == _endFrame) lastFrameReached();
    } else {
        // Past the end: the end frame is played first (its events, those passed on the way and
        // the last-frame callback), then a loop starts again unless a handler moved, paused or
        // stopped it.
        const unsigned moves = _moves;
        const bool running = runsOnItsTarget();
        _playing = _loop;
        // A non-looping action stops with its time fixed at the end frame instead of growing
        // further.
        if (!_playing) _time = static_cast<double>(_endFrame) * _frameInternal;
        // When the end frame was already applied on an earlier step, it is not applied again and
        // the last-frame callback is not repeated.
        if (_currentFrame != _endFrame) {
            _currentFrame = _endFrame;
            stepToFrame(_currentFrame);
            lastFrameReached();
        }
        // Counts as stopped only if the action was running on its target before the handlers ran.
        const bool stopped = running && !runsOnItsTarget();
        if (_loop && _playing && _moves == moves && !stopped)
            gotoFrameAndPlay(_startFrame, _endFrame, _loop);
    }
    // Balances the retain above; after this the action may be deleted, so nothing may follow.
    release();
}

}  // namespace cocostudio::timeline
