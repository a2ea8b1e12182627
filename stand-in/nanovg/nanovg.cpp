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
};

const char kNvgVertex[] =
    "attribute vec2 a_position;\n"
    "uniform vec2 u_view;\n"
    "void main() {\n"
    "    gl_Position = vec4(2.0 * a_position.x / u_view.x - 1.0,\n"
    "                       1.0 - 2.0 * a_position.y / u_view.y, 0.0, 1.0);\n"
    "}\n";
const char kNvgFragment[] =
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = vec4(u_color.rgb * u_color.a, u_color.a); }\n";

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
    void draw(const std::vector<Point>& triangles, NVGcolor color);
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

// Draws the triangles in one colour, putting back the GL state it changes.
void NVGcontext::draw(const std::vector<Point>& vertices, NVGcolor color) {
    if (vertices.empty() || width <= 0 || height <= 0 || !ready()) return;
    GLint oldProgram = 0, oldBuffer = 0, enabled = 0, src = 0, dst = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldBuffer);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &src);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dst);
    const GLboolean blend = glIsEnabled(GL_BLEND);

    glUseProgram(program);
    glUniform2f(viewLocation, width, height);
    glUniform4f(colorLocation, unit(color.r), unit(color.g), unit(color.b), unit(color.a));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Point)),
                 vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Point), nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    triangles += static_cast<long>(vertices.size() / 3);

    glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
    if (!blend) glDisable(GL_BLEND);
    if (!enabled) glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldBuffer));
    glUseProgram(static_cast<GLuint>(oldProgram));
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
    std::vector<Point> triangles;
    for (const SubPath& sub : ctx->path) {
        for (std::size_t i = 1; i + 1 < sub.points.size(); ++i)
            triangles.insert(triangles.end(), {sub.points[0], sub.points[i], sub.points[i + 1]});
    }
    ctx->draw(triangles, ctx->fill);
}

void nvgStroke(NVGcontext* ctx) {
    ctx->record("nvgStroke", {});
    std::vector<Point> triangles;
    const float half = ctx->strokeWidth / 2;
    const auto segment = [&](Point a, Point b) {
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0) return;
        // Extended by half the width at both ends, so corners meet.
        const float ux = dx / length * half, uy = dy / length * half;
        const Point p1{a.x - ux - uy, a.y - uy + ux}, p2{a.x - ux + uy, a.y - uy - ux};
        const Point p3{b.x + ux + uy, b.y + uy - ux}, p4{b.x + ux - uy, b.y + uy + ux};
        triangles.insert(triangles.end(), {p1, p2, p3, p1, p3, p4});
    };
    for (const SubPath& sub : ctx->path) {
        for (std::size_t i = 1; i < sub.points.size(); ++i)
            segment(sub.points[i - 1], sub.points[i]);
        if (sub.closed && sub.points.size() > 2) segment(sub.points.back(), sub.points.front());
    }
    ctx->draw(triangles, ctx->stroke);
}

const std::vector<NVGrecord>& nvgStandinRecords(NVGcontext* ctx) { return ctx->records; }
void nvgStandinForgetRecords(NVGcontext* ctx) { ctx->records.clear(); }
long nvgStandinDrawnTriangles(NVGcontext* ctx) { return ctx->triangles; }
