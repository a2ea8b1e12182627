/*
 * Records each draw call as a named primitive and turns the whole list into vertices only when the
 * renderer runs the node's custom command. tessellate walks the primitives in recording order. It
 * sends filled shapes (squares, fans, segment bands, polygon borders) to a triangle list and
 * outlines to a list of line pairs. onDraw and onDrawGLLine each tessellate and submit one of the
 * two lists through drawVertices, which counts batches. draw queues the command only while there
 * are primitives, a renderer and a current headless GL context. Within one node, the triangles are
 * therefore drawn before the lines.
 */
#include "2d/DrawNode.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/ActionCatmullRom.h"
#include "base/Director.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

// A failed init deletes the node and gives null; success hands back an autoreleased node.
DrawNode* DrawNode::create() {
    auto* node = new (std::nothrow) DrawNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The corners go origin, (destination.x, origin.y), destination, (origin.x, destination.y), so
    // the closed outline returns to the origin: (0,0) and (4,2) give (0,0), (4,0), (4,2), (0,2).
    add("rect", {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
        {}, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The corner order is the same as drawRect's, so the fan from the origin splits the rectangle
    // along its diagonal into two triangles.
    add("solidRect",
        {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, {},
        color);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
    // count is signed, so a negative count is refused here, just like a null buffer.
    if (!verts || count < 1) return;
    add("polygon", {verts, verts + count},
        {borderWidth, borderColor.r, borderColor.g, borderColor.b, borderColor.a}, fillColor);
}

void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments,
                                  const Color4F& color) {
    // The control points are copied into the primitive now, so later changes to the array do not
    // alter what was recorded.
    if (!config || config->count() == 0) return;
    std::vector<Vec2> points;
    for (ssize_t i = 0; i < config->count(); ++i)
        points.push_back(config->getControlPointAtIndex(i));
    add("cardinalSpline", std::move(points), {tension, static_cast<float>(segments)}, color);
}

}  // namespace cocos2d

namespace cocos2d {

namespace {

// Clamps a 0..1 channel to a byte with rounding. 0.5 gives 0.5·255+0.5 = 128 after truncation;
// anything at or below 0 gives 0, and anything at or above 1 gives 255.
Color4B bytes(const Color4F& c) {
    auto b = [](float v) {
        return static_cast<GLubyte>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    return Color4B(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Keeps a script's segment count from asking for unbounded vertices.
unsigned int bounded(float segments) {
    // Fractions truncate: 2.7 gives 2, while 0 or a negative gives 1, and 10000 gives 4096.
    return segments < 1 ? 1 : segments > 4096 ? 4096 : static_cast<unsigned int>(segments);
}

// Returns n points around c, starting at angle and not repeating the first; sx and sy stretch the
// offsets. With radius 10, angle 0, n 4 and scales 1, it gives about (10,0), (0,10), (-10,0),
// (0,-10) from c. n must be at least 1, which bounded assures.
std::vector<Vec2> ellipse(const Vec2& c, float r, float angle, unsigned int n, float sx, float sy) {
    std::vector<Vec2> points;
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(n);
    for (unsigned int i = 0; i < n; ++i) {
        const float a = step * static_cast<float>(i) + angle;
        points.emplace_back(c.x + r * std::cos(a) * sx, c.y + r * std::sin(a) * sy);
    }
    return points;
}

// Samples segments+1 evenly spaced t values from 0 to 1 inclusive, so both ends of the curve are
// evaluated exactly: segments 2 samples t = 0, 0.5 and 1.
template <class At>
std::vector<Vec2> curve(unsigned int segments, At at) {
    std::vector<Vec2> points;
    for (unsigned int i = 0; i <= segments; ++i)
        points.push_back(at(static_cast<float>(i) / static_cast<float>(segments)));
    return points;
}

}  // namespace

// Rebuilds every vertex from the primitive list on each call and appends to both outputs.
// Triangles go three vertices each and lines two each, as GL_TRIANGLES and GL_LINES read them.
void DrawNode::tessellate(std::vector<Vertex>* tris, std::vector<Vertex>* lines) const {
    // Appends one triangle in one colour; texture coordinates left out default to (0,0).
    auto tri = [&](const Vec2& a, const Vec2& b, const Vec2& c, Color4B col, Vec2 ta = {},
                   Vec2 tb = {}, Vec2 tc = {}) {
        tris->push_back({a, col, {ta.x, ta.y}});
        tris->push_back({b, col, {tb.x, tb.y}});
        tris->push_back({c, col, {tc.x, tc.y}});
    };
    auto fan = [&](const std::vector<Vec2>& p, Color4B col) {
        // Fans from the first point: n points give n−2 triangles, and fewer than three give none.
        for (size_t i = 1; i + 1 < p.size(); ++i) tri(p[0], p[i], p[i + 1], col);
    };
    // An axis-aligned square with the given half side. When round, its texture coordinates run
    // from -1 to 1 corner to corner; otherwise they are all 0.
    auto square = [&](const Vec2& c, float half, Color4B col, bool round) {
        const Vec2 a(c.x - half, c.y - half), b(c.x + half, c.y - half), d(c.x - half, c.y + half),
            e(c.x + half, c.y + half);
        const float t = round ? 1.0f : 0.0f;
        tri(a, b, e, col, {-t, -t}, {t, -t}, {t, t});
        tri(a, e, d, col, {-t, -t}, {t, t}, {-t, t});
    };
    // A band of the radius each side of the segment with half-disc caps beyond its ends, each
    // pixel covered once (a translucent segment is even); a point when the ends meet.
    auto segment = [&](const Vec2& from, const Vec2& to, float radius, Color4B col) {
        const Vec2 along(to.x - from.x, to.y - from.y);
        const float length = std::sqrt(along.x * along.x + along.y * along.y);
        // Written as !(length > 0) so that a NaN length, like a zero one, falls back to a round
        // dot of the radius.
        if (!(length > 0)) {
            square(from, radius, col, true);
            return;
        }
        // n is the unit normal and t the unit direction, both scaled to the radius. From (0,0) to
        // (10,0) with radius 2: length 10, n = (0,2), t = (2,0). The band spans (0,±2) to (10,±2),
        // and the caps reach x = -2 and x = 12.
        const Vec2 n(-along.y / length * radius, along.x / length * radius);
        const Vec2 t(along.x / length * radius, along.y / length * radius);
        const Vec2 a(from.x + n.x, from.y + n.y), b(from.x - n.x, from.y - n.y),
            c(to.x + n.x, to.y + n.y), d(to.x - n.x, to.y - n.y);
        // Texture x is 1 on the a/c side and -1 on the b/d side, with y 0 along the whole band.
        tri(a, b, c, col, {1, 0}, {-1, 0}, {1, 0});
        tri(c, b, d, col, {1, 0}, {-1, 0}, {-1, 0});
        // The caps: texture (across, outward), inside the unit circle on the half-disc.
        const Vec2 a2(a.x - t.x, a.y - t.y), b2(b.x - t.x, b.y - t.y);
        tri(a, b, b2, col, {1, 0}, {-1, 0}, {-1, 1});
        tri(a, b2, a2, col, {1, 0}, {-1, 1}, {1, 1});
        const Vec2 c2(c.x + t.x, c.y + t.y), d2(d.x + t.x, d.y + t.y);
        tri(c, d, d2, col, {1, 0}, {-1, 0}, {-1, 1});
        tri(c, d2, c2, col, {1, 0}, {-1, 1}, {1, 1});
    };
    // A polygon's border: a band of the width each side of its outline, mitred at the corners,
    // each pixel covered once.
    auto border = [&](const std::vector<Vec2>& p, float width, Color4B col) {
        const size_t n = p.size();
        // One or two points make a single rounded segment from the first point to the last.
        if (n < 3) {
            if (!p.empty()) segment(p[0], p.back(), width, col);
            return;
        }
        std::vector<Vec2> normal(n), offset(n);
        for (size_t i = 0; i < n; ++i) {
            const Vec2& a = p[i];
            const Vec2& b = p[(i + 1) % n];
            const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
            // The unit left-hand normal of edge i → i+1; a repeated point gives a zero normal.
            normal[i] = length > 0 ? Vec2(-dy / length, dx / length) : Vec2(0, 0);
        }
        for (size_t i = 0; i < n; ++i) {
            // Along the corner's bisector, as far as keeps the width from both edges.
            const Vec2 a = normal[(i + n - 1) % n], b = normal[i];
            // meet is 1 plus the cosine between the two normals. Dividing their sum by it gives an
            // offset whose dot product with each unit normal is 1, so p ± offset·width lies width
            // away from both edges. A square corner with normals (1,0) and (0,1) has meet 1 and
            // offset (1,1). Nearly reversing edges, with meet at most 1e-3, take the edge's own
            // normal instead of a mitre that grows without bound.
            const float meet = 1 + a.x * b.x + a.y * b.y;
            offset[i] = meet > 1e-3f ? Vec2((a.x + b.x) / meet, (a.y + b.y) / meet) : b;
        }
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            // Edge i becomes the quad between the offset points of its two corners, split into two
            // triangles; neighbouring quads share those corner points.
            const Vec2 innerI(p[i].x - offset[i].x * width, p[i].y - offset[i].y * width);
            const Vec2 outerI(p[i].x + offset[i].x * width, p[i].y + offset[i].y * width);
            const Vec2 innerJ(p[j].x - offset[j].x * width, p[j].y - offset[j].y * width);
            const Vec2 outerJ(p[j].x + offset[j].x * width, p[j].y + offset[j].y * width);
            tri(innerI, outerI, outerJ, col);
            tri(innerI, outerJ, innerJ, col);
        }
    };
    auto polyline = [&](const std::vector<Vec2>& p, bool closed, Color4B col) {
        // Each consecutive pair becomes one GL_LINES pair, so inner points are repeated. Closing
        // adds a last-to-first pair only for three or more points, so a two-point line is not
        // drawn twice.
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            lines->push_back({p[i], col, {}});
            lines->push_back({p[i + 1], col, {}});
        }
        if (closed && p.size() > 2) {
            lines->push_back({p.back(), col, {}});
            lines->push_back({p[0], col, {}});
        }
    };

    // Primitives are tessellated in recording order; a kind not listed below adds nothing.
    for (const Primitive& p : _primitives) {
        const Color4B col = bytes(p.color);
        const auto& v = p.values;
        // Reads a value by index, with a fallback for values the primitive does not have.
        auto value = [&](size_t i, float fallback) { return i < v.size() ? v[i] : fallback; };
        const std::string& k = p.kind;
        if (k == "dot") {
            // A dot's radius is the square's half side, so radius 3 makes a 6-wide round dot. A
            // point's size is the full side, halved here, and defaults to 1.
            square(p.points[0], value(0, 0), col, true);
        } else if (k == "point") {
            square(p.points[0], value(0, 1) / 2, col, false);
        } else if (k == "points") {
            // Each point becomes a square 1 unit wide.
            for (const Vec2& at : p.points) square(at, 0.5f, col, false);
        } else if (k == "line") {
            polyline(p.points, false, col);
        } else if (k == "rect") {
            polyline(p.points, true, col);
        } else if (k == "poly") {
            polyline(p.points, value(0, 0) != 0, col);
        } else if (k == "solidRect" || k == "solidPoly" || k == "triangle") {
            fan(p.points, col);
        } else if (k == "circle") {
            // A circle's values are radius, angle, segments, the line-to-centre flag, scaleX and
            // scaleY (indices 0 to 5). A solid circle has no flag, so its scales sit at indices 3
            // and 4.
            auto ring = ellipse(p.points[0], value(0, 0), value(1, 0), bounded(value(2, 1)),
                                value(4, 1), value(5, 1));
            polyline(ring, true, col);
            // The radius line runs from the first ring point, at the start angle, to the centre.
            if (value(3, 0) != 0) polyline({ring[0], p.points[0]}, false, col);
        } else if (k == "solidCircle") {
            fan(ellipse(p.points[0], value(0, 0), value(1, 0), bounded(value(2, 1)), value(3, 1),
                        value(4, 1)),
                col);
        } else if (k == "quadBezier") {
            const Vec2 a = p.points[0], c = p.points[1], b = p.points[2];
            // The Bernstein form of the quadratic. A segment count of 0 is bounded to 1 and draws
            // the straight chord from origin to destination.
            polyline(curve(bounded(value(0, 1)),
                           [&](float t) {
                               const float u = 1 - t;
                               return Vec2(u * u * a.x + 2 * u * t * c.x + t * t * b.x,
                                           u * u * a.y + 2 * u * t * c.y + t * t * b.y);
                           }),
                     false, col);
        } else if (k == "cubicBezier") {
            const Vec2 a = p.points[0], c1 = p.points[1], c2 = p.points[2], b = p.points[3];
            polyline(curve(bounded(value(0, 1)),
                           [&](float t) {
                               const float u = 1 - t;
                               return Vec2(u * u * u * a.x + 3 * u * u * t * c1.x +
                                               3 * u * t * t * c2.x + t * t * t * b.x,
                                           u * u * u * a.y + 3 * u * u * t * c1.y +
                                               3 * u * t * t * c2.y + t * t * t * b.y);
                           }),
                     false, col);
        } else if (k == "segment") {
            segment(p.points[0], p.points[1], value(0, 0), col);
        } else if (k == "polygon") {
            fan(p.points, col);
            const float width = value(0, 0);
            const Color4B borderColor =
                bytes(Color4F(value(1, 0), value(2, 0), value(3, 0), value(4, 0)));
            // The border is skipped when its width is not positive or its alpha rounds to a zero
            // byte, as alpha 0.001 does.
            if (width > 0 && borderColor.a > 0) border(p.points, width, borderColor);
        } else if (k == "cardinalSpline") {
            const auto& cp = p.points;
            // Indices before the first or past the last control point clamp to the ends, which
            // gives the end stretches their missing neighbours.
            const auto at = [&](ssize_t i) {
                return cp[static_cast<size_t>(
                    std::clamp<ssize_t>(i, 0, static_cast<ssize_t>(cp.size()) - 1))];
            };
            // There is one stretch per pair of neighbouring control points; a single point still
            // counts as one stretch, with all its neighbours clamped to it.
            const ssize_t stretches = cp.size() > 1 ? static_cast<ssize_t>(cp.size()) - 1 : 1;
            const float tension = value(0, 0.5f);
            polyline(curve(bounded(value(1, 1)),
                           [&](float t) {
                               // t is spread over the stretches. With 3 points (2 stretches), t
                               // 0.75 gives stretch 1 at local 0.5. t 1 would give stretch 2, so
                               // it is pulled back to stretch 1 with local 1.
                               ssize_t i = static_cast<ssize_t>(t * static_cast<float>(stretches));
                               if (i >= stretches) i = stretches - 1;
                               const float local =
                                   t * static_cast<float>(stretches) - static_cast<float>(i);
                               return ccCardinalSplineAt(at(i - 1), at(i), at(i + 1), at(i + 2),
                                                         tension, local);
                           }),
                     false, col);
        }
    }
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Node::draw runs first, whatever follows.
    Node::draw(renderer, transform, flags);
    if (!renderer || _primitives.empty() || !HeadlessGLContext::isAnyCurrent()) return;
    _customCommand.init(_globalZOrder);
    // The renderer runs this after draw returns, so the transform and flags are captured by value;
    // the triangles are drawn before the lines.
    _customCommand.func = [this, transform, flags] {
        onDraw(transform, flags);
        onDrawGLLine(transform, flags);
    };
    renderer->addCommand(&_customCommand, this);
}

void DrawNode::onDraw(const Mat4& transform, uint32_t) {
    std::vector<Vertex> tris, lines;
    tessellate(&tris, &lines);
    // Tessellates afresh and submits only the triangles; an empty triangle list submits no batch
    // and counts none.
    if (!tris.empty()) drawVertices(tris, GL_TRIANGLES, transform);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t) {
    std::vector<Vertex> tris, lines;
    tessellate(&tris, &lines);
    if (lines.empty()) return;
    // Outlines are two pixels wide; the width GL had is given back.
    GLfloat width = 1;
    // width stays 1 if the query writes nothing. The width GL had is restored after the draw.
    glGetFloatv(GL_LINE_WIDTH, &width);
    glLineWidth(kLineWidth);
    drawVertices(lines, GL_LINES, transform);
    glLineWidth(width);
}

const char* DrawNode::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
}

void DrawNode::drawVertices(const std::vector<Vertex>& vertices, unsigned int mode,
                            const Mat4& transform) {
    GLProgramState* state = getGLProgramState();
    // Without a program state and its program, nothing is drawn and no batch is counted.
    if (!state || !state->getGLProgram()) return;
    ++_batches;
    // The vertices go through the director's renderer with the node's blend function, not through
    // the renderer passed to draw.
    Director::getInstance()->getRenderer()->drawVertices(0, state, _blendFunc, vertices.data(),
                                                         vertices.size(), mode, transform);
}

}  // namespace cocos2d
