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
    // The time over the fade time, as a step of the fade per second times the time: a point's
    // last frame is the one its life reaches 0 by these steps.
    const float fade = _fadeTime > 0.0f ? delta * (1.0f / _fadeTime) : 1.0f;
    std::erase_if(_points, [fade](Point& p) {
        p.life -= fade;
        return !(p.life > 0.0f);
    });
    // A new point needs room: the minimum segment from the last point, and more than the
    // minimum segment times the square root of two from the one before, so a streak led back by
    // its older points does not fold its ribbon over itself.
    bool add = _points.size() < _maxPoints;
    const size_t count = _points.size();
    const float segment = _minSegment * _minSegment;
    if (add && count > 0) {
        add = !(_points[count - 1].position.distanceSquared(_led) < segment) &&
              !(count > 1 && _points[count - 2].position.distanceSquared(_led) < segment * 2.0f);
    }
    if (add) {
        _points.push_back({_led, 1.0f, getDisplayedColor(), {}});
        if (_fastMode && count > 0) layPairs(count == 1 ? 0 : count, count + 1);
    }
    if (!_fastMode) layPairs(0, _points.size());
}

namespace {
// Where the line through c and d crosses the line through a and b, as a fraction of the way from
// a to b; false when either line has no length or they run side by side.
bool linesCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float* at) {
    if ((a.x == b.x && a.y == b.y) || (c.x == d.x && c.y == d.y)) return false;
    b = b - a;
    c = c - a;
    d = d - a;
    const float length = std::sqrt(b.x * b.x + b.y * b.y);
    const float cos = b.x / length, sin = b.y / length;
    c = Vec2(c.x * cos + c.y * sin, c.y * cos - c.x * sin);
    d = Vec2(d.x * cos + d.y * sin, d.y * cos - d.x * sin);
    if (c.y == d.y) return false;
    *at = (d.x + (c.x - d.x) * d.y / (d.y - c.y)) / length;
    return true;
}
}  // namespace

void MotionStreak::layPairs(size_t first, size_t end) {
    if (end < 2) return;
    const size_t last = end - 1;
    constexpr float kSharp = 70.0f * 3.14159265358979f / 180.0f;
    constexpr float kStraight = 170.0f * 3.14159265358979f / 180.0f;
    for (size_t i = first; i < end; ++i) {
        const Vec2& at = _points[i].position;
        Vec2 side;
        if (i == 0) {
            side = (at - _points[1].position).getNormalized().getPerp();
        } else if (i == last) {
            side = (_points[i - 1].position - at).getNormalized().getPerp();
        } else {
            // At a bend the pair lies along the bisector of the way in and the way out; nearly
            // straight on, across the way from the point before to the one after.
            const Vec2& before = _points[i - 1].position;
            const Vec2& after = _points[i + 1].position;
            const Vec2 out = (after - at).getNormalized();
            const Vec2 back = (before - at).getNormalized();
            const float angle = std::acos(out.x * back.x + out.y * back.y);
            if (angle < kSharp) {
                side = out.getMidpoint(back).getNormalized().getPerp();
            } else if (angle < kStraight) {
                side = out.getMidpoint(back).getNormalized();
            } else {
                side = (after - before).getNormalized().getPerp();
            }
        }
        side = side * (_stroke * 0.5f);
        _points[i].side[0] = at + side;
        _points[i].side[1] = at - side;
    }
    // A quad whose diagonals do not cross is twisted: its far pair is swapped.
    for (size_t i = first == 0 ? 0 : first - 1; i < last; ++i) {
        Vec2* near = _points[i].side;
        Vec2* far = _points[i + 1].side;
        float at = 0.0f;
        if (!linesCross(near[0], far[1], near[1], far[0], &at) || at < 0.0f || at > 1.0f) {
            std::swap(far[0], far[1]);
        }
    }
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
    const float step = 1.0f / static_cast<float>(_points.size());
    for (size_t i = 0; i < _points.size(); ++i) {
        const Point& p = _points[i];
        const auto alpha = static_cast<GLubyte>(std::clamp(p.life, 0.0f, 1.0f) * 255.0f);
        const Color4B c(p.color, alpha);
        const float v = step * static_cast<float>(i);
        vertices.push_back({p.side[0], c, {0, v}});
        vertices.push_back({p.side[1], c, {1, v}});
    }
    renderer->addVertices(_globalZOrder, _texture ? _texture->getName() : 0, state, _blendFunc,
                          std::move(vertices), GL_TRIANGLE_STRIP, transform);
}

}  // namespace cocos2d
