#pragma once
// Vector-drawing nodes. NVGNode is a node that draws nothing itself; NVGDrawNode holds one vector
// shape (points, a polyline or polygon, rectangles, circles, a Bezier curve or an arc), stroked
// and optionally filled, and draws it every frame through one NanoVG context shared by all such
// nodes, from a custom render command queued at the node's place in the frame.

#include <vector>

#include "2d/Node.h"
#include "base/Color.h"
#include "math/Rect.h"
#include "renderer/CCCustomCommand.h"

struct NVGcontext;

namespace cocos2d::extension {

class NVGNode : public Node {
public:
    ~NVGNode() override = default;
    void draw(Renderer*, const Mat4&, uint32_t) override {}
};

class NVGDrawNode : public NVGNode {
public:
    enum Kind : int32_t { NONE = 0, POINTS, POLYGON, RECTS, CIRCLES, BEZIER, ARC };

    static NVGDrawNode* create();
    NVGDrawNode() = default;
    ~NVGDrawNode() override = default;

    void drawPoint(const Vec2& position, const Color4F& color);
    void drawPoints(const Vec2* points, unsigned int count, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPolygon(const Vec2* points, int count, bool closed, const Color4F& color);
    void drawSolidPolygon(const Vec2* points, int count, const Color4F& color);
    // One rectangle from the origin to the destination (the points are emptied).
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // The rectangle from p1 to p3 (p2 and p4 are not used; the points are emptied).
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                  const Color4F& color);
    // The rectangle itself; the points stay.
    void drawRect(const Rect& rect, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, const Color4F& color);
    // The same full circle: the angle, segments, line and scales are not used.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                        const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                         const Vec2& destination, const Color4F& color);
    // Angles in degrees; direction 2 is clockwise, any other counter-clockwise.
    void drawArc(const Vec2& center, float radius, float startAngle, float endAngle, int direction,
                 const Color4F& color);

    void setLineColor(const Color4F& color) { _lineColor = color; }
    void setColor(const Color4F& color) { _lineColor = color; }
    using Node::setColor;  // a node's colour, apart from the line colour above
    void setFillColor(const Color4F& color) { _fillColor = color; }
    void setFill(bool fill) { _fill = fill; }
    void setLineWidth(float width) { _lineWidth = width; }
    void setRadius(float radius) { _radius = radius; }
    // The alpha of both the stroke and the fill colour.
    void setOpacityf(float opacity);
    void addPoint(const Vec2& point) { _points.push_back(point); }
    void setPoints(const Vec2* points, int count);
    // No shape, no points or rectangles, no fill colour alpha, the default stroke colour.
    void clear();

    // Queues the command that draws the shape.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    int32_t getKind() const { return _kind; }
    const std::vector<Vec2>& getPoints() const { return _points; }
    const std::vector<Rect>& getRects() const { return _rects; }
    const Color4F& getLineColor() const { return _lineColor; }
    const Color4F& getFillColor() const { return _fillColor; }
    bool isFill() const { return _fill; }
    bool isClosed() const { return _closed; }
    float getRadius() const { return _radius; }
    float getLineWidth() const { return _lineWidth; }
    float getArcStart() const { return _arcStart; }
    float getArcEnd() const { return _arcEnd; }
    float getArcDirection() const { return _arcDirection; }

private:
    void onDraw();
    void setShape(Kind kind, std::vector<Vec2> points, const Color4F& stroke);

    CustomCommand _command;
    int32_t _kind = NONE;
    std::vector<Vec2> _points;
    Color4F _lineColor{0, 0, 0, 255};  // an alpha of 255 counts as opaque
    Color4F _fillColor{0, 0, 0, -1};   // a negative alpha: no fill
    float _radius = 0;
    float _arcStart = 0, _arcEnd = 0, _arcDirection = 0;
    float _lineWidth = 0;
    std::vector<Rect> _rects;
    bool _fill = false;
    bool _closed = false;
};

// The one NanoVG context of the process: made on first draw (antialiased, stencil strokes) and
// kept to the end; null until then or when it cannot be made.
NVGcontext* getSharedNVGContext();
NVGcontext* createSharedNVGContext();

}  // namespace cocos2d::extension
