#include "editor/timeline/Timeline.h"

#include "2d/Node.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "editor/timeline/ActionTimeline.h"

#include <algorithm>

#include <cstdint>
#include <new>

namespace cocostudio::timeline {

namespace {

int64_t frameIndexOf(const Frame* frame) { return static_cast<int64_t>(frame->getFrameIndex()); }

}  // namespace

Timeline* Timeline::create() {
    auto* timeline = new (std::nothrow) Timeline();
    if (timeline) timeline->autorelease();
    return timeline;
}

Timeline::~Timeline() {
    setActionTimeline(nullptr);
    const std::vector<Frame*> linked = std::move(_linkedFrames);
    _linkedFrames.clear();
    for (Frame* frame : linked) frame->setTimeline(nullptr);  // each forgets into the empty list
    if (_node) _node->release();
}

void Timeline::forgetFrameLink(Frame* frame) {
    _linkedFrames.erase(std::remove(_linkedFrames.begin(), _linkedFrames.end(), frame),
                        _linkedFrames.end());
}

void Timeline::setActionTimeline(ActionTimeline* action) {
    if (action == _actionTimeline) return;
    if (_actionTimeline) _actionTimeline->forgetTimelineLink(this);
    _actionTimeline = action;
    if (_actionTimeline) _actionTimeline->noteTimelineLink(this);
}

void Timeline::adopt(Frame* frame) {
    frame->setTimeline(this);
    frame->setNode(_node);
}

void Timeline::disown(Frame* frame) {
    if (frame == _currentKeyFrame) {
        _currentKeyFrame = nullptr;
        _currentKeyIndex = -1;
    }
    if (frame->getTimeline() == this) frame->setTimeline(nullptr);
}

void Timeline::addFrame(Frame* frame) {
    if (!frame || _frames.contains(frame)) return;  // a frame is on a track once
    _frames.pushBack(frame);
    adopt(frame);
}

void Timeline::insertFrame(Frame* frame, int index) {
    if (!frame || _frames.contains(frame)) return;
    if (index < 0) index = 0;
    if (static_cast<std::size_t>(index) > _frames.size()) index = static_cast<int>(_frames.size());
    _frames.insert(static_cast<std::size_t>(index), frame);
    _currentKeyFrame = nullptr;  // positions moved: find the key frame again
    _currentKeyIndex = -1;
    adopt(frame);
}

void Timeline::removeFrame(Frame* frame) {
    if (!frame || !_frames.contains(frame)) return;
    frame->retain();
    _frames.eraseObject(frame);
    disown(frame);
    _currentKeyFrame = nullptr;
    _currentKeyIndex = -1;
    frame->release();
}

void Timeline::setNode(cocos2d::Node* node) {
    // The node let go of may be what holds the timeline (as its user object).
    cocos2d::RetainScope<Timeline> hold(this);
    if (node != _node) cocos2d::retain_into(_node, node);
    for (Frame* frame : _frames) frame->setNode(node);
}

Timeline* Timeline::clone() {
    Timeline* timeline = create();
    if (!timeline) return nullptr;
    timeline->_actionTag = _actionTag;
    for (Frame* frame : _frames) {
        if (Frame* copy = frame->clone()) timeline->addFrame(copy);
    }
    return timeline;
}

int Timeline::keyFrameAt(int frameIndex) const {
    int key = 0;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        if (frameIndexOf(_frames.at(i)) <= frameIndex) key = static_cast<int>(i);
    }
    return key;
}

void Timeline::enterKeyFrame(int keyIndex, int frameIndex) {
    const auto position = static_cast<std::size_t>(keyIndex);
    Frame* key = _frames.at(position);
    Frame* next = position + 1 < _frames.size() ? _frames.at(position + 1) : key;
    _currentKeyFrame = key;
    _currentKeyIndex = keyIndex;
    _betweenDuration = (next == key || frameIndex < frameIndexOf(key))
                           ? 0
                           : static_cast<int>(frameIndexOf(next) - frameIndexOf(key));
    key->retain();  // a frame-event handler may take the frame off the track
    key->onEnter(next, frameIndex);
    key->release();
}

void Timeline::holdKeyFrame(int keyIndex) {
    _currentKeyFrame = _frames.at(static_cast<std::size_t>(keyIndex));
    _currentKeyIndex = keyIndex;
    _betweenDuration = 0;
}

void Timeline::setSteppedFrame(int frameIndex) {
    _lastFrameIndex = frameIndex;
    _currentKeyFrame = nullptr;  // the next step enters its key frame again
    _currentKeyIndex = -1;
}

void Timeline::apply(int frameIndex) {
    if (!_currentKeyFrame || _betweenDuration <= 0) return;
    const int64_t from = frameIndexOf(_currentKeyFrame);
    if (frameIndex < from) return;
    _currentKeyFrame->apply(static_cast<float>(frameIndex - from) / _betweenDuration);
}

void Timeline::gotoFrame(int frameIndex) {
    if (_frames.empty()) return;
    // A frame event may take the track off its action and drop it: it stays for its callers.
    cocos2d::RetainForCallers<Timeline> hold(this);
    enterKeyFrame(keyFrameAt(frameIndex), frameIndex);
    _lastFrameIndex = frameIndex;
    apply(frameIndex);
}

void Timeline::stepBackToFrame(int frameIndex) {
    const int64_t from = _lastFrameIndex;
    _lastFrameIndex = frameIndex;
    const cocos2d::Vector<Frame*> frames = _frames;  // handlers may change the track
    // Frames entered when passed (events) that the step went back over, each once, in the order
    // the play head met them.
    for (std::size_t i = frames.size(); i-- > 0;) {
        Frame* frame = frames.at(i);
        const int64_t at = frameIndexOf(frame);
        if (!frame->isEnterWhenPassed() || at < frameIndex || at >= from) continue;
        Frame* next = i + 1 < frames.size() ? frames.at(i + 1) : frame;
        frame->onEnter(next, static_cast<int>(at));
    }
    if (_frames.empty()) return;
    const int key = keyFrameAt(frameIndex);
    Frame* keyFrame = _frames.at(static_cast<std::size_t>(key));
    // A new key frame of values is entered, as is the first one for the frames before it (no tween
    // reaches them); one passed over (an event) was handled above.
    if (keyFrame != _currentKeyFrame || frameIndex < frameIndexOf(keyFrame)) {
        if (keyFrame->isEnterWhenPassed())
            holdKeyFrame(key);
        else
            enterKeyFrame(key, frameIndex);
    }
    apply(frameIndex);
}

void Timeline::stepToFrame(int frameIndex) {
    if (_frames.empty()) return;
    cocos2d::RetainForCallers<Timeline> hold(this);
    // Played backwards (a negative time speed): only what the step went back over happens.
    if (_lastFrameIndex >= 0 && frameIndex < _lastFrameIndex && _actionTimeline &&
        _actionTimeline->getTimeSpeed() < 0) {
        stepBackToFrame(frameIndex);
        return;
    }
    // A step backwards (a loop starting again) plays on from the start.
    const int64_t previous =
        (_lastFrameIndex < 0 || frameIndex < _lastFrameIndex) ? -1 : _lastFrameIndex;
    const bool restarted = previous < 0;
    _lastFrameIndex = frameIndex;
    const int key = keyFrameAt(frameIndex);
    const cocos2d::Vector<Frame*> frames = _frames;  // handlers may change the track
    Frame* keyFrame = frames.at(static_cast<std::size_t>(key));
    // Frames entered when passed (events) that this step went over, in order.
    for (std::size_t i = 0; i < static_cast<std::size_t>(key); ++i) {
        Frame* frame = frames.at(i);
        const int64_t at = frameIndexOf(frame);
        if (frame->isEnterWhenPassed() && at > previous && at < frameIndexOf(keyFrame)) {
            Frame* next = frames.at(i + 1);
            frame->onEnter(next, static_cast<int>(at));
        }
    }
    if (!_frames.contains(keyFrame)) return;
    const int64_t at = frameIndexOf(keyFrame);
    const bool reached = at > previous && at <= frameIndex;
    if (restarted || reached || keyFrame != _currentKeyFrame) {
        const int keyIndex = static_cast<int>(_frames.getIndex(keyFrame));
        // An event the play head did not reach in this step (it was moved past it) stays quiet.
        if (keyFrame->isEnterWhenPassed() && !restarted && !reached)
            holdKeyFrame(keyIndex);
        else
            enterKeyFrame(keyIndex, frameIndex);
    }
    apply(frameIndex);
}

}  // namespace cocostudio::timeline
