#include "3d/Animation3D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

#include "2d/ActionManager.h"
#include "2d/NodeWatcher.h"
#include "3d/Sprite3D.h"
#include "base/RetainInto.h"

namespace cocos2d {

float Animate3D::_transTime = 0.1f;

namespace {
// The Animate3D started last on each target, while it plays. A target that goes takes its entry
// with it (an action removed without being stopped keeps its entry otherwise), so that a node made
// later at its address starts with none. Both live until the process ends, whatever goes last.
std::unordered_map<Node*, Animate3D*>& latest_animates() {
    static auto* latest = new std::unordered_map<Node*, Animate3D*>();
    return *latest;
}

NodeWatcher& target_watcher() {
    static auto* watcher =
        new NodeWatcher([](const Node* node) { latest_animates().erase(const_cast<Node*>(node)); });
    return *watcher;
}

void forget_animate(Animate3D* animate) {
    auto& latest = latest_animates();
    for (auto it = latest.begin(); it != latest.end();) {
        if (it->second == animate)
            it = latest.erase(it);
        else
            ++it;
    }
}
}  // namespace

// ---- curves

namespace {

// The value of keys at t: the nearest key outside them, a blend between the two around t.
template <class T, class Blend>
bool valueAt(const std::vector<AnimationCurve3D::Key<T>>& keys, float t, T* out, Blend blend) {
    if (keys.empty()) return false;
    if (t <= keys.front().time) {
        *out = keys.front().value;
        return true;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            *out = span > 0 ? blend(a.value, b.value, (t - a.time) / span) : b.value;
            return true;
        }
    }
    *out = keys.back().value;
    return true;
}

Vec3 blendVec3(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

bool AnimationCurve3D::translationAt(float t, Vec3* out) const {
    return valueAt(translation, t, out, blendVec3);
}

bool AnimationCurve3D::rotationAt(float t, Quaternion* out) const {
    return valueAt(rotation, t, out, blendRotation);
}

bool AnimationCurve3D::scaleAt(float t, Vec3* out) const {
    return valueAt(scale, t, out, blendVec3);
}

// ---- animation

Animation3D* Animation3D::create(const std::string& filename, const std::string& animationName) {
    const Sprite3DCache::Sprite3DData* data = Sprite3DCache::getInstance()->getSpriteData(filename);
    if (!data) return nullptr;
    for (const Sprite3DCache::AnimationData& a : data->animations) {
        if (!animationName.empty() && a.name != animationName) continue;
        Animation3D* animation = createWithDuration(a.duration);
        if (animation) animation->_curves = a.curves;
        return animation;
    }
    return nullptr;
}

const AnimationCurve3D* Animation3D::getBoneCurveByName(const std::string& name) const {
    auto it = _curves.find(name);
    return it == _curves.end() ? nullptr : &it->second;
}

Animation3D* Animation3D::createWithDuration(float duration) {
    if (!(duration >= 0)) return nullptr;
    auto* animation = new (std::nothrow) Animation3D();
    if (!animation) return nullptr;
    animation->_duration = duration;
    animation->autorelease();
    return animation;
}

Animate3D* Animate3D::create(Animation3D* animation) {
    return animation ? create(animation, 0.0f, animation->getDuration()) : nullptr;
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration) {
    if (!animation) return nullptr;
    auto* animate = new (std::nothrow) Animate3D();
    if (animate && animate->init(animation, fromTime, duration)) {
        animate->autorelease();
        return animate;
    }
    delete animate;
    return nullptr;
}

Animate3D* Animate3D::createWithFrames(Animation3D* animation, int startFrame, int endFrame,
                                       float frameRate) {
    if (!animation || !(frameRate > 0)) return nullptr;
    const float perFrame = 1.0f / frameRate;
    // The frame count in floating point: across the int range it does not fit an int.
    const double frames = static_cast<double>(endFrame) - static_cast<double>(startFrame);
    return create(animation, static_cast<float>(startFrame) * perFrame,
                  static_cast<float>(frames * perFrame));
}

Animate3D::~Animate3D() {
    forget_animate(this);
    retain_into<Animation3D>(_animation, nullptr);
}

void Animate3D::startWithTarget(Node* target) {
    Node* previous = _target;
    ActionInterval::startWithTarget(target);
    if (_fade != Fade::NONE && !_retired && target && target == previous) {
        // Started again on its target while fading (a repeat's next loop): the fade goes on. A
        // loop of the outgoing one took it for a new animation over the incoming one, which then
        // faded out in its place.
        _fadeLastT = -1;
        return;
    }
    _fade = Fade::NONE;
    _fadeElapsed = 0;
    _fadeLastT = -1;
    // Faded out, it stays retired while a repeat or sequence that held it starts it again; run
    // again by a script (its target's action manager runs it itself), it plays anew.
    if (_retired && target && target->getActionManager() &&
        target->getActionManager()->isRunningAction(this, target))
        _retired = false;
    if (_retired || !target) return;
    auto& latest = latest_animates();
    auto it = latest.find(target);
    if (it != latest.end() && it->second != this && _transTime > 0) {
        Animate3D* playing = it->second;
        playing->_fade = Fade::OUT;
        playing->_fadeTime = _transTime;
        playing->_fadeElapsed = 0;
        playing->_fadeLastT = -1;
        _fade = Fade::IN;
        _fadeTime = _transTime;
    }
    latest[target] = this;
    target_watcher().watch(target);
}

void Animate3D::stop() {
    forget_animate(this);
    _fade = Fade::NONE;
    _retired = false;
    ActionInterval::stop();
}

bool Animate3D::init(Animation3D* animation, float fromTime, float duration) {
    const float whole = animation->getDuration();
    // A start that is no number is the animation's start, a length that is no number all that is
    // left of it (they made a part that jumped to the last pose, and one that never ended).
    fromTime = fromTime >= 0 ? std::min(fromTime, whole) : 0.0f;
    if (std::isnan(duration) || fromTime + duration > whole) duration = whole - fromTime;
    duration = std::max(duration, 0.0f);
    if (!initWithDuration(duration)) return false;
    retain_into(_animation, animation);
    _originInterval = duration;
    _start = whole > 0 ? fromTime / whole : 0.0f;
    _last = whole > 0 ? duration / whole : 0.0f;
    return true;
}

void Animate3D::setSpeed(float speed) {
    _speed = speed;
    // At speed 0, or one that is no number, the part never advances: it holds its first pose and
    // never ends.
    _duration = speed == 0 || std::isnan(speed) ? std::numeric_limits<float>::infinity()
                                                : _originInterval / std::fabs(speed);
}

void Animate3D::advanceFade(float t) {
    // The fade's clock is the part's own progress, so that it runs however the action is driven:
    // stepped by the action manager, or updated by a sequence, repeat or spawn holding it (a
    // clock kept by the steps never moved there: the new animation never showed). Each side
    // starts counting at its first update after the incoming one started, the incoming one's
    // first update counting no time, so the outgoing one retires on the update the incoming one
    // reaches its whole pose.
    if (_fadeLastT >= 0 && t > _fadeLastT && std::isfinite(_duration))
        _fadeElapsed += (t - _fadeLastT) * _duration;
    _fadeLastT = t;
}

void Animate3D::update(float t) {
    if (_retired) return;
    if (_fade != Fade::NONE) advanceFade(t);
    // How far this pose replaces the one the bones hold.
    float fade = 1;
    if (_fade == Fade::IN) {
        fade = std::min(1.0f, _fadeElapsed / _fadeTime);
        if (fade >= 1) _fade = Fade::NONE;
    } else if (_fade == Fade::OUT && _fadeElapsed >= _fadeTime) {
        _retired = true;
        forget_animate(this);
        if (_target) _target->stopAction(this);
        return;
    }
    auto* sprite = dynamic_cast<Sprite3D*>(_target);
    Skeleton3D* skeleton = sprite ? sprite->getSkeleton() : nullptr;
    if (!skeleton) return;
    const float at = _start + (_speed < 0 ? 1.0f - t : t) * _last;
    for (const auto& [name, curve] : _animation->getBoneCurves()) {
        Bone3D* bone = skeleton->getBoneByName(name);
        if (!bone) continue;
        Vec3 translation = bone->getTranslation(), scale = bone->getScale();
        Quaternion rotation = bone->getRotation();
        curve.translationAt(at, &translation);
        curve.rotationAt(at, &rotation);
        curve.scaleAt(at, &scale);
        bone->setAnimationValue(translation, rotation, scale, _weight, fade);
    }
    sprite->followBones();
}

Animate3D* Animate3D::clone() const {
    // The same part over the same duration: the interval may have been set apart from the part
    // (setOriginInterval), and the duration apart from the interval (setSpeed before it).
    Animate3D* copy = create(_animation);
    if (copy) {
        copy->_start = _start;
        copy->_last = _last;
        copy->_originInterval = _originInterval;
        copy->_duration = _duration;
        copy->_speed = _speed;
        copy->_weight = _weight;
    }
    return copy;
}

Animate3D* Animate3D::reverse() const {
    Animate3D* copy = clone();
    if (copy) copy->_speed = -_speed;
    return copy;
}

}  // namespace cocos2d
