#include "2d/ProgressTimer.h"

#include <algorithm>
#include <new>

#include "base/RetainInto.h"

namespace cocos2d {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new (std::nothrow) ProgressTimer();
    if (!p || !p->init()) {
        delete p;
        return nullptr;
    }
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() { retain_into<Sprite>(_sprite, nullptr); }

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    retain_into(_sprite, sprite);
    if (_sprite) setContentSize(_sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& point) {
    _midpoint = Vec2(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
}

}  // namespace cocos2d
