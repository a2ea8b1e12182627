// The GLX functions a static GLEW calls, answered by the GLX library loaded on first use.
//
// GLEW finds the GL functions through GLX when a GL context is first set up. Linked, the GLX
// library would map X11 and the libraries it needs (xcb, Xau, Xdmcp, bsd, md) at every start of
// the program, although a headless run draws through EGL and luarun or a test may never make a
// context. The program does not link libGLX: these definitions stand for it and forward to the
// library opened with dlopen. Without a loadable library glXGetProcAddressARB answers null, so
// GLEW finds no functions and no GL context is made, as on a machine without GL.
//
// A source that calls another GLX function adds it here (the link fails until it does).
#include <GL/glx.h>

#include "platform/LibraryOnFirstUse.h"

namespace {

void* glx() {
    static void* const library = cocos2d::first_use::open("GL", "libGLX.so.0");
    return library;
}

}  // namespace

#define GLX_FUNCTION(name) FIRST_USE_FUNCTION(glx(), name)

extern "C" {

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    GLX_FUNCTION(glXGetProcAddressARB);
    return real ? real(name) : nullptr;
}

Bool glXQueryVersion(Display* display, int* major, int* minor) {
    GLX_FUNCTION(glXQueryVersion);
    return real ? real(display, major, minor) : False;
}

const char* glXGetClientString(Display* display, int name) {
    GLX_FUNCTION(glXGetClientString);
    return real ? real(display, name) : nullptr;
}

}  // extern "C"

#undef GLX_FUNCTION
