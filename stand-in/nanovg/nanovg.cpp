#include "nanovg.h"

#include <GL/glew.h>
#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "nanovg_gl.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kCurveSegments = 16;
constexpr int kCircleSegments = 32;

struct Point {
    float x, y;
};

struct SubPath {
    std::vector<Point> points;
    bool closed = false;
    // A sub-path through a point that is no finite number has no shape: it draws nothing.
    bool drawable() const {
        return std::all_of(points.begin(), points.end(),
                           [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    }
};

// A vertex and the share of the colour it carries (1 inside a shape, falling to 0 across an
// antialiased edge).
struct Vertex {
    float x, y, coverage;
};

const char kNvgVertex[] =
    "attribute vec2 a_position;\n"
    "attribute float a_coverage;\n"
    "uniform vec2 u_view;\n"
    "varying float v_coverage;\n"
    "void main() {\n"
    "    v_coverage = a_coverage;\n"
    "    gl_Position = vec4(2.0 * a_position.x / u_view.x - 1.0,\n"
    "                       1.0 - 2.0 * a_position.y / u_view.y, 0.0, 1.0);\n"
    "}\n";
const char kNvgFragment[] =
    "uniform vec4 u_color;\n"
    "varying float v_coverage;\n"
    "void main() {\n"
    "    float a = u_color.a * clamp(v_coverage, 0.0, 1.0);\n"
    "    gl_FragColor = vec4(u_color.rgb * a, a);\n"
    "}\n";

float unit(float v) { return std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); }

}  // namespace

struct NVGcontext {
    int flags = 0;
    std::vector<NVGrecord> records;
    long triangles = 0;
    float width = 0, height = 0;
    NVGcolor fill{1, 1, 1, 1}, stroke{0, 0, 0, 1};
    float strokeWidth = 1;
    std::vector<SubPath> path;
    // GL objects, made on first draw in the context current then.
    EGLContext glContext = EGL_NO_CONTEXT;
    GLuint program = 0, buffer = 0;
    GLint viewLocation = -1, colorLocation = -1;

    void record(const char* call, std::initializer_list<float> args) {
        records.push_back({call, std::vector<float>(args)});
    }
    SubPath& current() {
        if (path.empty()) path.emplace_back();
        return path.back();
    }
    void lineTo(Point p) { current().points.push_back(p); }
    bool ready();
    // The path's sub-paths filled by the nonzero winding rule, with an antialiased fringe
    // outside the edges.
    void fillPath(NVGcolor color);
    // The path's stroke: every pixel its segments touch painted once, however often they
    // overlap (at joins, where the path crosses itself), so a translucent stroke is even.
    void strokePath(NVGcolor color);
    // How a shape's triangles mark the stencil: counting the winding (up for triangles facing
    // one way, down for the other) or marking every pixel they touch.
    enum class Rule { NonZero, Touched };
    // Paints the colour where the shape's triangles mark the stencil by the rule (and the fringe
    // outside them), over the bounds given; the stencil is left as it was.
    void coverByStencil(const std::vector<Vertex>& shape, const std::vector<Vertex>& fringe,
                        Rule rule, const Point& min, const Point& max, NVGcolor color);
    // Without a stencil buffer to count in: paints the colour once on every pixel whose centre
    // the shape's triangles mark by the rule, as spans of whole rows worked out here.
    void coverBySpans(const std::vector<Vertex>& shape, Rule rule, NVGcolor color);
    void release();
};

namespace {

GLuint nvg_compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Flattens a cubic Bezier from the path's last point.
void nvg_cubic(NVGcontext* ctx, Point p0, Point c1, Point c2, Point p3) {
    for (int i = 1; i <= kCurveSegments; ++i) {
        const float t = static_cast<float>(i) / kCurveSegments, u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        ctx->lineTo(
            {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
    }
}

Point nvg_last(NVGcontext* ctx) {
    SubPath& sub = ctx->current();
    return sub.points.empty() ? Point{0, 0} : sub.points.back();
}

void nvg_ellipse_path(NVGcontext* ctx, float cx, float cy, float rx, float ry) {
    SubPath sub;
    for (int i = 0; i < kCircleSegments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kCircleSegments;
        sub.points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    sub.closed = true;
    ctx->path.push_back(std::move(sub));
}

}  // namespace

bool NVGcontext::ready() {
    const EGLContext now = eglGetCurrentContext();
    if (now == EGL_NO_CONTEXT) return false;
    if (program && glContext == now) return true;
    program = 0;  // objects of another context are not ours to delete here
    glContext = now;
    const GLuint vs = nvg_compile(GL_VERTEX_SHADER, kNvgVertex);
    const GLuint fs = nvg_compile(GL_FRAGMENT_SHADER, kNvgFragment);
    if (!vs || !fs) return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_coverage");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    viewLocation = glGetUniformLocation(program, "u_view");
    colorLocation = glGetUniformLocation(program, "u_color");
    glGenBuffers(1, &buffer);
    return true;
}

namespace {

// The GL state a draw changes, read when it starts and put back when it ends.
class SavedState {
public:
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &_program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &_buffer);
        for (GLuint i = 0; i < 2; ++i)
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &_enabled[i]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &_src);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &_dst);
        _blend = glIsEnabled(GL_BLEND);
        _stencil = glIsEnabled(GL_STENCIL_TEST);
        _cull = glIsEnabled(GL_CULL_FACE);
        glGetIntegerv(GL_STENCIL_FUNC, &_stencilFunc);
        glGetIntegerv(GL_STENCIL_REF, &_stencilRef);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &_stencilMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &_stencilWrite);
        glGetIntegerv(GL_STENCIL_FAIL, &_ops[0]);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_ops[1]);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_ops[2]);
        glGetIntegerv(GL_STENCIL_BACK_FAIL, &_backOps[0]);
        glGetIntegerv(GL_STENCIL_BACK_PASS_DEPTH_FAIL, &_backOps[1]);
        glGetIntegerv(GL_STENCIL_BACK_PASS_DEPTH_PASS, &_backOps[2]);
        glGetBooleanv(GL_COLOR_WRITEMASK, _colorMask);
    }
    ~SavedState() {
        glColorMask(_colorMask[0], _colorMask[1], _colorMask[2], _colorMask[3]);
        glStencilOpSeparate(GL_FRONT, static_cast<GLenum>(_ops[0]), static_cast<GLenum>(_ops[1]),
                            static_cast<GLenum>(_ops[2]));
        glStencilOpSeparate(GL_BACK, static_cast<GLenum>(_backOps[0]),
                            static_cast<GLenum>(_backOps[1]), static_cast<GLenum>(_backOps[2]));
        glStencilFunc(static_cast<GLenum>(_stencilFunc), _stencilRef,
                      static_cast<GLuint>(_stencilMask));
        glStencilMask(static_cast<GLuint>(_stencilWrite));
        if (_stencil)
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
        if (_cull) glEnable(GL_CULL_FACE);
        glBlendFunc(static_cast<GLenum>(_src), static_cast<GLenum>(_dst));
        if (!_blend) glDisable(GL_BLEND);
        for (GLuint i = 0; i < 2; ++i)
            if (!_enabled[i]) glDisableVertexAttribArray(i);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(_buffer));
        glUseProgram(static_cast<GLuint>(_program));
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    // The stencil test in force when the draw started: a clip around it (as a clipping node
    // sets) passes where (stencil & valueMask) == (ref & valueMask).
    bool clipsByEqualStencil() const { return _stencil && _stencilFunc == GL_EQUAL; }
    GLuint stencilRef() const { return static_cast<GLuint>(_stencilRef); }
    GLuint stencilValueMask() const { return static_cast<GLuint>(_stencilMask); }
    // The stencil bits a draw sets where it passes (as a clipping node's stencil is drawn):
    // those its write mask lets through when it replaces them by its reference; else none.
    GLuint stencilBitsSet() const {
        return _stencil && _ops[2] == GL_REPLACE
                   ? static_cast<GLuint>(_stencilWrite) & static_cast<GLuint>(_stencilRef)
                   : 0;
    }
    // The colour writes in force when the draw started.
    void maskColor() const {
        glColorMask(_colorMask[0], _colorMask[1], _colorMask[2], _colorMask[3]);
    }

private:
    GLint _program = 0, _buffer = 0, _enabled[2] = {0, 0}, _src = 0, _dst = 0;
    GLboolean _blend = GL_FALSE, _stencil = GL_FALSE, _cull = GL_FALSE;
    GLint _stencilFunc = 0, _stencilRef = 0, _stencilMask = 0, _stencilWrite = 0;
    GLint _ops[3] = {0, 0, 0}, _backOps[3] = {0, 0, 0};
    GLboolean _colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};

// Uploads the vertices and draws them as triangles with the program already in use.
void drawTriangles(GLuint buffer, const std::vector<Vertex>& vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

}  // namespace

void NVGcontext::fillPath(NVGcolor color) {
    if (width <= 0 || height <= 0) return;
    std::vector<Vertex> fans, fringe;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    GLint viewport[4] = {0, 0, 0, 0};
    if (ready()) glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return;
    // Half a pixel, in path units: the reach of an edge's antialiasing outside it.
    const float halfX = 0.5f * width / static_cast<float>(viewport[2]);
    const float halfY = 0.5f * height / static_cast<float>(viewport[3]);
    for (const SubPath& sub : path) {
        const std::vector<Point>& p = sub.points;
        if (p.size() < 3 || !sub.drawable()) continue;
        for (std::size_t i = 1; i + 1 < p.size(); ++i)
            fans.insert(fans.end(),
                        {{p[0].x, p[0].y, 1}, {p[i].x, p[i].y, 1}, {p[i + 1].x, p[i + 1].y, 1}});
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Point a = p[i], b = p[(i + 1) % p.size()];
            if (!any) minX = maxX = a.x, minY = maxY = a.y, any = true;
            minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
            const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
            if (!(length > 0)) continue;
            // Both sides of the edge: the stencil keeps the half outside the shape, where the
            // coverage falls from a half at the edge to nothing half a pixel out.
            const float nx = -dy / length * halfX, ny = dx / length * halfY;
            for (const float side : {1.0f, -1.0f}) {
                const Vertex a0{a.x, a.y, 0.5f}, b0{b.x, b.y, 0.5f};
                const Vertex a1{a.x + side * nx, a.y + side * ny, 0},
                    b1{b.x + side * nx, b.y + side * ny, 0};
                fringe.insert(fringe.end(), {a0, b0, b1, a0, b1, a1});
            }
        }
    }
    if (fans.empty()) return;
    // The cover: the bounds widened by the fringe.
    coverByStencil(fans, fringe, Rule::NonZero, {minX - halfX, minY - halfY},
                   {maxX + halfX, maxY + halfY}, color);
}

void NVGcontext::strokePath(NVGcolor color) {
    if (width <= 0 || height <= 0) return;
    std::vector<Vertex> quads;
    Point min{0, 0}, max{0, 0};
    const float half = strokeWidth / 2;
    const auto segment = [&](Point a, Point b) {
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0)) return;
        // Extended by half the width at both ends, so corners meet.
        const float ux = dx / length * half, uy = dy / length * half;
        const Vertex p1{a.x - ux - uy, a.y - uy + ux, 1}, p2{a.x - ux + uy, a.y - uy - ux, 1};
        const Vertex p3{b.x + ux + uy, b.y + uy - ux, 1}, p4{b.x + ux - uy, b.y + uy + ux, 1};
        if (quads.empty()) min = max = {p1.x, p1.y};
        for (const Vertex& v : {p1, p2, p3, p4}) {
            min = {std::min(min.x, v.x), std::min(min.y, v.y)};
            max = {std::max(max.x, v.x), std::max(max.y, v.y)};
        }
        quads.insert(quads.end(), {p1, p2, p3, p1, p3, p4});
    };
    if (!std::isfinite(half)) return;
    for (const SubPath& sub : path) {
        if (!sub.drawable()) continue;
        for (std::size_t i = 1; i < sub.points.size(); ++i)
            segment(sub.points[i - 1], sub.points[i]);
        if (sub.closed && sub.points.size() > 2) segment(sub.points.back(), sub.points.front());
    }
    if (quads.empty() || !ready()) return;
    coverByStencil(quads, {}, Rule::Touched, min, max, color);
}

void NVGcontext::coverByStencil(const std::vector<Vertex>& shape, const std::vector<Vertex>& fringe,
                                Rule rule, const Point& min, const Point& max, NVGcolor color) {
    const std::vector<Vertex> cover = {{min.x, min.y, 1}, {max.x, min.y, 1}, {max.x, max.y, 1},
                                       {min.x, min.y, 1}, {max.x, max.y, 1}, {min.x, max.y, 1}};
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    if (bits <= 0) {
        // A target without a stencil buffer (a render texture made without one) has nothing to
        // count in: the cover would paint the whole bounds.
        coverBySpans(shape, rule, color);
        return;
    }
    const SavedState saved;
    // Inside a clip the fill keeps to it and leaves the clip's stencil bits as they were: under
    // the cover, the top stencil bit marks the pixels inside the clip and the bits below it
    // count (their clip bits are known there: the clip's value), then the clip's value is put
    // back and the mark cleared. Where the fill draws a clip's stencil (its stencil bit set
    // where it passes), the bit below the mark keeps that bit under the cover while the count
    // runs, and takes it where the fill covers. Outside any clip the whole stencil counts.
    const GLuint all = bits > 0 && bits < 32 ? (1u << bits) - 1 : 0xffu;
    const GLuint top = bits > 2 && bits < 32 ? 1u << (bits - 1) : 0;
    const GLuint clipMask = saved.stencilValueMask() & all;
    const GLuint clipValue = saved.stencilRef() & clipMask;
    const bool clipped = saved.clipsByEqualStencil() && top && !(clipMask & (top | top >> 1));
    const GLuint mark = clipped ? top : 0;
    const GLuint sets = clipped ? saved.stencilBitsSet() & all & ~(clipMask | top | top >> 1) : 0;
    const GLuint kept = sets ? top >> 1 : 0, count = all & ~(mark | kept);
    glUseProgram(program);
    glUniform2f(viewLocation, width, height);
    glUniform4f(colorLocation, unit(color.r), unit(color.g), unit(color.b), unit(color.a));
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (clipped) {
        // 0. Under the cover: the mark set inside the clip (cleared outside it), the bits the
        // draw sets kept below it, the count 0.
        glStencilMask(mark);
        glStencilOp(GL_ZERO, GL_REPLACE, GL_REPLACE);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(clipValue | mark), clipMask);
        drawTriangles(buffer, cover);
        if (sets) {
            glStencilMask(kept);
            glStencilFunc(GL_EQUAL, static_cast<GLint>(mark | sets | kept), mark | sets);
            drawTriangles(buffer, cover);
        }
        glStencilMask(count);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(mark), mark);
        glStencilOp(GL_KEEP, GL_ZERO, GL_ZERO);
        drawTriangles(buffer, cover);
    } else {
        // 0. Under the cover the count starts at 0: bits an earlier draw left set (a clipping
        // node leaves its layer's bit where its stencil was) are no winding.
        glStencilMask(count);
        glStencilFunc(GL_ALWAYS, 0, 0);
        glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
        drawTriangles(buffer, cover);
    }
    // 1. The winding number of every pixel (up for triangles facing one way, down for the
    // other), or a count of 1 wherever a triangle touches.
    glStencilMask(count);
    if (rule == Rule::NonZero) {
        glStencilFunc(clipped ? GL_EQUAL : GL_ALWAYS, static_cast<GLint>(mark), mark);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    } else {
        glStencilFunc(clipped ? GL_EQUAL : GL_ALWAYS, static_cast<GLint>(mark | 1u), mark);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    drawTriangles(buffer, shape);
    saved.maskColor();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // 2. The antialiased fringe, outside the shape only (and inside the clip).
    glStencilFunc(GL_EQUAL, static_cast<GLint>(mark), mark | count);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (!fringe.empty()) drawTriangles(buffer, fringe);
    // 3. The cover where the winding number is not zero (and inside the clip: the stencil is
    // above the bare mark), clearing the count as it goes (and keeping that it covers).
    glStencilMask(count | kept);
    glStencilFunc(GL_LESS, static_cast<GLint>(mark | kept), mark | count);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    drawTriangles(buffer, cover);
    long drawn = static_cast<long>(shape.size() + fringe.size() + (clipped ? 1 : 2) * cover.size());
    if (clipped) {
        // 4. The clip's value back where the mark is, the bits the draw sets where they were
        // kept, then the mark and the kept bit cleared.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilMask(count);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(mark | clipValue), mark);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        drawTriangles(buffer, cover);
        if (sets) {
            glStencilMask(sets);
            glStencilFunc(GL_EQUAL, static_cast<GLint>(mark | kept | sets), mark | kept);
            drawTriangles(buffer, cover);
            drawn += static_cast<long>(2 * cover.size());
        }
        glStencilMask(mark | kept);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(mark), mark);
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
        drawTriangles(buffer, cover);
        drawn += static_cast<long>(4 * cover.size());
    }
    triangles += drawn / 3;
}

void NVGcontext::coverBySpans(const std::vector<Vertex>& shape, Rule rule, NVGcolor color) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int rows = viewport[3];
    if (rows <= 0 || viewport[2] <= 0) return;
    // Path y of a point a fraction f of the viewport's height up from its bottom.
    const auto pathY = [&](double f) { return static_cast<float>(height * (1 - f)); };
    float minY = 0, maxY = 0;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        minY = i ? std::min(minY, shape[i].y) : shape[i].y;
        maxY = i ? std::max(maxY, shape[i].y) : shape[i].y;
    }
    // Rows from the bottom whose centres may lie in the shape's bounds.
    const double lowest = std::floor((1 - maxY / height) * rows - 0.5);
    const double highest = std::ceil((1 - minY / height) * rows - 0.5);
    const int first = static_cast<int>(std::max(0.0, lowest));
    const int last = static_cast<int>(std::min(static_cast<double>(rows - 1), highest));
    std::vector<Vertex> spans;
    // Where a triangle's run across a row starts or ends, and its step of the count there.
    std::vector<std::pair<float, int>> events;
    for (int row = first; row <= last; ++row) {
        const float y = pathY((row + 0.5) / rows);
        events.clear();
        for (std::size_t t = 0; t + 2 < shape.size(); t += 3) {
            const Vertex* v = &shape[t];
            const float area =
                (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
            if (!(area != 0) || !std::isfinite(area)) continue;
            float xs[2];
            int crossings = 0;
            for (int e = 0; e < 3 && crossings < 2; ++e) {
                const Vertex &a = v[e], &b = v[(e + 1) % 3];
                if ((a.y <= y) == (b.y <= y)) continue;
                xs[crossings++] = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            }
            if (crossings < 2) continue;
            // Triangles facing one way count up, the other way down (the nonzero rule); any
            // triangle marks what it touches (the stroke's rule).
            const int step = rule == Rule::Touched || area > 0 ? 1 : -1;
            events.push_back({std::min(xs[0], xs[1]), step});
            events.push_back({std::max(xs[0], xs[1]), -step});
        }
        std::sort(events.begin(), events.end(),
                  [](const auto& p, const auto& q) { return p.first < q.first; });
        const float top = pathY(static_cast<double>(row + 1) / rows);
        const float bottom = pathY(static_cast<double>(row) / rows);
        int count = 0;
        float from = 0;
        for (const auto& [x, step] : events) {
            const int before = count;
            count += step;
            if (before == 0 && count != 0) from = x;
            if (before != 0 && count == 0 && x > from)
                spans.insert(spans.end(), {{from, top, 1},
                                           {x, top, 1},
                                           {x, bottom, 1},
                                           {from, top, 1},
                                           {x, bottom, 1},
                                           {from, bottom, 1}});
        }
    }
    if (spans.empty()) return;
    const SavedState saved;
    glUseProgram(program);
    glUniform2f(viewLocation, width, height);
    glUniform4f(colorLocation, unit(color.r), unit(color.g), unit(color.b), unit(color.a));
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawTriangles(buffer, spans);
    triangles += static_cast<long>(spans.size() / 3);
}

void NVGcontext::release() {
    if (program && glContext == eglGetCurrentContext()) {
        glDeleteProgram(program);
        glDeleteBuffers(1, &buffer);
    }
    program = buffer = 0;
}

NVGcontext* nvgCreateGL2(int flags) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) return nullptr;
    auto* ctx = new NVGcontext();
    ctx->flags = flags;
    ctx->record("nvgCreateGL2", {static_cast<float>(flags)});
    return ctx;
}

void nvgDeleteGL2(NVGcontext* ctx) {
    if (!ctx) return;
    ctx->release();
    delete ctx;
}

NVGcolor nvgRGBAf(float r, float g, float b, float a) { return {r, g, b, a}; }

void nvgBeginFrame(NVGcontext* ctx, float w, float h, float ratio) {
    ctx->records.clear();  // a context draws every frame: it keeps only the frame being made
    ctx->record("nvgBeginFrame", {w, h, ratio});
    ctx->width = w;
    ctx->height = h;
    ctx->fill = {1, 1, 1, 1};
    ctx->stroke = {0, 0, 0, 1};
    ctx->strokeWidth = 1;
    ctx->path.clear();
}

void nvgCancelFrame(NVGcontext* ctx) {
    ctx->record("nvgCancelFrame", {});
    ctx->path.clear();
}

void nvgEndFrame(NVGcontext* ctx) {
    ctx->record("nvgEndFrame", {});
    ctx->path.clear();
}

void nvgStrokeColor(NVGcontext* ctx, NVGcolor c) {
    ctx->record("nvgStrokeColor", {c.r, c.g, c.b, c.a});
    ctx->stroke = c;
}

void nvgFillColor(NVGcontext* ctx, NVGcolor c) {
    ctx->record("nvgFillColor", {c.r, c.g, c.b, c.a});
    ctx->fill = c;
}

void nvgStrokeWidth(NVGcontext* ctx, float size) {
    ctx->record("nvgStrokeWidth", {size});
    ctx->strokeWidth = size;
}

void nvgBeginPath(NVGcontext* ctx) {
    ctx->record("nvgBeginPath", {});
    ctx->path.clear();
}

void nvgMoveTo(NVGcontext* ctx, float x, float y) {
    ctx->record("nvgMoveTo", {x, y});
    ctx->path.emplace_back();
    ctx->lineTo({x, y});
}

void nvgLineTo(NVGcontext* ctx, float x, float y) {
    ctx->record("nvgLineTo", {x, y});
    ctx->lineTo({x, y});
}

void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y) {
    ctx->record("nvgBezierTo", {c1x, c1y, c2x, c2y, x, y});
    nvg_cubic(ctx, nvg_last(ctx), {c1x, c1y}, {c2x, c2y}, {x, y});
}

void nvgQuadTo(NVGcontext* ctx, float cx, float cy, float x, float y) {
    ctx->record("nvgQuadTo", {cx, cy, x, y});
    const Point p0 = nvg_last(ctx);
    // The same curve as a cubic with controls two thirds of the way to the control point.
    nvg_cubic(ctx, p0, {p0.x + 2.0f / 3.0f * (cx - p0.x), p0.y + 2.0f / 3.0f * (cy - p0.y)},
              {x + 2.0f / 3.0f * (cx - x), y + 2.0f / 3.0f * (cy - y)}, {x, y});
}

void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir) {
    ctx->record("nvgArc", {cx, cy, r, a0, a1, static_cast<float>(dir)});
    float da = a1 - a0;
    if (dir == NVG_CW) {
        if (std::fabs(da) >= 2 * kPi) da = 2 * kPi;
        while (da < 0) da += 2 * kPi;
    } else {
        if (std::fabs(da) >= 2 * kPi) da = -2 * kPi;
        while (da > 0) da -= 2 * kPi;
    }
    const bool start = ctx->path.empty() || ctx->path.back().points.empty();
    for (int i = 0; i <= kCircleSegments; ++i) {
        const float a = a0 + da * static_cast<float>(i) / kCircleSegments;
        const Point p{cx + r * std::cos(a), cy + r * std::sin(a)};
        if (i == 0 && start) ctx->path.emplace_back();
        ctx->lineTo(p);
    }
}

void nvgRect(NVGcontext* ctx, float x, float y, float w, float h) {
    ctx->record("nvgRect", {x, y, w, h});
    SubPath sub;
    sub.points = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    sub.closed = true;
    ctx->path.push_back(std::move(sub));
}

void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry) {
    ctx->record("nvgEllipse", {cx, cy, rx, ry});
    nvg_ellipse_path(ctx, cx, cy, rx, ry);
}

void nvgCircle(NVGcontext* ctx, float cx, float cy, float r) {
    ctx->record("nvgCircle", {cx, cy, r});
    nvg_ellipse_path(ctx, cx, cy, r, r);
}

void nvgClosePath(NVGcontext* ctx) {
    ctx->record("nvgClosePath", {});
    if (!ctx->path.empty()) ctx->path.back().closed = true;
}

void nvgFill(NVGcontext* ctx) {
    ctx->record("nvgFill", {});
    ctx->fillPath(ctx->fill);
}

void nvgStroke(NVGcontext* ctx) {
    ctx->record("nvgStroke", {});
    ctx->strokePath(ctx->stroke);
}

const std::vector<NVGrecord>& nvgStandinRecords(NVGcontext* ctx) { return ctx->records; }
void nvgStandinForgetRecords(NVGcontext* ctx) { ctx->records.clear(); }
long nvgStandinDrawnTriangles(NVGcontext* ctx) { return ctx->triangles; }
