#include "3d/Animation3D.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/RetainInto.h"

namespace cocos2d {

float Animate3D::_transTime = 0.1f;

Animation3D* Animation3D::create(const std::string&, const std::string&) {
    return nullptr;  // no model format read here carries animations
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
    return create(animation, static_cast<float>(startFrame) * perFrame,
                  static_cast<float>(endFrame - startFrame) * perFrame);
}

Animate3D::~Animate3D() { retain_into<Animation3D>(_animation, nullptr); }

bool Animate3D::init(Animation3D* animation, float fromTime, float duration) {
    const float whole = animation->getDuration();
    fromTime = std::clamp(fromTime, 0.0f, whole);
    if (fromTime + duration > whole) duration = whole - fromTime;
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
    if (speed > 0) _duration = _originInterval / speed;
}

Animate3D* Animate3D::clone() const {
    Animate3D* copy = create(_animation, _start * _animation->getDuration(), _originInterval);
    if (copy) {
        copy->setSpeed(_speed);
        copy->_weight = _weight;
    }
    return copy;
}

}  // namespace cocos2d
