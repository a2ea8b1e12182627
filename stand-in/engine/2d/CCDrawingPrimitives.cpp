/*
 * Draws debug figures such as points, lines, rectangles, polygons, circles and curves, one call at
 * a time. Each public function turns its figure into a vertex list and passes it to draw, which
 * uploads the list to a stream buffer and renders it with a small shader in one flat colour, under
 * the current projection times model-view matrix. The program and buffer are made lazily for the
 * current GL context and shared by every call. The colour and point size set here apply to every
 * later figure, except where a colour is passed in. Curves are sampled into segments + 1 points.
 */
#include "2d/CCDrawingPrimitives.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "2d/ActionCatmullRom.h"
#include "base/Director.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {
namespace DrawPrimitives {

namespace {

// More vertices than this in one figure are refused (a script's segment count is no promise).
constexpr unsigned int kMaxVertices = 1u << 20;

// Used by every figure drawn without a colour of its own; white until it is set.
Color4F g_color(1.0f, 1.0f, 1.0f, 1.0f);
float g_pointSize = 1.0f;

// The position goes through one combined matrix and the fragment takes the uniform colour, so each
// figure is one flat colour.
const char* const kVertexShader =
    "attribute vec4 a_position;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "uniform float u_pointSize;\n"
    "void main() { gl_Position = u_MVPMatrix * a_position; gl_PointSize = u_pointSize; }\n";
const char* const kFragmentShader =
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = u_color; }\n";

// The program and vertex buffer of the context they were made in.
struct Drawing {
    const void* context = nullptr;
    GLuint program = 0;
    GLuint buffer = 0;
    // Uniform locations looked up after linking; -1 until then.
    GLint mvp = -1, color = -1, pointSize = -1;
};

Drawing g_drawing;

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    // Compile status is not read here; a shader that fails to compile shows up as a link failure
    // in drawing.
    return shader;
}

// The drawing objects of the current context, made on first use; null without a context.
const Drawing* drawing() {
    const void* context = HeadlessGLContext::currentHandle();
    if (!context) return nullptr;
    // A context made later at the same address has none of the old names.
    if (g_drawing.context == context && glIsProgram(g_drawing.program) &&
        glIsBuffer(g_drawing.buffer))
        return &g_drawing;
    // Names made in another context are left as they are, and new ones are made in this one.
    Drawing d;
    d.context = context;
    d.program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader),
                 fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(d.program, vs);
    glAttachShader(d.program, fs);
    // Attribute 0 is tied to a_position before linking, which matches the glVertexAttribPointer(0,
    // ...) call in draw.
    glBindAttribLocation(d.program, 0, "a_position");
    glLinkProgram(d.program);
    // Shaders attached to a linked program are only flagged here; they are freed along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(d.program, GL_LINK_STATUS, &linked);
    // On failure nothing is cached, so the next draw tries to build the program again.
    if (!linked) {
        std::fprintf(stderr, "DrawPrimitives: the drawing program does not link\n");
        glDeleteProgram(d.program);
        return nullptr;
    }
    d.mvp = glGetUniformLocation(d.program, "u_MVPMatrix");
    d.color = glGetUniformLocation(d.program, "u_color");
    d.pointSize = glGetUniformLocation(d.program, "u_pointSize");
    glGenBuffers(1, &d.buffer);
    g_drawing = d;
    return &g_drawing;
}

// Draws the vertices with the mode and colour; the caller's program and array buffer stay bound.
void draw(GLenum mode, const std::vector<Vec2>& vertices, const Color4F& color) {
    // An empty list and one past the cap draw nothing; copy and sample reduce null or oversized
    // input to an empty list, so that input ends here too.
    if (vertices.empty() || vertices.size() > kMaxVertices) return;
    const Drawing* d = drawing();
    if (!d) return;
    // The bound program and array buffer are saved so they can be bound again afterwards.
    GLint program = 0, buffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);

    Director* director = Director::getInstance();
    // Projection times model-view, so vertices are given in the current model space.
    const Mat4 mvp = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) *
                     director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    glUseProgram(d->program);
    glUniformMatrix4fv(d->mvp, 1, GL_FALSE, mvp.m);
    glUniform4f(d->color, color.r, color.g, color.b, color.a);
    glUniform1f(d->pointSize, g_pointSize);
    // This is needed for the shader's gl_PointSize to size points.
    if (mode == GL_POINTS) glEnable(GL_PROGRAM_POINT_SIZE);
    glBindBuffer(GL_ARRAY_BUFFER, d->buffer);
    // The buffer is refilled on every call, which is why the data is uploaded as stream data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vec2)),
                 vertices.data(), GL_STREAM_DRAW);
    GL::enableVertexAttribs(1u);
    // Two floats per vertex with a stride of one Vec2, read from offset 0 of the buffer just
    // filled.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));

    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    glUseProgram(static_cast<GLuint>(program));
}

std::vector<Vec2> copy(const Vec2* points, unsigned int count) {
    if (!points || count > kMaxVertices) return {};
    return std::vector<Vec2>(points, points + count);
}

// segments + 1 points of the curve at t = 0, 1/segments, ..., 1.
template <class At>
std::vector<Vec2> sample(unsigned int segments, At at) {
    // Zero segments give no points, and segments + 1 must stay within the cap. With 4 segments, t
    // takes 0, 0.25, 0.5, 0.75 and 1.
    if (segments == 0 || segments >= kMaxVertices) return {};
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i)
        points.push_back(at(static_cast<float>(i) / static_cast<float>(segments)));
    return points;
}

std::vector<Vec2> circle(const Vec2& center, float radius, float angle, unsigned int segments,
                         float scaleX, float scaleY) {
    // The guard keeps the step finite for zero segments, though sample then returns no points.
    const float step =
        2.0f * static_cast<float>(M_PI) / static_cast<float>(segments ? segments : 1);
    return sample(segments, [&](float t) {
        // Point i sits at i times 2π/segments plus the start angle, so the last point closes the
        // ring on the first; with 4 segments and angle 0 the angles are 0, π/2, π, 3π/2 and 2π.
        // scaleX and scaleY stretch the ring into an ellipse.
        const float a = t * static_cast<float>(segments) * step + angle;
        return Vec2(center.x + radius * std::cos(a) * scaleX,
                    center.y + radius * std::sin(a) * scaleY);
    });
}

}  // namespace

void drawPoint(const Vec2& point) { draw(GL_POINTS, {point}, g_color); }
void drawPoints(const Vec2* points, unsigned int numberOfPoints) {
    draw(GL_POINTS, copy(points, numberOfPoints), g_color);
}
void drawLine(const Vec2& origin, const Vec2& destination) {
    draw(GL_LINES, {origin, destination}, g_color);
}

void drawRect(const Vec2& origin, const Vec2& destination) {
    // The four corners run in order around the rectangle, and the line loop joins the last back to
    // the first.
    draw(GL_LINE_LOOP,
         {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
         g_color);
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // A fan of the same four corners fills the rectangle as two triangles in the colour passed in.
    draw(GL_TRIANGLE_FAN,
         {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
         color);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon) {
    // An open polygon uses a strip, so its last vertex is not joined back to the first.
    draw(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, copy(vertices, numberOfPoints), g_color);
}

void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color) {
    draw(GL_TRIANGLE_FAN, copy(vertices, numberOfPoints), color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                bool drawLineToCenter, float scaleX, float scaleY) {
    std::vector<Vec2> points = circle(center, radius, angle, segments, scaleX, scaleY);
    // The strip goes on from the closing rim point to the centre, drawing one radius.
    if (drawLineToCenter && !points.empty()) points.push_back(center);
    draw(GL_LINE_STRIP, points, g_color);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                     float scaleX, float scaleY) {
    // A fan from the first rim point covers the disc, in the current draw colour.
    draw(GL_TRIANGLE_FAN, circle(center, radius, angle, segments, scaleX, scaleY), g_color);
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                    unsigned int segments) {
    draw(GL_LINE_STRIP,
         sample(segments,
                [&](float t) {
                    // Quadratic Bernstein weights: t = 0 gives the origin, t = 1 the destination,
                    // and at t = 0.5 the weights are 0.25, 0.5 and 0.25.
                    const float u = 1.0f - t;
                    return Vec2(
                        u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                        u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
                }),
         g_color);
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                     const Vec2& destination, unsigned int segments) {
    draw(GL_LINE_STRIP,
         sample(segments,
                [&](float t) {
                    const float u = 1.0f - t;
                    // The cubic weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and
                    // 0.125.
                    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t,
                                d = t * t * t;
                    return Vec2(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                                a * origin.y + b * control1.y + c * control2.y + d * destination.y);
                }),
         g_color);
}

void drawCatmullRom(PointArray* points, unsigned int segments) {
    // Catmull-Rom is drawn as the cardinal spline with tension 0.5.
    drawCardinalSpline(points, 0.5f, segments);
}

// The spline through every control point: t runs over the whole array, each stretch between
// two control points taking an equal share of it.
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments) {
    if (!config || config->count() == 0) return;
    // A single point still counts as one stretch, so t has a stretch to fall into.
    const ssize_t stretches = config->count() > 1 ? config->count() - 1 : 1;
    draw(GL_LINE_STRIP,
         sample(segments,
                [&](float t) {
                    // With 5 points there are 4 stretches; t = 0.6 maps to 2.4, giving stretch 2
                    // at local 0.4. At t = 1 the index would be 4, so it is held at 3 with local
                    // 1.
                    ssize_t p = static_cast<ssize_t>(t * static_cast<float>(stretches));
                    if (p >= stretches) p = stretches - 1;
                    const float local = t * static_cast<float>(stretches) - static_cast<float>(p);
                    return ccCardinalSplineAt(
                        config->getControlPointAtIndex(p - 1), config->getControlPointAtIndex(p),
                        config->getControlPointAtIndex(p + 1),
                        config->getControlPointAtIndex(p + 2), tension, local);
                }),
         g_color);
}

void setDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Bytes map onto 0..1: 255 becomes 1.0 and 128 about 0.502.
    g_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setDrawColor4F(float r, float g, float b, float a) { g_color = Color4F(r, g, b, a); }
// Applies to points drawn after this, through the u_pointSize uniform.
void setPointSize(float pointSize) { g_pointSize = pointSize; }
Color4F getDrawColor() { return g_color; }
float getPointSize() { return g_pointSize; }

}  // namespace DrawPrimitives
}  // namespace cocos2d
