#pragma once
// The OpenGL 2 back end of the NanoVG stand-in: a context over the current GL context.

#include "nanovg.h"

enum NVGcreateFlags {
    NVG_ANTIALIAS = 1 << 0,
    NVG_STENCIL_STROKES = 1 << 1,
    NVG_DEBUG = 1 << 2,
};

// A new context; null when no GL context is current.
NVGcontext* nvgCreateGL2(int flags);
void nvgDeleteGL2(NVGcontext* ctx);
