#include "2d/MotionStreak.h"

#include <cmath>
#include <new>

#include "base/Director.h"
#include "base/RetainInto.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {
// Points a ribbon keeps at most: one per frame at 60 frames a second over the fade time, and
// never more than this.
constexpr float kMaxPointsCap = 65536.0f;
}  // namespace

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth,
                                   const Color3B& color, Texture2D* texture) {
    auto* streak = new (std::nothrow) MotionStreak();
    if (!streak || !streak->initWithFade(fadeTime, minSegment, strokeWidth, color, texture)) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth,
                                   const Color3B& color, const std::string& texturePath) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache && !texturePath.empty() ? cache->addImage(texturePath) : nullptr;
    return create(fadeTime, minSegment, strokeWidth, color, texture);
}

MotionStreak::~MotionStreak() {
    if (_texture) _texture->release();
}

bool MotionStreak::initWithFade(float fadeTime, float minSegment, float strokeWidth,
                                const Color3B& color, Texture2D* texture) {
    Node::setPosition(0.0f, 0.0f);
    setAnchorPoint(Vec2(0.0f, 0.0f));
    ignoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _fastMode = true;
    _minSegment = minSegment == -1.0f ? strokeWidth / 5.0f : minSegment;
    _stroke = strokeWidth;
    _fadeTime = fadeTime;
    const float points = fadeTime * 60.0f + 2.0f;
    _maxPoints = points >= 2.0f ? static_cast<size_t>(std::fmin(points, kMaxPointsCap)) : 2;
    _points.clear();
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) { retain_into(_texture, texture); }

void MotionStreak::setPosition(float x, float y) {
    _startingPositionInitialized = true;
    Node::setPosition(x, y);
}

void MotionStreak::update(float delta) {
    Node::update(delta);
    if (!_startingPositionInitialized) return;
    const float fade = _fadeTime > 0.0f ? delta / _fadeTime : 1.0f;
    std::erase_if(_points, [fade](Point& p) {
        p.life -= fade;
        return !(p.life > 0.0f);
    });
    if (_points.size() >= _maxPoints) return;
    const bool far = _points.empty() || _points.back().position.distanceSquared(_position) >=
                                            _minSegment * _minSegment;
    if (far) _points.push_back({_position, 1.0f});
}

}  // namespace cocos2d
