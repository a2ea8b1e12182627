#pragma once
// Frame animation: the frames (a sprite frame, its length in delay units and user data), the
// animation that lists them with the seconds per unit and a loop count, the process-wide cache
// of named animations, and the Animate action that steps through the frames over time.
//
// Sprite frames and textures are only held here (retained), never looked into, so the functions
// that take them are templates: they need the complete class only where they are called.

#include <string>
#include <unordered_map>
#include <vector>

#include "2d/ActionInterval.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Rect.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// The custom event an Animate sends when it shows a frame with user information; its user data
// is an AnimationFrame::DisplayedEventInfo, valid while the event is dispatched.
extern const char AnimationFrameDisplayedNotification[];

class AnimationFrame : public Ref {
public:
    struct DisplayedEventInfo {
        Node* target;
        const ValueMap* userInfo;
    };

    template <class Frame = SpriteFrame>
    static AnimationFrame* create(Frame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
        return createWith(static_cast<Ref*>(spriteFrame), delayUnits, userInfo);
    }
    ~AnimationFrame() override;

    template <class Frame = SpriteFrame>
    Frame* getSpriteFrame() const {
        return static_cast<Frame*>(_spriteFrame);
    }
    template <class Frame = SpriteFrame>
    void setSpriteFrame(Frame* frame) {
        setFrameRef(static_cast<Ref*>(frame));
    }
    Ref* getSpriteFrameRef() const { return _spriteFrame; }

    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    void setUserInfo(const ValueMap& info) { _userInfo = info; }
    AnimationFrame* clone() const { return createWith(_spriteFrame, _delayUnits, _userInfo); }

    static AnimationFrame* createWith(Ref* spriteFrame, float delayUnits, const ValueMap& userInfo);

private:
    void setFrameRef(Ref* frame);
    Ref* _spriteFrame = nullptr;
    float _delayUnits = 0;
    ValueMap _userInfo;
};

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);
    template <class Frame = SpriteFrame>
    static Animation* createWithSpriteFrames(const Vector<Frame*>& frames, float delay = 0,
                                             unsigned int loops = 1) {
        Animation* a = create();
        if (!a) return nullptr;
        a->_delayPerUnit = delay;
        a->_loops = loops;
        for (Frame* f : frames) a->addFrameRef(static_cast<Ref*>(f));
        return a;
    }

    template <class Frame = SpriteFrame>
    void addSpriteFrame(Frame* frame) {
        addFrameRef(static_cast<Ref*>(frame));
    }
    // A frame of a whole image file (through the texture cache), or of a texture rectangle; an
    // image that does not load adds no frame.
    void addSpriteFrameWithFile(const std::string& file);
    template <class Texture = Texture2D>
    void addSpriteFrameWithTexture(Texture* texture, const Rect& rect) {
        addFrameWithTextureRef(static_cast<Ref*>(texture), rect);
    }

    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    // One loop: the delay units of all frames times the seconds per unit.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames);
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    Animation* clone() const;

private:
    void addFrameRef(Ref* spriteFrame);
    void addFrameWithTextureRef(Ref* texture, const Rect& rect);

    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0;
    float _totalDelayUnits = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    AnimationCache() = default;
    ~AnimationCache() override;

    bool init() { return true; }
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    // Null when no animation of that name is cached.
    Animation* getAnimation(const std::string& name) const;
    // Animations described in a property list of either format ("properties" -> "format" 2, or
    // none for format 1); their frames are named sprite frames of the sprite-frame cache, to which
    // the "spritesheets" of the properties (named relative to `plist`) are added first. A frame
    // not in the frame cache is logged and left out.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);
    void addAnimationsWithFile(const std::string& plist);

private:
    std::unordered_map<std::string, Animation*> _animations;  // retained
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);
    // The index of the frame shown last (0 before the first).
    int getCurrentFrameIndex() const { return _currentFrameIndex; }

    // A sprite target shows each frame as its time comes (frames without a sprite frame are
    // skipped), and a frame with user information sends the frame-displayed event; with
    // restoreOriginalFrame, stopping shows the frame it had at the start again.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override { return create(_animation ? _animation->clone() : nullptr); }
    Animate* reverse() const override;

private:
    bool initWithAnimation(Animation* animation);
    void sendFrameDisplayed(AnimationFrame* frame);

    Animation* _animation = nullptr;
    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    int _currentFrameIndex = 0;
    unsigned int _executedLoops = 0;
    Ref* _origFrame = nullptr;  // retained while the action runs with restoreOriginalFrame
};

}  // namespace cocos2d
