#pragma once
// The players of an armature: ProcessBase (frame position and play state over time),
// ArmatureAnimation (plays an armature's movements and notifies movement and frame events) and
// Tween (one bone's key frames within the playing movement).
//
// Over frames: play() starts a movement at frame 0 (the bones it leaves out show nothing); each
// update advances it by the elapsed time at 60 frames a second (times the speed scale and the
// movement's own scale). Every key frame that carries an event name notifies a frame event when
// the animation reaches its index; the end of a movement notifies LOOP_COMPLETE (a looping
// movement, which starts over) or COMPLETE (which stops on the last frame, or goes on with the
// next movement of a played list). A movement played with a lead-in (durationTo frames: the
// movement's own "to" when play() is given -1) first moves each bone from the pose it has to the
// movement's first key frame over those frames, then starts at frame 0. START is notified when
// the movement starts: on the first update after play() without a lead-in. Within one update,
// frame events come before movement events.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/armature/BackLink.h"

namespace cocostudio {

class AnimationData;
class ArmatureAnimation;
class Armature;
class Bone;
class FrameData;
class MovementBoneData;
class MovementData;

enum MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ProcessBase : public cocos2d::Ref {
public:
    virtual void pause() { _isPause = true; }
    virtual void resume() { _isPause = false; }
    virtual void stop();
    virtual void gotoFrame(int frameIndex);

    int getCurrentFrameIndex() const { return static_cast<int>(_currentFrame); }
    bool isPause() const { return _isPause; }
    bool isComplete() const { return _isComplete; }
    bool isPlaying() const { return _isPlaying; }
    int getRawDuration() const { return _rawDuration; }
    void setProcessScale(float scale) { _processScale = scale; }
    float getProcessScale() const { return _processScale; }
    float getAnimationInternal() const { return _animationInternal; }

protected:
    float _processScale = 1;
    bool _isComplete = true;
    bool _isPause = true;
    bool _isPlaying = false;
    int _rawDuration = 0;
    bool _loop = false;
    float _currentFrame = 0;
    float _animationInternal = 1.0f / 60;
};

// One bone's key frames of the playing movement: at each frame position it gives the bone the
// key frame's display and the transform between the key frame and the next.
class Tween : public ProcessBase {
public:
    static Tween* create(Bone* bone);
    ~Tween() override;
    bool init(Bone* bone);

    // With durationTo frames above 0 and key frames other than those it plays, the bone leads in
    // from the pose it has (see leadIn).
    void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
              int tweenEasing);
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    void setAnimation(ArmatureAnimation* animation) { _animation.hold(animation); }
    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    // Set by the bone that owns the tween.
    void attachToBone(Bone* bone) { _bone.point(bone); }

    // Places the bone at the frame position of its movement. Arriving at a key frame, the bone
    // shows the frame's display (unless a script forced one) and the armature it shows plays the
    // frame's movement.
    void arriveAt(float frame);
    // Places the bone part of the way (0 to 1) from the pose it had when played to the first key
    // frame.
    void leadIn(float percent);
    MovementBoneData* getMovementBoneData() const { return _movementBoneData; }

private:
    BackLink<Bone> _bone;
    BackLink<ArmatureAnimation> _animation;
    MovementBoneData* _movementBoneData = nullptr;  // held
    int _movementEasing = 0;         // the movement's easing, for key frames without their own
    int _keyIndex = -1;              // the key frame last arrived at; -1: none since play or goto
    FrameData* _leadFrom = nullptr;  // held; the pose a lead-in starts from
    bool _leading = false;
};

class ArmatureAnimation : public ProcessBase {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameCallback = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);
    ~ArmatureAnimation() override;
    bool init(Armature* armature);

    void play(const std::string& animationName, int durationTo = -1, int loop = -1);
    void playWithIndex(int animationIndex, int durationTo = -1, int loop = -1);
    void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1,
                       bool loop = true);
    void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1,
                         bool loop = true);
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    void pause() override;
    void resume() override;
    void stop() override;

    ssize_t getMovementCount() const;
    std::string getCurrentMovementID() const;
    // Also sets the speed of the bones' child armatures: this speed times the movement's scale.
    void setSpeedScale(float speedScale);
    float getSpeedScale() const { return _speedScale; }
    void setAnimationData(AnimationData* data);
    AnimationData* getAnimationData() const { return _animationData; }
    Armature* getArmature() const { return _armature.get(); }
    // Set by the armature that owns the animation.
    void attachToArmature(Armature* armature) { _armature.point(armature); }

    void setMovementEventCallFunc(MovementCallback callback) { _onMovement = std::move(callback); }
    void setFrameEventCallFunc(FrameCallback callback) { _onFrame = std::move(callback); }

    // Advances the movement by dt seconds and notifies what it passed.
    void update(float dt);

private:
    struct FrameNotice {
        Bone* bone;
        std::string name;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementNotice {
        MovementEventType type;
        std::string movementID;
    };

    void startMovement(MovementData* movement, int durationTo, int loop);
    // Moves the lead-in on by the frames; answers the frames left over once it is done.
    float leadIn(float frames);
    void reachFrames(int upTo);
    void nextInList();
    // The speed a child armature plays at: this speed times the movement's scale.
    float childArmatureSpeed() const;
    void notify();

    BackLink<Armature> _armature;
    AnimationData* _animationData = nullptr;  // held
    MovementData* _movementData = nullptr;    // held while it plays
    std::string _movementID;
    float _speedScale = 1;
    int _lastFrameIndex = -1;
    std::vector<std::string> _movementList;
    bool _movementListLoop = false;
    int _movementListDurationTo = -1;
    float _leadFrames = 0;  // the lead-in's length; 0: none under way
    float _leadFrame = 0;
    std::size_t _movementIndex = 0;
    bool _onMovementList = false;
    std::vector<FrameNotice> _frameNotices;
    std::vector<MovementNotice> _movementNotices;
    MovementCallback _onMovement;
    FrameCallback _onFrame;
};

}  // namespace cocostudio
