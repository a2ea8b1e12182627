/*
 * Drives armature playback. ArmatureAnimation turns elapsed time into a frame position, and on
 * each update tells every bone's Tween to arrive at that frame. The Tween picks the last key frame
 * at or before the frame and eases the bone's tween data toward the next key frame. Event key
 * frames and movement ends are queued as notices while an update runs, and notify delivers them
 * together at its end, frame notices first. A requested lead-in runs before frame 0, blending each
 * bone from the pose its tween saved in play; movement lists chain through nextInList when a
 * movement completes.
 */
#include "editor/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "2d/TweenFunction.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "editor/armature/Armature.h"

namespace cocostudio {

namespace {

// The editor's easing curves by number: 0 linear, then in, out and in-out of each family.
float eased(int easing, float t) {
    namespace tf = cocos2d::tweenfunc;
    using Curve = float (*)(float);
    // Thirty curves in ten families of three. Easing n selects entry n-1, so 1 is sineEaseIn and
    // 30 is bounceEaseInOut.
    static constexpr Curve kCurves[] = {
        tf::sineEaseIn,
        tf::sineEaseOut,
        tf::sineEaseInOut,
        tf::quadraticIn,
        tf::quadraticOut,
        tf::quadraticInOut,
        tf::cubicEaseIn,
        tf::cubicEaseOut,
        tf::cubicEaseInOut,
        tf::quartEaseIn,
        tf::quartEaseOut,
        tf::quartEaseInOut,
        tf::quintEaseIn,
        tf::quintEaseOut,
        tf::quintEaseInOut,
        tf::expoEaseIn,
        tf::expoEaseOut,
        tf::expoEaseInOut,
        tf::circEaseIn,
        tf::circEaseOut,
        tf::circEaseInOut,
        [](float x) { return tf::elasticEaseIn(x, 0.3f); },
        [](float x) { return tf::elasticEaseOut(x, 0.3f); },
        [](float x) { return tf::elasticEaseInOut(x, 0.3f); },
        tf::backEaseIn,
        tf::backEaseOut,
        tf::backEaseInOut,
        tf::bounceEaseIn,
        tf::bounceEaseOut,
        tf::bounceEaseInOut,
    };
    constexpr int count = static_cast<int>(sizeof(kCurves) / sizeof(kCurves[0]));
    // Anything outside 1..count, including 0 and negative numbers, leaves t unchanged, which is
    // linear. Example: easing 5 picks kCurves[4], quadraticOut.
    return easing >= 1 && easing <= count ? kCurves[easing - 1](t) : t;
}

// The pose a part of the way (0 to 1) from a to b: transform, and colour when either has one.
void blendPose(FrameData& out, const FrameData& a, const FrameData& b, float t) {
    // A t outside 0..1 would extrapolate, so callers bound it first: arriveAt caps it at 1 and
    // leadIn clamps it to 0..1.
    auto lerp = [t](float from, float to) { return from + (to - from) * t; };
    out.x = lerp(a.x, b.x);
    out.y = lerp(a.y, b.y);
    out.skewX = lerp(a.skewX, b.skewX);
    out.skewY = lerp(a.skewY, b.skewY);
    out.scaleX = lerp(a.scaleX, b.scaleX);
    out.scaleY = lerp(a.scaleY, b.scaleY);
    // When neither pose uses colour, out keeps the colour fields it already had. Both callers copy
    // a key frame into out before blending.
    if (!a.isUseColorInfo && !b.isUseColorInfo) return;
    auto channel = [&](int from, int to) {
        // Each channel is rounded and clamped to a byte. Example: from 0 to 255 at t = 0.5 gives
        // lround(127.5) = 128.
        return std::clamp(
            static_cast<int>(std::lround(lerp(static_cast<float>(from), static_cast<float>(to)))),
            0, 255);
    };
    out.a = channel(a.a, b.a);
    out.r = channel(a.r, b.r);
    out.g = channel(a.g, b.g);
    out.b = channel(a.b, b.b);
    // Set so out carries colour even when only one of the two poses had colour info.
    out.isUseColorInfo = true;
}

// The most passes of a looping movement one update reports.
constexpr int kMaxPassesPerStep = 64;

// Bones without a child armature, or whose child has no animation, are skipped.
void pass_speed_to_child_armature(const Bone& bone, float speed) {
    if (Armature* child = bone.getChildArmature())
        if (ArmatureAnimation* animation = child->getAnimation()) animation->setSpeedScale(speed);
}

}  // namespace

using cocos2d::retain_into;

// Stopping marks the process complete as well as not playing; the pause flag keeps its value.
void ProcessBase::stop() {
    _isComplete = true;
    _isPlaying = false;
}

// Only the position changes here. Play state and the bone's pose wait for the caller to arrive at
// the frame.
void ProcessBase::gotoFrame(int frameIndex) { _currentFrame = static_cast<float>(frameIndex); }

// Tween ----------------------------------------------------------------------------------------

Tween* Tween::create(Bone* bone) {
    return make_initialized<Tween>([&](Tween* tween) { return tween->init(bone); });
}

// Releases the two objects this tween holds. The bone and animation are back links and are not
// released.
Tween::~Tween() {
    if (_movementBoneData) _movementBoneData->release();
    if (_leadFrom) _leadFrom->release();
}

bool Tween::init(Bone* bone) {
    _bone.hold(bone);
    // The animation is taken from the bone's armature when there is one. startMovement points it
    // again at the animation that plays the movement.
    _animation.hold(bone && bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr);
    return true;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int, int loop,
                 int tweenEasing) {
    Bone* bone = _bone.get();
    // A lead-in needs all of these: a lead length, bone data other than the one already held
    // (replaying the same data snaps to it), and tween data on the bone to start from.
    _leading = durationTo > 0 && movementBoneData && movementBoneData != _movementBoneData &&
               bone && bone->getTweenData();
    if (_leading) {
        if (!_leadFrom) retain_into(_leadFrom, FrameData::create());
        // The start pose is saved before arriveAt(0) overwrites the bone's tween data. If no
        // FrameData could be made, _leading turns false and the bone snaps.
        if (_leadFrom) _leadFrom->copy(bone->getTweenData());
        _leading = _leadFrom != nullptr;
    }
    retain_into(_movementBoneData, movementBoneData);
    _movementEasing = tweenEasing;
    _loop = loop > 0;
    _rawDuration = movementBoneData ? cocos2d::heldToInt(movementBoneData->duration) : 0;
    _currentFrame = 0;
    _isPlaying = movementBoneData != nullptr;
    _isPause = false;
    // A null movement leaves the tween stopped and complete. This is how startMovement detaches
    // the bones a movement leaves out.
    _isComplete = !_isPlaying;
    // Setting this to -1 makes arriveAt treat frame 0 as a newly reached key, so the key's display
    // and child movement are applied.
    _keyIndex = -1;
    arriveAt(0);
    // This runs after arriveAt, so the bone begins from the saved pose instead of the first key
    // frame; percent 0 gives back that pose.
    if (_leading) leadIn(0);
}

void Tween::gotoAndPlay(int frameIndex) {
    gotoFrame(frameIndex);
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
    _keyIndex = -1;
    // A jump cancels any lead-in, so the bone lands directly on the key frame.
    _leading = false;
    arriveAt(_currentFrame);
}

// Only the pause flag is set; the playing and complete flags keep their values.
void Tween::gotoAndPause(int frameIndex) {
    gotoFrame(frameIndex);
    _isPause = true;
    _keyIndex = -1;
    _leading = false;
    arriveAt(_currentFrame);
}

void Tween::arriveAt(float frame) {
    _currentFrame = frame;
    Bone* bone = _bone.get();
    // With no bone, no movement or an empty key list, only the position is recorded.
    if (!bone || !_movementBoneData || _movementBoneData->frameList.size() == 0) return;
    const auto& frames = _movementBoneData->frameList;
    std::size_t at = 0;
    // Finds the last key frame whose index is at or before the frame, or the first key if every
    // key lies after the frame. Example: keys at 0, 10 and 20 with frame 15 give at = 1.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (static_cast<float>(frames.at(i)->frameID) <= frame) at = i;
    }
    FrameData* key = frames.at(at);
    // This is true only when the key frame changes, so display switches and child movements fire
    // once per key rather than on every update.
    const bool arrived = static_cast<int>(at) != _keyIndex;
    _keyIndex = static_cast<int>(at);
    FrameData* tweenData = bone->getTweenData();
    if (tweenData) {
        tweenData->copy(key);
        // Between a tweened key frame and the next one the transform and colour move along
        // the key frame's easing (the movement's when the frame has none).
        if (key->isTween && at + 1 < frames.size()) {
            FrameData* next = frames.at(at + 1);
            const float span = static_cast<float>(next->frameID - key->frameID);
            // Example: a key at 10, the next at 20 and frame 15 give t = 0.5. A span of 0 or less
            // gives t = 0, and the key pose is kept.
            const float t = span > 0 ? (frame - static_cast<float>(key->frameID)) / span : 0;
            if (t > 0) {
                // Easing 0 on the key falls back to the movement's easing; eased treats 0 and
                // unknown numbers as linear.
                const int easing = key->tweenEasing != 0 ? key->tweenEasing : _movementEasing;
                blendPose(*tweenData, *key, *next, eased(easing, std::min(t, 1.0f)));
            }
        }
    }
    if (arrived) {
        const DisplayManager* displays = bone->getDisplayManager();
        // A display forced by a script wins. Otherwise the key's display index is applied only
        // when it differs from the current one.
        if (!displays->isForceChangeDisplay() &&
            key->displayIndex != displays->getCurrentDisplayIndex())
            bone->changeDisplayWithIndex(key->displayIndex, false);
        Armature* child = bone->getChildArmature();
        // The child armature starts the key's movement with play's defaults: the movement's own
        // lead-in and loop.
        if (child && !key->strMovement.empty() && child->getAnimation())
            child->getAnimation()->play(key->strMovement);
    }
    // Blend function, transform, colour and z order are reapplied on every call, not only when a
    // new key is reached.
    bone->setBlendFunc(key->blendFunc);
    bone->applyTweenData();
    bone->updateColor();
    bone->updateZOrder();
}

void Tween::leadIn(float percent) {
    Bone* bone = _bone.get();
    // Does nothing unless play set up a lead-in with a saved pose to blend from.
    if (!_leading || !bone || !bone->getTweenData() || !_movementBoneData ||
        _movementBoneData->frameList.size() == 0)
        return;
    const FrameData* first = _movementBoneData->frameList.at(0);
    FrameData* tweenData = bone->getTweenData();
    // Starting from the first key means the fields blendPose leaves alone come from that key, not
    // from the previous movement.
    tweenData->copy(first);
    // The clamp means a percent past 1 rests on the first key frame.
    blendPose(*tweenData, *_leadFrom, *first, std::clamp(percent, 0.0f, 1.0f));
    bone->applyTweenData();
    bone->updateColor();
}

// ArmatureAnimation ------------------------------------------------------------------------------

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    // With nothrow new, a failed allocation gives null instead of throwing. The result is
    // autoreleased, so a caller that keeps it must retain it.
    auto* animation = new (std::nothrow) ArmatureAnimation();
    if (!animation) return nullptr;
    animation->init(armature);
    animation->autorelease();
    return animation;
}

ArmatureAnimation::~ArmatureAnimation() {
    if (_animationData) _animationData->release();
    if (_movementData) _movementData->release();
}

bool ArmatureAnimation::init(Armature* armature) {
    _armature.hold(armature);
    return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data) { retain_into(_animationData, data); }

ssize_t ArmatureAnimation::getMovementCount() const {
    return _animationData ? _animationData->getMovementCount() : 0;
}

std::string ArmatureAnimation::getCurrentMovementID() const {
    // A complete movement reports an empty ID, although _movementID still holds its name.
    return _isComplete ? std::string() : _movementID;
}

void ArmatureAnimation::play(const std::string& animationName, int durationTo, int loop) {
    MovementData* movement = _animationData ? _animationData->getMovement(animationName) : nullptr;
    if (!movement) return;  // the engine ignores an unknown movement
    // A direct play leaves any movement list, so completing this movement does not chain to the
    // list's next entry.
    _onMovementList = false;
    startMovement(movement, durationTo, loop);
}

void ArmatureAnimation::startMovement(MovementData* movement, int durationTo, int loop) {
    // -1 (the default), or any negative length, takes the movement's own "to". The final length is
    // never below 0.
    if (durationTo < 0) durationTo = movement->durationTo;
    _leadFrames = static_cast<float>(std::max(0, durationTo));
    _leadFrame = 0;
    retain_into(_movementData, movement);
    _movementID = movement->name;
    _rawDuration = movement->duration;
    // A loop below 0 takes the movement's flag; above 0 it loops, and 0 plays once.
    _loop = loop < 0 ? movement->loop : loop > 0;
    _currentFrame = 0;
    // Set to -1 so that a key frame at index 0 counts as not yet reached.
    _lastFrameIndex = -1;
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
    if (Armature* armature = _armature.get()) {
        for (const auto& [name, bone] : armature->getBoneDic()) {
            // Bones flagged to ignore movement data keep their current tween and display.
            if (bone->isIgnoreMovementBoneData()) continue;
            MovementBoneData* boneMovement = movement->getMovementBoneData(name);
            if (!boneMovement || boneMovement->frameList.empty()) {
                // A bone the movement leaves out shows nothing and no longer follows key frames.
                bone->changeDisplayWithIndex(-1, false);
                bone->getTween()->play(nullptr, 0, 0, 0, 0);
                continue;
            }
            bone->getTween()->setAnimation(this);
            bone->getTween()->play(boneMovement, std::max(0, durationTo), movement->durationTween,
                                   _loop ? 1 : 0, movement->tweenEasing);
            // The speed is passed after the tween's play, so a child movement started by the first
            // key also runs at this speed.
            pass_speed_to_child_armature(*bone, childArmatureSpeed());
        }
    }
    // With a lead-in, START waits until leadIn finishes. Either way it is only queued here and
    // goes out at the next notify.
    if (_leadFrames == 0) _movementNotices.push_back({START, _movementID});
}

void ArmatureAnimation::setSpeedScale(float speedScale) {
    // An unchanged speed returns early and leaves child armatures untouched.
    if (speedScale == _speedScale) return;
    _speedScale = speedScale;
    if (Armature* armature = _armature.get()) {
        for (const auto& [name, bone] : armature->getBoneDic())
            pass_speed_to_child_armature(*bone, childArmatureSpeed());
    }
}

float ArmatureAnimation::childArmatureSpeed() const {
    // Example: speed 2 with movement scale 0.5 gives children 1. With no movement, the speed is
    // used alone.
    return _movementData ? _speedScale * _movementData->scale : _speedScale;
}

float ArmatureAnimation::leadIn(float frames) {
    _leadFrame += frames;
    // A non-finite count also ends the lead-in rather than stalling it. Example: 10 lead frames,
    // at 8, plus 5 gives 13, so START is queued and 3 frames carry on into the movement.
    if (_leadFrame >= _leadFrames || !std::isfinite(_leadFrame)) {
        const float left = _leadFrame - _leadFrames;
        _leadFrames = _leadFrame = 0;
        _movementNotices.push_back({START, _movementID});
        return left;
    }
    if (Armature* armature = _armature.get()) {
        for (const auto& [name, bone] : armature->getBoneDic())
            bone->getTween()->leadIn(_leadFrame / _leadFrames);
    }
    return 0;
}

void ArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int loop) {
    // An index outside the movement name list is ignored.
    if (!_animationData || animationIndex < 0 ||
        animationIndex >= static_cast<int>(_animationData->movementNames.size()))
        return;
    play(_animationData->movementNames[static_cast<std::size_t>(animationIndex)], durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo,
                                      bool loop) {
    _movementList.clear();
    for (const auto& name : movementNames) {
        // Names that do not resolve to a movement are dropped. An empty result returns before
        // starting anything, so the current movement keeps playing.
        if (_animationData && _animationData->getMovement(name)) _movementList.push_back(name);
    }
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _movementIndex = 0;
    if (_movementList.empty()) return;
    _onMovementList = true;
    // List entries play once each (loop 0) so that their COMPLETE drives nextInList. Looping
    // applies to the list, not to each entry.
    startMovement(_animationData->getMovement(_movementList[0]), durationTo, 0);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo,
                                        bool loop) {
    std::vector<std::string> names;
    if (_animationData) {
        for (int index : movementIndexes) {
            // Invalid indexes are dropped before the names are handed on.
            if (index >= 0 && index < static_cast<int>(_animationData->movementNames.size()))
                names.push_back(_animationData->movementNames[static_cast<std::size_t>(index)]);
        }
    }
    playWithNames(names, durationTo, loop);
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    // Only frames within 0..duration-1 are accepted.
    if (!_movementData || frameIndex < 0 || frameIndex >= _rawDuration) return;
    _leadFrames = _leadFrame = 0;
    _currentFrame = static_cast<float>(frameIndex);
    // Set one below the frame, so an event key at exactly frameIndex still fires on the next
    // update.
    _lastFrameIndex = frameIndex - 1;
    _isPlaying = true;
    _isComplete = false;
    _isPause = false;
    if (Armature* armature = _armature.get()) {
        for (const auto& [name, bone] : armature->getBoneDic())
            bone->getTween()->gotoAndPlay(frameIndex);
    }
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    // Plays and then pauses, so the bones are posed at the frame and no further frame passes.
    gotoAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::pause() {
    // Each tween's pause flag follows the animation's.
    ProcessBase::pause();
    if (Armature* armature = _armature.get()) {
        for (const auto& [name, bone] : armature->getBoneDic()) bone->getTween()->pause();
    }
}

void ArmatureAnimation::resume() {
    ProcessBase::resume();
    if (Armature* armature = _armature.get()) {
        for (const auto& [name, bone] : armature->getBoneDic()) bone->getTween()->resume();
    }
}

void ArmatureAnimation::stop() {
    ProcessBase::stop();
    // Also ends any movement list and any lead-in. Notices already queued remain and go out at the
    // next notify.
    _onMovementList = false;
    _leadFrames = _leadFrame = 0;
    if (Armature* armature = _armature.get()) {
        for (const auto& [name, bone] : armature->getBoneDic()) bone->getTween()->stop();
    }
}

// Notices for the event key frames past the last reached frame up to the given one, in frame
// order (bones in the movement's order within a frame). Only the key frames are looked at: a
// step over many frames (a long movement played fast) costs no more than a short one.
void ArmatureAnimation::reachFrames(int upTo) {
    Armature* armature = _armature.get();
    // A frame at or before the last reached one is never reported twice; an upTo at or below it
    // returns at once.
    if (!armature || !_movementData || upTo <= _lastFrameIndex) return;
    const std::size_t first = _frameNotices.size();
    for (const auto& boneName : _movementData->boneOrder) {
        Bone* bone = armature->getBone(boneName);
        MovementBoneData* boneMovement = _movementData->getMovementBoneData(boneName);
        if (!bone || !boneMovement) continue;
        for (FrameData* frame : boneMovement->frameList) {
            const int at = frame->frameID;
            // The window is (last, upTo]. Example: with last 4 and upTo 9, keys at 5 and 9 fire
            // but a key at 4 does not. Only keys with an event name are queued.
            if (at > _lastFrameIndex && at <= upTo && !frame->strEvent.empty())
                _frameNotices.push_back({bone, frame->strEvent, at, at});
        }
    }
    // Sorts only the notices added in this call, and stably, so within one frame the movement's
    // bone order is kept.
    std::stable_sort(_frameNotices.begin() + static_cast<std::ptrdiff_t>(first),
                     _frameNotices.end(), [](const FrameNotice& a, const FrameNotice& b) {
                         return a.currentFrameIndex < b.currentFrameIndex;
                     });
    // Recorded even when no notice was added, so the same range is not scanned again.
    _lastFrameIndex = upTo;
}

void ArmatureAnimation::nextInList() {
    if (!_onMovementList || _movementList.empty()) return;
    // Past the end, a non-looping list ends and its last movement stays complete on its last
    // frame; a looping list wraps to entry 0.
    if (++_movementIndex >= _movementList.size()) {
        if (!_movementListLoop) {
            _onMovementList = false;
            return;
        }
        _movementIndex = 0;
    }
    MovementData* next =
        _animationData ? _animationData->getMovement(_movementList[_movementIndex]) : nullptr;
    if (next) startMovement(next, _movementListDurationTo, 0);
}

void ArmatureAnimation::update(float dt) {
    if (_isPlaying && !_isPause && _movementData) {
        // A zero duration counts as one frame, so the pass and fmod arithmetic never divides by
        // zero.
        const int duration = std::max(1, _rawDuration);
        // Frames to advance are dt over the frame interval (1/60 s) times three scales. Example:
        // dt 0.05 at scale 1 gives 3 frames.
        float frames = dt / _animationInternal * _speedScale * _movementData->scale * _processScale;
        if (_leadFrames > 0) {
            frames = leadIn(frames);
            // While the lead-in is still under way, the frame does not advance; notices are
            // delivered and the update ends.
            if (_leadFrames > 0) {
                notify();
                return;
            }
        }
        _currentFrame += frames;
        // A non-finite or negative position restarts at 0.
        if (!std::isfinite(_currentFrame) || _currentFrame < 0) _currentFrame = 0;
        // The end of the movement is its last frame (the duration): a looping movement starts
        // over there, any other stops on it.
        if (_currentFrame >= static_cast<float>(duration)) {
            // Events up to and including the last frame are reported before the movement wraps or
            // stops.
            reachFrames(duration);
            if (_loop) {
                // Every pass the step completed counts: its events and its loop notice (bounded
                // for speeds no screen shows).
                const float passes =
                    std::min(std::floor(_currentFrame / static_cast<float>(duration)),
                             static_cast<float>(kMaxPassesPerStep));
                for (int pass = 0; pass < static_cast<int>(passes); ++pass) {
                    if (pass > 0) {
                        _lastFrameIndex = -1;
                        reachFrames(duration);
                    }
                    _movementNotices.push_back({LOOP_COMPLETE, _movementID});
                }
                // fmod keeps the overshoot, so 23 becomes 3. With _lastFrameIndex at -1, the
                // events up to frame 3 are reported below.
                _currentFrame = std::fmod(_currentFrame, static_cast<float>(duration));
                _lastFrameIndex = -1;
            } else {
                _currentFrame = static_cast<float>(duration);
                _isPlaying = false;
                _isComplete = true;
                _movementNotices.push_back({COMPLETE, _movementID});
                // COMPLETE is queued before nextInList, so the next movement's START, when it has
                // no lead-in, comes after it.
                nextInList();
            }
        }
        // Skipped for a movement that just stopped, since reachFrames(duration) already covered
        // it. After nextInList started another movement, this reports that movement's frame-0
        // events.
        if (_isPlaying && !_isComplete) reachFrames(static_cast<int>(std::floor(_currentFrame)));
        if (Armature* armature = _armature.get()) {
            for (const auto& [name, bone] : armature->getBoneDic()) {
                // Only tweens that hold bone data are posed, so bones the movement left out stay
                // hidden.
                if (bone->getTween()->getMovementBoneData())
                    bone->getTween()->arriveAt(_currentFrame);
            }
        }
    }
    // notify runs even when nothing is playing, so notices queued by play, stop or a goto still go
    // out.
    notify();
}

// Frame notices first, then movement notices; a handler may play another movement meanwhile, so
// the queues are taken before any is delivered, and the armature stays alive throughout.
void ArmatureAnimation::notify() {
    if (_frameNotices.empty() && _movementNotices.empty()) return;
    std::vector<FrameNotice> frames;
    // Swapping empties the queues before delivery. Notices a handler queues, for example by
    // playing another movement, wait for the next notify instead of altering these loops.
    frames.swap(_frameNotices);
    std::vector<MovementNotice> movements;
    movements.swap(_movementNotices);
    Armature* armature = _armature.get();
    if (armature) armature->retain();
    // The armature and this animation are retained so that a handler dropping the last reference
    // to either cannot free them mid-delivery.
    retain();
    // The callbacks are copied so that a handler replacing them does not destroy the function that
    // is running.
    FrameCallback onFrame = _onFrame;
    MovementCallback onMovement = _onMovement;
    // Every bone is retained before any frame callback runs and released only after all of them
    // have run.
    for (const auto& n : frames) n.bone->retain();
    for (const auto& n : frames) {
        if (onFrame) onFrame(n.bone, n.name, n.originFrameIndex, n.currentFrameIndex);
    }
    for (const auto& n : frames) n.bone->release();
    for (const auto& n : movements) {
        if (onMovement) onMovement(armature, n.type, n.movementID);
    }
    release();
    if (armature) armature->release();
}

}  // namespace cocostudio
