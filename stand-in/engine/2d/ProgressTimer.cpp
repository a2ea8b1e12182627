#include "2d/ProgressTimer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <new>

#include "base/RetainInto.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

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

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (_sprite) _sprite->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (_sprite) _sprite->setOpacity(opacity);
}

namespace {

// Within [low, high]; a value that is no number takes the high end.
float clampedOrHigh(float value, float low, float high) {
    return value < low ? low : value < high ? value : high;
}

}  // namespace

void ProgressTimer::setPercentage(float percentage) {
    _percentage = clampedOrHigh(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& point) {
    _midpoint = Vec2(clampedOrHigh(point.x, 0.0f, 1.0f), clampedOrHigh(point.y, 0.0f, 1.0f));
}

namespace {

// The angle of a direction, clockwise from straight up, in [0, 2 pi).
float progressClockAngle(const Vec2& d) {
    const float a = std::atan2(d.x, d.y);
    return a < 0 ? a + 2 * static_cast<float>(M_PI) : a;
}

// Where the ray from the point inside the unit square leaves it.
Vec2 progressSquareExit(const Vec2& from, const Vec2& direction) {
    float t = std::numeric_limits<float>::max();
    if (direction.x > 0) t = std::min(t, (1 - from.x) / direction.x);
    if (direction.x < 0) t = std::min(t, -from.x / direction.x);
    if (direction.y > 0) t = std::min(t, (1 - from.y) / direction.y);
    if (direction.y < 0) t = std::min(t, -from.y / direction.y);
    return from + direction * t;
}

}  // namespace

std::vector<Vec2> ProgressTimer::uncoveredOutline() const {
    const float alpha = _percentage / 100.0f;
    // An empty radial timer shows nothing; a bar keeps what its change rate leaves still.
    if (alpha <= 0 && _type == RADIAL) return {};
    if (_type == BAR) {
        // The share of each axis shown: all of an axis the change rate leaves still.
        const Vec2 offset(((1 - _barChangeRate.x) + alpha * _barChangeRate.x) / 2,
                          ((1 - _barChangeRate.y) + alpha * _barChangeRate.y) / 2);
        Vec2 min = _midpoint - offset, max = _midpoint + offset;
        if (min.x < 0) max.x -= min.x, min.x = 0;
        if (max.x > 1) min.x -= max.x - 1, max.x = 1;
        if (min.y < 0) max.y -= min.y, min.y = 0;
        if (max.y > 1) min.y -= max.y - 1, max.y = 1;
        if (!_reverseDirection)
            return {Vec2(min.x, max.y), Vec2(min.x, min.y), Vec2(max.x, max.y), Vec2(max.x, min.y)};
        // Reversed: what lies outside the shown span, on both sides of it along the bar (across
        // x when x changes, else across y): two strips joined by a degenerate pair.
        if (_barChangeRate.x != 0)
            return {Vec2(0, 1),         Vec2(0, 0),         Vec2(min.x, max.y), Vec2(min.x, min.y),
                    Vec2(min.x, min.y), Vec2(max.x, max.y), Vec2(max.x, max.y), Vec2(max.x, min.y),
                    Vec2(1, 1),         Vec2(1, 0)};
        return {Vec2(0, 1),     Vec2(0, max.y), Vec2(1, 1), Vec2(1, max.y), Vec2(1, max.y),
                Vec2(0, min.y), Vec2(0, min.y), Vec2(0, 0), Vec2(1, min.y), Vec2(1, 0)};
    }
    if (_type != RADIAL) return {};
    const float sweep = alpha * 2 * static_cast<float>(M_PI);
    // Angles measured in the direction of the sweep.
    auto along = [this](const Vec2& d) {
        const float a = progressClockAngle(d);
        return _reverseDirection && a > 0 ? 2 * static_cast<float>(M_PI) - a : a;
    };
    auto direction = [this](float a) {
        return Vec2(_reverseDirection ? -std::sin(a) : std::sin(a), std::cos(a));
    };
    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        const Vec2 d = corner - _midpoint;
        if (d.x == 0 && d.y == 0) continue;
        const float a = along(d);
        if (a > 0 && a < sweep) corners.emplace_back(a, corner);
    }
    std::sort(corners.begin(), corners.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Vec2> fan{_midpoint, progressSquareExit(_midpoint, direction(0))};
    for (const auto& [angle, corner] : corners) fan.push_back(corner);
    // A whole turn ends where it began (the sine of a rounded full turn is not quite zero, which
    // would end the fan on the midpoint when it lies on a side of the sprite).
    fan.push_back(progressSquareExit(_midpoint, direction(alpha >= 1 ? 0 : sweep)));
    return fan;
}

const char* ProgressTimer::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer || !_sprite || !_sprite->getTexture() || !HeadlessGLContext::isAnyCurrent())
        return;
    const std::vector<Vec2> outline = uncoveredOutline();
    if (outline.empty()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    // Unit coordinates map onto the sprite's quad, positions and texture coordinates alike.
    const V3F_C4B_T2F_Quad q = _sprite->getQuad();
    auto lerp = [&q](const Vec2& at, auto field) {
        const auto bottom = field(q.bl) + (field(q.br) - field(q.bl)) * at.x;
        const auto top = field(q.tl) + (field(q.tr) - field(q.tl)) * at.x;
        return bottom + (top - bottom) * at.y;
    };
    std::vector<V2F_C4B_T2F> vertices;
    vertices.reserve(outline.size());
    for (const Vec2& at : outline) {
        const Vec2 position =
            lerp(at, [](const V3F_C4B_T2F& v) { return Vec2(v.vertices.x, v.vertices.y); });
        const Vec2 uv =
            lerp(at, [](const V3F_C4B_T2F& v) { return Vec2(v.texCoords.u, v.texCoords.v); });
        vertices.push_back({position, q.bl.colors, {uv.x, uv.y}});
    }
    renderer->addVertices(_globalZOrder, _sprite->getTexture()->getName(), state,
                          _sprite->getBlendFunc(), std::move(vertices),
                          _type == BAR ? GL_TRIANGLE_STRIP : GL_TRIANGLE_FAN, transform);
}

}  // namespace cocos2d
