#include "2d/MotionStreak.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Director.h"
#include "base/RetainInto.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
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

void MotionStreak::tintWithColor(const Color3B& color) {
    setColor(color);
    for (Point& p : _points) p.color = color;
}

void MotionStreak::setPosition(float x, float y) {
    _startingPositionInitialized = true;
    _led.set(x, y);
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
    const bool far = _points.empty() ||
                     _points.back().position.distanceSquared(_led) >= _minSegment * _minSegment;
    if (far) _points.push_back({_led, 1.0f, getDisplayedColor()});
}

const char* MotionStreak::defaultGLProgramName() const {
    return _texture ? GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR
                    : GLProgram::SHADER_NAME_POSITION_COLOR;
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer || _points.size() < 2 || !HeadlessGLContext::isAnyCurrent()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    std::vector<V2F_C4B_T2F> vertices;
    vertices.reserve(_points.size() * 2);
    const size_t last = _points.size() - 1;
    // The way the ribbon runs at a point: from the point before it to the one after; where those
    // are one place (led straight back, or standing still), the way into the point, else out of it.
    auto wayAt = [&](size_t i) {
        const Vec2& before = _points[i == 0 ? 0 : i - 1].position;
        const Vec2& at = _points[i].position;
        const Vec2& after = _points[std::min(i + 1, last)].position;
        for (const Vec2& way : {after - before, at - before, after - at}) {
            const float length = way.getLength();
            if (length > 0) return way * (1.0f / length);
        }
        return Vec2(1, 0);
    };
    for (size_t i = 0; i <= last; ++i) {
        const Vec2& p = _points[i].position;
        const Vec2 along = wayAt(i);
        const Vec2 side = Vec2(-along.y, along.x) * (_stroke / 2);
        const auto alpha = static_cast<GLubyte>(std::clamp(_points[i].life, 0.0f, 1.0f) *
                                                static_cast<float>(getDisplayedOpacity()));
        const Color4B c(_points[i].color, alpha);
        const float v = static_cast<float>(i) / static_cast<float>(last);
        vertices.push_back({p + side, c, {0, v}});
        vertices.push_back({p - side, c, {1, v}});
    }
    renderer->addVertices(_globalZOrder, _texture ? _texture->getName() : 0, state, _blendFunc,
                          std::move(vertices), GL_TRIANGLE_STRIP, transform);
}

}  // namespace cocos2d
