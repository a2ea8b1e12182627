#include "2d/Animation.h"

#include <cmath>
#include <new>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/RetainInto.h"

namespace cocos2d {

// ---- AnimationFrame

AnimationFrame* AnimationFrame::createWith(Ref* spriteFrame, float delayUnits,
                                           const ValueMap& userInfo) {
    auto* f = new (std::nothrow) AnimationFrame();
    if (!f) return nullptr;
    f->setFrameRef(spriteFrame);
    f->_delayUnits = delayUnits;
    f->_userInfo = userInfo;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() { retain_into<Ref>(_spriteFrame, nullptr); }

void AnimationFrame::setFrameRef(Ref* frame) { retain_into(_spriteFrame, frame); }

// ---- Animation

Animation* Animation::create() {
    auto* a = new (std::nothrow) Animation();
    if (a) a->autorelease();
    return a;
}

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
    _frames = frames;
    _totalDelayUnits = 0;
    for (AnimationFrame* f : _frames) _totalDelayUnits += f->getDelayUnits();
}

void Animation::addFrameRef(Ref* spriteFrame) {
    AnimationFrame* f = AnimationFrame::createWith(spriteFrame, 1, ValueMap());
    if (!f) return;
    _frames.pushBack(f);
    _totalDelayUnits += 1;
}

void Animation::addSpriteFrameWithFile(const std::string&) { addFrameRef(nullptr); }

Animation* Animation::clone() const {
    Animation* a = create();
    if (!a) return nullptr;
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
    if (!s_animationCache) s_animationCache = new (std::nothrow) AnimationCache();
    return s_animationCache;
}

void AnimationCache::destroyInstance() {
    if (s_animationCache) s_animationCache->release();
    s_animationCache = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& [name, animation] : _animations) animation->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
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
    it->second->release();
    _animations.erase(it);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap&, const std::string&) {
    // The frames are looked up by name in the sprite-frame cache, which holds none here.
}

void AnimationCache::addAnimationsWithFile(const std::string&) {}

// ---- Animate

Animate* Animate::create(Animation* animation) {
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
    const float single = animation->getDuration();
    initWithDuration(single * static_cast<float>(animation->getLoops()));
    setAnimation(animation);
    return true;
}

void Animate::setAnimation(Animation* animation) {
    if (!animation || animation == _animation) return;
    retain_into(_animation, animation);
    // Where each frame starts, as a fraction of one loop.
    _splitTimes.clear();
    const float units = animation->getTotalDelayUnits();
    float accumulated = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        _splitTimes.push_back(units > 0 ? accumulated / units : 0);
        accumulated += f->getDelayUnits();
    }
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _nextFrame = 0;
    _currentFrameIndex = -1;
    _executedLoops = 0;
    auto* sprite = dynamic_cast<Sprite*>(target);
    retain_into<Ref>(_origFrame, sprite && _animation->getRestoreOriginalFrame()
                                     ? sprite->getSpriteFrame()
                                     : nullptr);
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _origFrame) sprite->setSpriteFrame(dynamic_cast<SpriteFrame*>(_origFrame));
    retain_into<Ref>(_origFrame, nullptr);
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (t < 1.0f) {
        t *= static_cast<float>(_animation->getLoops());
        const auto loop = static_cast<unsigned int>(t);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    const int frames = static_cast<int>(_splitTimes.size());
    for (int i = _nextFrame; i < frames; ++i) {
        if (_splitTimes[static_cast<std::size_t>(i)] > t) break;
        _currentFrameIndex = i;
        _nextFrame = i + 1;
        auto* frame = dynamic_cast<SpriteFrame*>(
            _animation->getFrames().at(static_cast<std::size_t>(i))->getSpriteFrameRef());
        if (auto* sprite = dynamic_cast<Sprite*>(_target); sprite && frame)
            sprite->setSpriteFrame(frame);
    }
}

Animate* Animate::reverse() const {
    if (!_animation) return nullptr;
    Vector<AnimationFrame*> back;
    const auto& frames = _animation->getFrames();
    for (std::size_t i = frames.size(); i > 0; --i) back.pushBack(frames.at(i - 1)->clone());
    Animation* a = Animation::create(back, _animation->getDelayPerUnit(), _animation->getLoops());
    if (a) a->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(a);
}

}  // namespace cocos2d
