/*
 * Builds frame animations and plays them on sprites. AnimationFrame holds one retained sprite
 * frame with its delay units and user data, and Animation keeps a list of them with a running
 * total of units, so one loop lasts total units times seconds per unit. AnimationCache is a lazily
 * made singleton that maps names to retained animations, filled by hand or from a property list
 * whose frames are looked up by name in the sprite-frame cache. Animate lays out each frame's
 * start as a fraction of one loop when it is given its animation. On each update it shows every
 * frame whose start has passed and sends the frame-displayed event for frames that carry user
 * data.
 */
#include "2d/Animation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

// The event name sendFrameDisplayed dispatches under; listeners must match this exact string,
// which the header declares.
const char AnimationFrameDisplayedNotification[] = "CCAnimationFrameDisplayedNotification";

// ---- AnimationFrame

AnimationFrame* AnimationFrame::createWith(Ref* spriteFrame, float delayUnits,
                                           const ValueMap& userInfo) {
    // Returned autoreleased; the sprite frame is taken through setFrameRef and the user map is
    // copied in by assignment.
    auto* f = new (std::nothrow) AnimationFrame();
    if (!f) return nullptr;
    f->setFrameRef(spriteFrame);
    f->_delayUnits = delayUnits;
    f->_userInfo = userInfo;
    f->autorelease();
    return f;
}

// Hands the slot null so the sprite frame taken in setFrameRef is given back when the frame goes.
AnimationFrame::~AnimationFrame() { retain_into<Ref>(_spriteFrame, nullptr); }

void AnimationFrame::setFrameRef(Ref* frame) { retain_into(_spriteFrame, frame); }

// ---- Animation

Animation* Animation::create() {
    auto* a = new (std::nothrow) Animation();
    if (a) a->autorelease();
    return a;
}

// Delay and loops are set first, then setFrames recomputes the unit total; three frames of 1, 2
// and 1 units at 0.1 s per unit make one loop of 0.4 s.
Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops) {
    Animation* a = create();
    if (!a) return nullptr;
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    a->setFrames(frames);
    return a;
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames) {
    // The total is summed again from nothing so it always matches the new list exactly.
    _frames = frames;
    _totalDelayUnits = 0;
    for (AnimationFrame* f : _frames) _totalDelayUnits += f->getDelayUnits();
}

// Every frame added this way lasts one delay unit, so the total grows by exactly 1 in step with
// the list; nothing is added when allocation fails.
void Animation::addFrameRef(Ref* spriteFrame) {
    AnimationFrame* f = AnimationFrame::createWith(spriteFrame, 1, ValueMap());
    if (!f) return;
    _frames.pushBack(f);
    _totalDelayUnits += 1;
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    // Loading goes through the shared texture cache, and the frame spans the whole image from its
    // origin.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) {
        log("Animation: image '%s' does not load; no frame added", file.c_str());
        return;
    }
    addFrameWithTextureRef(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void Animation::addFrameWithTextureRef(Ref* texture, const Rect& rect) {
    // The cast turns away null and any Ref that is no Texture2D, logging and adding nothing.
    auto* t = dynamic_cast<Texture2D*>(texture);
    if (!t) {
        log("Animation: a frame of no texture is not added");
        return;
    }
    addFrameRef(SpriteFrame::createWithTexture(t, rect));
}

Animation* Animation::clone() const {
    Animation* a = create();
    if (!a) return nullptr;
    // Each frame is cloned into a new AnimationFrame holding the same sprite frame, so changing a
    // clone's units or user data leaves this animation alone; the total is copied because the
    // clones carry the same units.
    for (AnimationFrame* f : _frames) a->_frames.pushBack(f->clone());
    a->_totalDelayUnits = _totalDelayUnits;
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

// ---- AnimationCache

namespace {
AnimationCache* s_animationCache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    // Made on first request and never autoreleased, so the cache lives until destroyInstance; a
    // failed allocation stays null and the next call tries again.
    if (!s_animationCache) s_animationCache = new (std::nothrow) AnimationCache();
    return s_animationCache;
}

void AnimationCache::destroyInstance() {
    // Releases the one reference getInstance made; clearing the pointer lets a later getInstance
    // make a fresh, empty cache.
    if (s_animationCache) s_animationCache->release();
    s_animationCache = nullptr;
}

AnimationCache::~AnimationCache() {
    // Gives back the reference addAnimation took on each cached animation.
    for (auto& [name, animation] : _animations) animation->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retaining first keeps the animation alive even when it is the one already stored under the
    // name: emplace then fails, the old reference is released and the same pointer stays, so each
    // name holds exactly one reference.
    animation->retain();
    auto [it, added] = _animations.emplace(name, animation);
    if (!added) {
        it->second->release();
        it->second = animation;
    }
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    // Releases before erasing because the map entry holds the cache's reference; an unknown name
    // is ignored.
    it->second->release();
    _animations.erase(it);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    // The pointer is returned without a retain, so it stays valid only while the cache or another
    // owner holds the animation.
    return it == _animations.end() ? nullptr : it->second;
}

namespace {

SpriteFrame* cachedFrame(const std::string& animation, const std::string& frame) {
    // Null is returned after logging when the name is missing, and both format readers then leave
    // that frame out.
    SpriteFrame* found = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!found) {
        log("AnimationCache: Animation '%s' refers to frame '%s' which is not currently in the "
            "SpriteFrameCache. This frame will not be added to the animation.",
            animation.c_str(), frame.c_str());
    }
    return found;
}

const Value& member(const ValueMap& map, const char* key) {
    // A missing key yields this one static empty Value by reference, so the returned reference
    // stays valid after the call and absent keys are read the same way as present ones.
    static const Value kNone;
    auto it = map.find(key);
    return it == map.end() ? kNone : it->second;
}

// The animation's "frames" list, or null (logged) when it has none or an empty one.
const ValueVector* frameList(const std::string& name, const ValueMap& description) {
    const Value& frames = member(description, "frames");
    if (frames.getType() == Value::Type::VECTOR && !frames.asValueVector().empty())
        return &frames.asValueVector();
    log("AnimationCache: Animation '%s' found in dictionary without any frames - cannot add "
        "to animation cache.",
        name.c_str());
    return nullptr;
}

// Format 1: "frames" lists frame names of one delay unit each, "delay" the seconds per frame.
Animation* animationOfFormat1(const std::string& name, const ValueMap& description) {
    // Each name found in the frame cache becomes a one-unit frame, and the animation plays once
    // with "delay" as its seconds per unit; with frames a, b and c, only b cached, and delay 0.2,
    // the result is one frame lasting 0.2 s.
    const ValueVector* names = frameList(name, description);
    if (!names) return nullptr;
    Vector<AnimationFrame*> frames;
    for (const Value& frameName : *names) {
        if (SpriteFrame* frame = cachedFrame(name, frameName.asString())) {
            frames.pushBack(AnimationFrame::create(frame, 1, ValueMap()));
        }
    }
    // No animation is built here, so addAnimation receives null and nothing is cached under the
    // name.
    if (frames.empty()) {
        log("AnimationCache: None of the frames for animation '%s' were found in the "
            "SpriteFrameCache. Animation is not being added to the Animation Cache.",
            name.c_str());
        return nullptr;
    }
    return Animation::create(frames, member(description, "delay").asFloat(), 1);
}

// Format 2: "frames" lists {"spriteframe", "delayUnits", "notification"} dictionaries, with
// "delayPerUnit", "loops" (1 when absent) and "restoreOriginalFrame" beside them.
Animation* animationOfFormat2(const std::string& name, const ValueMap& description) {
    const ValueVector* entries = frameList(name, description);
    if (!entries) return nullptr;
    Vector<AnimationFrame*> frames;
    for (const Value& entry : *entries) {
        // Each entry is read as its own dictionary; an entry whose sprite frame is not cached is
        // skipped, and the others keep their order.
        const ValueMap& fields = entry.asValueMap();
        SpriteFrame* frame = cachedFrame(name, member(fields, "spriteframe").asString());
        if (!frame) continue;
        frames.pushBack(AnimationFrame::create(frame, member(fields, "delayUnits").asFloat(),
                                               member(fields, "notification").asValueMap()));
    }
    // An absent "loops" plays once; a present value is cast to unsigned as it is read.
    const Value& loops = member(description, "loops");
    Animation* animation =
        Animation::create(frames, member(description, "delayPerUnit").asFloat(),
                          loops.isNull() ? 1u : static_cast<unsigned int>(loops.asInt()));
    // Unlike format 1, the animation is built even when every frame was left out, and it takes
    // restoreOriginalFrame from the file.
    if (animation)
        animation->setRestoreOriginalFrame(member(description, "restoreOriginalFrame").asBool());
    return animation;
}

}  // namespace

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary,
                                                 const std::string& plist) {
    // Without an "animations" map nothing is read, not even the sprite sheets.
    const Value& animations = member(dictionary, "animations");
    if (animations.getType() != Value::Type::MAP) {
        log("AnimationCache: No animations were found in provided dictionary.");
        return;
    }
    // A file with no "properties", or an empty one, is read as format 1.
    int version = 1;
    const ValueMap& properties = member(dictionary, "properties").asValueMap();
    if (!properties.empty()) {
        version = member(properties, "format").asInt();
        // Sheets named relative to the animation file, their frames added to the frame cache.
        for (const Value& sheet : member(properties, "spritesheets").asValueVector()) {
            // Sheets are added before the format check, so their frames reach the frame cache even
            // when the animations are then refused; they must come before the animations are
            // built, because frames are looked up there by name.
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                FileUtils::getInstance()->fullPathFromRelativeFile(sheet.asString(), plist));
        }
    }
    if (version != 1 && version != 2) {
        log("AnimationCache: Unsupported animation file format %d in '%s'", version, plist.c_str());
        return;
    }
    // Each animation is stored through addAnimation, so a name already cached is replaced, and a
    // null result leaves the old entry as it was.
    for (const auto& [name, description] : animations.asValueMap()) {
        Animation* animation = version == 1 ? animationOfFormat1(name, description.asValueMap())
                                            : animationOfFormat2(name, description.asValueMap());
        addAnimation(animation, name);
    }
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    if (plist.empty()) {
        log("AnimationCache: the animation file name is empty");
        return;
    }
    // The resolved full path, not the name given, is passed on so that sprite sheets are found
    // next to the file's real location.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(path);
    // An unreadable file and a file with an empty dictionary are treated alike.
    if (dictionary.empty()) {
        log("AnimationCache: animation file '%s' could not be read", plist.c_str());
        return;
    }
    addAnimationsWithDictionary(dictionary, path);
}

// ---- Animate

Animate* Animate::create(Animation* animation) {
    // A null animation gives null; a failed init deletes the object, which is not yet
    // autoreleased.
    if (!animation) return nullptr;
    auto* a = new (std::nothrow) Animate();
    if (a && a->initWithAnimation(animation)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

Animate::~Animate() {
    retain_into<Animation>(_animation, nullptr);
    retain_into<Ref>(_origFrame, nullptr);
}

bool Animate::initWithAnimation(Animation* animation) {
    // The action's duration is one loop times the loop count: 4 units at 0.1 s with 3 loops run
    // 1.2 s, and zero loops give a zero-length action.
    const float single = animation->getDuration();
    initWithDuration(single * static_cast<float>(animation->getLoops()));
    setAnimation(animation);
    return true;
}

void Animate::setAnimation(Animation* animation) {
    // Setting the animation already held returns early and keeps the split times laid out for it,
    // even if its frames have changed since.
    if (!animation || animation == _animation) return;
    retain_into(_animation, animation);
    // Where each frame starts, as a fraction of one loop.
    _splitTimes.clear();
    const float units = animation->getTotalDelayUnits();
    float accumulated = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        // Each frame's start is the units before it over the total: units 1, 2 and 1 give 0, 0.25
        // and 0.75. A zero total makes every start 0, so all frames are due at once.
        _splitTimes.push_back(units > 0 ? accumulated / units : 0);
        accumulated += f->getDelayUnits();
    }
}

void Animate::startWithTarget(Node* target) {
    // The counters are reset so that a reused action starts again from the first frame and loop.
    ActionInterval::startWithTarget(target);
    _nextFrame = 0;
    _executedLoops = 0;
    auto* sprite = dynamic_cast<Sprite*>(target);
    // The sprite's current frame is kept only for a sprite target whose animation restores the
    // original frame; otherwise any frame kept from an earlier run is let go.
    retain_into<Ref>(_origFrame, sprite && _animation->getRestoreOriginalFrame()
                                     ? sprite->getSpriteFrame()
                                     : nullptr);
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // The frame is restored before the base stop, then the kept one is dropped so that a later
    // start takes a fresh one.
    if (sprite && _origFrame) sprite->setSpriteFrame(dynamic_cast<SpriteFrame*>(_origFrame));
    retain_into<Ref>(_origFrame, nullptr);
    ActionInterval::stop();
}

void Animate::update(float t) {
    // At t = 1 there is no scaling or wrapping, so t stays 1 and every frame still due in the last
    // loop is shown.
    if (t < 1.0f) {
        // Progress over all loops becomes a loop number plus a fraction: with 3 loops, t = 0.5
        // becomes 1.5, which starts loop 1 afresh from frame 0 at 0.5 of that loop.
        t *= static_cast<float>(_animation->getLoops());
        const auto loop = heldToInt<unsigned int>(t);  // eased progress may lie beyond 0..1
        // Only one loop is counted per update, so a jump over several loops resets the frame
        // position just once.
        if (loop > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    // A listener of the frame-displayed event may stop this action or let its target go.
    RetainScope<Animate> holdSelf(this);
    RetainScope<Node> holdTarget(_target);
    // The animation's frames may have been replaced since their times were laid out, also by a
    // listener here: only the frames it still has are shown.
    const auto due = [this] {
        return static_cast<int>(std::min(_splitTimes.size(), _animation->getFrames().size()));
    };
    // Frames are shown in order from _nextFrame up to the current fraction, several in one update
    // if time jumped; the walk ends early if the target is gone.
    for (int i = _nextFrame; i < due() && _target; ++i) {
        // Split times rise with the index, so the first start beyond t ends the walk.
        if (_splitTimes[static_cast<std::size_t>(i)] > t) break;
        _currentFrameIndex = i;
        _nextFrame = i + 1;
        AnimationFrame* shown = _animation->getFrames().at(static_cast<std::size_t>(i));
        auto* frame = dynamic_cast<SpriteFrame*>(shown->getSpriteFrameRef());
        if (auto* sprite = dynamic_cast<Sprite*>(_target); sprite && frame)
            sprite->setSpriteFrame(frame);
        // Only frames that carry user information send the event.
        if (!shown->getUserInfo().empty()) sendFrameDisplayed(shown);
    }
}

void Animate::sendFrameDisplayed(AnimationFrame* frame) {
    // The event info points into this frame's user map, which the hold keeps alive for the whole
    // dispatch.
    RetainScope<AnimationFrame> hold(frame);  // the listener may change the animation's frames
    AnimationFrame::DisplayedEventInfo info{_target, &frame->getUserInfo()};
    EventCustom event(AnimationFrameDisplayedNotification);
    event.setUserData(&info);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Animate* Animate::reverse() const {
    if (!_animation) return nullptr;
    Vector<AnimationFrame*> back;
    const auto& frames = _animation->getFrames();
    // Frames are cloned from last to first and keep their own units; the new Animate lays out
    // fresh split times from them, so a 2-unit frame keeps its 2-unit share.
    for (std::size_t i = frames.size(); i > 0; --i) back.pushBack(frames.at(i - 1)->clone());
    Animation* a = Animation::create(back, _animation->getDelayPerUnit(), _animation->getLoops());
    if (a) a->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(a);
}

}  // namespace cocos2d
