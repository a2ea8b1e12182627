/*
 * Records a single shape per node and replays it with NanoVG each time the node renders. Each draw
 * call sets the shape's kind, points or rectangles, and colours; it does not add to a list, so the
 * last call decides what appears. A negative alpha marks the fill or the stroke as off. draw()
 * queues a custom render command whose callback, onDraw, converts the points to world space with y
 * flipped, then fills and strokes them on a NanoVG context that all nodes share and that is
 * created on first use. Afterwards it restores the engine's cached GL state.
 */
#include "extensions/nanovg/NVGNode.h"

#include <GL/glew.h>
#include <nanovg_gl.h>

#include <new>

#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "renderer/CCRenderer.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d::extension {

namespace {
NVGcontext* s_sharedNVGContext = nullptr;

NVGcolor nvg_color(const Color4F& c) { return nvgRGBAf(c.r, c.g, c.b, c.a); }
}  // namespace

NVGcontext* getSharedNVGContext() { return s_sharedNVGContext; }

NVGcontext* createSharedNVGContext() {
    // If nvgCreateGL2 fails, the pointer stays null and the next call tries again; onDraw then
    // skips drawing.
    if (!s_sharedNVGContext) s_sharedNVGContext = nvgCreateGL2(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
    return s_sharedNVGContext;
}

// A failed init deletes the node. autorelease hands the new node to the engine's release pool.
NVGDrawNode* NVGDrawNode::create() {
    auto* node = new (std::nothrow) NVGDrawNode();
    if (!node) return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Takes the points by value and moves them in. The fill flag, the fill colour and _closed keep
// whatever values they had.
void NVGDrawNode::setShape(Kind kind, std::vector<Vec2> points, const Color4F& stroke) {
    _kind = kind;
    _points = std::move(points);
    _lineColor = stroke;
}

void NVGDrawNode::drawPoint(const Vec2& position, const Color4F& color) {
    setShape(POINTS, {position}, color);
    // With the alpha at -1 onDraw skips the fill even if _fill is still true from an earlier solid
    // shape. The other outline calls do the same.
    _fillColor.a = -1;
}

void NVGDrawNode::drawPoints(const Vec2* points, unsigned int count, const Color4F& color) {
    setShape(POINTS, std::vector<Vec2>(points, points + count), color);
    _fillColor.a = -1;
}

void NVGDrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    setShape(POLYGON, {origin, destination}, color);
    _fillColor.a = -1;
}

// A negative count is treated as zero. The fill state is left as it was.
void NVGDrawNode::drawPolygon(const Vec2* points, int count, bool closed, const Color4F& color) {
    setShape(POLYGON, std::vector<Vec2>(points, points + (count > 0 ? count : 0)), color);
    _closed = closed;
}

void NVGDrawNode::drawSolidPolygon(const Vec2* points, int count, const Color4F& color) {
    _kind = POLYGON;
    _points.assign(points, points + (count > 0 ? count : 0));
    // Closes and fills the shape but leaves _lineColor as it was, so the outline is drawn in the
    // previous stroke colour.
    _fill = _closed = true;
    _fillColor = color;
}

void NVGDrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    setShape(RECTS, {}, color);
    // Width and height come out negative when the destination lies left of or below the origin.
    _rects = {Rect(origin.x, origin.y, destination.x - origin.x, destination.y - origin.y)};
}

// Only p1 and p3 are used, as opposite corners.
void NVGDrawNode::drawRect(const Vec2& p1, const Vec2&, const Vec2& p3, const Vec2&,
                           const Color4F& color) {
    drawRect(p1, p3, color);
}

void NVGDrawNode::drawRect(const Rect& rect, const Color4F& color) {
    _kind = RECTS;
    _lineColor = color;
    _rects = {rect};
}

void NVGDrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    _kind = RECTS;
    _points.clear();
    _rects = {Rect(origin.x, origin.y, destination.x - origin.x, destination.y - origin.y)};
    _fill = true;
    _fillColor = color;
}

void NVGDrawNode::drawCircle(const Vec2& center, float radius, const Color4F& color) {
    setShape(CIRCLES, {center}, color);
    _radius = radius;
    _fillColor.a = -1;
}

// The extra parameters are ignored.
void NVGDrawNode::drawCircle(const Vec2& center, float radius, float, unsigned int, bool, float,
                             float, const Color4F& color) {
    drawCircle(center, radius, color);
}

void NVGDrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    setShape(CIRCLES, {position}, color);
    _radius = radius;
    _fill = true;
    _fillColor = color;
}

void NVGDrawNode::drawSolidCircle(const Vec2& center, float radius, const Color4F& color) {
    drawDot(center, radius, color);
}

void NVGDrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                                 const Color4F& color) {
    setShape(BEZIER, {origin, control, destination}, color);
    _fillColor.a = -1;
}

void NVGDrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                                  const Vec2& destination, const Color4F& color) {
    setShape(BEZIER, {origin, control1, control2, destination}, color);
    _fillColor.a = -1;
}

void NVGDrawNode::drawArc(const Vec2& center, float radius, float startAngle, float endAngle,
                          int direction, const Color4F& color) {
    setShape(ARC, {center}, color);
    _radius = radius;
    // Converts degrees to radians: 90 gives about 1.5708.
    _arcStart = startAngle / 180 * 3.1415927f;
    _arcEnd = endAngle / 180 * 3.1415927f;
    // Direction 2 draws clockwise in onDraw; any other value draws counterclockwise.
    _arcDirection = direction == 2 ? 2.0f : 1.0f;
}

// Setting both alphas also turns on again a fill that was switched off with -1, if _fill is still
// true.
void NVGDrawNode::setOpacityf(float opacity) { _lineColor.a = _fillColor.a = opacity; }

void NVGDrawNode::setPoints(const Vec2* points, int count) {
    _points.assign(points, points + (count > 0 ? count : 0));
}

// _fill and _closed are not reset here.
void NVGDrawNode::clear() {
    _kind = NONE;
    _points.clear();
    _rects.clear();
    _fillColor.a = -1;
    _lineColor = Color4F(0, 0, 0, 255);
}

// The command takes the node's global z order, and its callback captures this node.
void NVGDrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    NVGNode::draw(renderer, transform, flags);
    if (!renderer) return;
    _command.init(_globalZOrder);
    _command.func = [this] { onDraw(); };
    renderer->addCommand(&_command, this);
}

void NVGDrawNode::onDraw() {
    const Size visible = Director::getInstance()->getVisibleSize();
    const float height = visible.height;
    NVGcontext* vg = createSharedNVGContext();
    if (!vg) return;
    // The frame is sized to the visible area truncated to whole numbers, with a pixel ratio of 1.
    nvgBeginFrame(vg, static_cast<float>(heldToInt(visible.width)),
                  static_cast<float>(heldToInt(visible.height)), 1);
    nvgBeginPath(vg);
    // World space, with y running down from the top of the view.
    const auto at = [&](const Vec2& p) {
        const Vec2 w = convertToWorldSpace(p);
        return Vec2(w.x, height - w.y);
    };
    switch (_kind) {
        case POINTS:
        case CIRCLES: {
            // Points are drawn as ellipses with radius 1.
            const float r = _kind == POINTS ? 1.0f : _radius;
            for (const Vec2& p : _points) {
                const Vec2 c = at(p);
                if (_kind == POINTS)
                    nvgEllipse(vg, c.x, c.y, r, r);
                else
                    nvgCircle(vg, c.x, c.y, r);
            }
            break;
        }
        case POLYGON:
            // A single point draws nothing.
            if (_points.size() >= 2) {
                const Vec2 first = at(_points[0]);
                nvgMoveTo(vg, first.x, first.y);
                for (std::size_t i = 1; i < _points.size(); ++i) {
                    const Vec2 p = at(_points[i]);
                    nvgLineTo(vg, p.x, p.y);
                }
                if (_closed) nvgClosePath(vg);
            }
            break;
        case RECTS:
            for (const Rect& r : _rects) {
                const Vec2 w = convertToWorldSpace(r.origin);
                // The rectangle's top edge is height minus (y plus height). With a view 480 high,
                // y 100 and height 50, it becomes 330. The size is not passed through the node
                // transform.
                nvgRect(vg, w.x, height - w.y - r.size.height, r.size.width, r.size.height);
            }
            break;
        case BEZIER:
            // Three points make a quadratic curve and four a cubic one; any other count draws
            // nothing.
            if (_points.size() == 3) {
                const Vec2 a = at(_points[0]), c = at(_points[1]), b = at(_points[2]);
                nvgMoveTo(vg, a.x, a.y);
                nvgQuadTo(vg, c.x, c.y, b.x, b.y);
            } else if (_points.size() == 4) {
                const Vec2 a = at(_points[0]), c1 = at(_points[1]), c2 = at(_points[2]);
                const Vec2 b = at(_points[3]);
                nvgMoveTo(vg, a.x, a.y);
                nvgBezierTo(vg, c1.x, c1.y, c2.x, c2.y, b.x, b.y);
            }
            break;
        case ARC:
            if (!_points.empty()) {
                const Vec2 c = at(_points[0]);
                nvgArc(vg, c.x, c.y, _radius, _arcStart, _arcEnd,
                       _arcDirection == 2.0f ? NVG_CW : NVG_CCW);
            }
            break;
        default:
            break;
    }
    if (_fill && _fillColor.a >= 0) {
        nvgFillColor(vg, nvg_color(_fillColor));
        nvgFill(vg);
    }
    // If the stroke alpha is negative but a width is set, the stroke uses NanoVG's current stroke
    // colour.
    if (_lineWidth > 0) nvgStrokeWidth(vg, _lineWidth);
    if (_lineColor.a >= 0) {
        nvgStrokeColor(vg, nvg_color(_lineColor));
        nvgStroke(vg);
    } else if (_lineWidth > 0) {
        nvgStroke(vg);
    }
    // The path is drawn only when nvgEndFrame flushes the frame.
    nvgEndFrame(vg);
    // The engine's cached GL state, as the kit leaves it.
    GL::enableVertexAttribs(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace cocos2d::extension
