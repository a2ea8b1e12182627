#pragma once
// A node that collects primitive shapes with their colours and draws them in one batch. Each
// draw call records one primitive (its kind, its points and sizes, its colour) until clear().
// Drawn, the filled shapes become triangles (dots and segment caps round, through the engine's
// position-length-texture-colour program; polygon borders mitred; no pixel of one segment or one
// border covered twice) and the outlines lines two pixels wide, with the node's blend function.

#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/Color.h"
#include "math/Mat4.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class PointArray;

class DrawNode : public Node {
public:
    // The width of the outlines (lines, rectangles, circles, curves), in pixels.
    static constexpr float kLineWidth = 2.0f;

    struct Primitive {
        std::string kind;
        std::vector<Vec2> points;
        std::vector<float> values;  // radius, angle, segments, scales, sizes: as the kind has them
        Color4F color;
    };

    static DrawNode* create();

    void drawDot(const Vec2& pos, float radius, const Color4F& color) {
        add("dot", {pos}, {radius}, color);
    }
    void drawPoint(const Vec2& point, float pointSize, const Color4F& color) {
        add("point", {point}, {pointSize}, color);
    }
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
        add("line", {origin, destination}, {}, color);
    }
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                  const Color4F& color) {
        add("rect", {p1, p2, p3, p4}, {}, color);
    }
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color) {
        drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
    }
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color) {
        add("circle", {center},
            {radius, angle, static_cast<float>(segments), drawLineToCenter ? 1.0f : 0.0f, scaleX,
             scaleY},
            color);
    }
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color) {
        drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
    }
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         float scaleX, float scaleY, const Color4F& color) {
        add("solidCircle", {center}, {radius, angle, static_cast<float>(segments), scaleX, scaleY},
            color);
    }
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                        unsigned int segments, const Color4F& color) {
        add("quadBezier", {origin, control, destination}, {static_cast<float>(segments)}, color);
    }
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                         const Vec2& destination, unsigned int segments, const Color4F& color) {
        add("cubicBezier", {origin, control1, control2, destination},
            {static_cast<float>(segments)}, color);
    }
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
        add("segment", {from, to}, {radius}, color);
    }
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
        add("triangle", {p1, p2, p3}, {}, color);
    }
    // Shapes of a point buffer: the first count points are used.
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon,
                  const Color4F& color) {
        add("poly", {poli, poli + numberOfPoints}, {closePolygon ? 1.0f : 0.0f}, color);
    }
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color) {
        add("solidPoly", {poli, poli + numberOfPoints}, {}, color);
    }
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color) {
        add("points", {position, position + numberOfPoints}, {}, color);
    }
    // Values: the border width, then the border colour's r, g, b, a. A count below 1 draws nothing.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // Shapes through the points of an array: the control points with {tension, segments}. A null
    // or empty array draws nothing.
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments,
                            const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color) {
        drawCardinalSpline(points, 0.5f, segments, color);
    }
    void clear() { _primitives.clear(); }

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    // Queues the node's shapes with the renderer.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The drawing callbacks of the renderer: the triangles, the lines and the points (drawn as
    // small squares with the triangles), each counting the batches drawn.
    void onDraw(const Mat4& transform, uint32_t flags);
    void onDrawGLLine(const Mat4& transform, uint32_t flags);
    void onDrawGLPoint(const Mat4&, uint32_t) { ++_batches; }

    const std::vector<Primitive>& getPrimitives() const { return _primitives; }
    int getBatchCount() const { return _batches; }

private:
    const char* defaultGLProgramName() const override;
    DrawNode() = default;
    void add(const char* kind, std::vector<Vec2> points, std::vector<float> values,
             const Color4F& color) {
        _primitives.push_back({kind, std::move(points), std::move(values), color});
    }

    using Vertex = V2F_C4B_T2F;
    // The shapes as triangles and lines, in model space.
    void tessellate(std::vector<Vertex>* triangles, std::vector<Vertex>* lines) const;
    void drawVertices(const std::vector<Vertex>& vertices, unsigned int mode,
                      const Mat4& transform);

    std::vector<Primitive> _primitives;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int _batches = 0;
    CustomCommand _customCommand;
};

}  // namespace cocos2d
