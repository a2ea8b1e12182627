#pragma once
// Our small stand-in for the NanoVG vector-graphics kit: the calls the vector-drawing nodes
// make, under the kit's names. A context records every call (name and arguments, in order) and
// renders its paths into the framebuffer bound when a fill or stroke runs, in the frame's
// coordinates (origin top left, y down): fills exactly by the nonzero winding rule (stencil, then
// cover) with their edges antialiased over half a pixel outside them, strokes as a quad per
// segment of the stroke width, through the stencil too, so a pixel the stroke touches is painted
// once however often its quads overlap; a sub-path through a point that is no finite number draws
// nothing. Inside a clipping node (a stencil test of equality in force) fills and strokes keep to
// the clip, and a fill leaves the clip's stencil bits as it found them, using the top bit (and,
// drawn as a clip's stencil, the one below) for itself; they write colour only where the draw they
// are part of does. Into a framebuffer without a stencil buffer (a render texture made without one)
// they paint the same pixels once each, by whole-row spans worked out on the CPU, without the
// fills' fringe. Colours are taken with components from 0 to 1; larger ones count as 1.

#include <string>
#include <vector>

struct NVGcontext;

struct NVGcolor {
    float r, g, b, a;
};

enum NVGwinding {
    NVG_CCW = 1,  // counter-clockwise
    NVG_CW = 2,   // clockwise
};

NVGcolor nvgRGBAf(float r, float g, float b, float a);

void nvgBeginFrame(NVGcontext* ctx, float windowWidth, float windowHeight, float devicePixelRatio);
void nvgCancelFrame(NVGcontext* ctx);
void nvgEndFrame(NVGcontext* ctx);

void nvgStrokeColor(NVGcontext* ctx, NVGcolor color);
void nvgFillColor(NVGcontext* ctx, NVGcolor color);
void nvgStrokeWidth(NVGcontext* ctx, float size);

void nvgBeginPath(NVGcontext* ctx);
void nvgMoveTo(NVGcontext* ctx, float x, float y);
void nvgLineTo(NVGcontext* ctx, float x, float y);
void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y);
void nvgQuadTo(NVGcontext* ctx, float cx, float cy, float x, float y);
void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir);
void nvgRect(NVGcontext* ctx, float x, float y, float w, float h);
void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry);
void nvgCircle(NVGcontext* ctx, float cx, float cy, float r);
void nvgClosePath(NVGcontext* ctx);
void nvgFill(NVGcontext* ctx);
void nvgStroke(NVGcontext* ctx);

// ---- the stand-in's own record, for tests

struct NVGrecord {
    std::string call;  // the function's name, "nvgRect"
    std::vector<float> args;
};

// The calls made on the context since its last frame began (or, before any frame, since it was
// made), in order.
const std::vector<NVGrecord>& nvgStandinRecords(NVGcontext* ctx);
void nvgStandinForgetRecords(NVGcontext* ctx);
// Triangles drawn by the context's fills and strokes since it was made.
long nvgStandinDrawnTriangles(NVGcontext* ctx);
