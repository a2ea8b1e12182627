// The EGL functions the engine calls, answered by the EGL library loaded on first use.
//
// Linked, libEGL (with the GL dispatch library it needs) would be mapped and relocated at every
// start of the program, although luarun, the tests and a player that draws nothing may never make
// a GL context. The program does not link libEGL: these definitions stand for it and forward to
// the library opened with dlopen when a context is first asked for. Without a loadable library
// every call answers failure (no display, no context, no function), so no GL context is made and
// the engine's GL users answer nil, as on a machine without GL.
//
// A source that calls another EGL function adds it here (the link fails until it does).
#include <EGL/egl.h>

#include "platform/LibraryOnFirstUse.h"

namespace {

void* egl() {
    static void* const library = cocos2d::first_use::open("GL", "libEGL.so.1");
    return library;
}

}  // namespace

#define EGL_FUNCTION(name) FIRST_USE_FUNCTION(egl(), name)

extern "C" {

EGLBoolean EGLAPIENTRY eglBindAPI(EGLenum api) {
    EGL_FUNCTION(eglBindAPI);
    return real ? real(api) : EGL_FALSE;
}

EGLBoolean EGLAPIENTRY eglChooseConfig(EGLDisplay display, const EGLint* attributes,
                                       EGLConfig* configs, EGLint size, EGLint* count) {
    EGL_FUNCTION(eglChooseConfig);
    return real ? real(display, attributes, configs, size, count) : EGL_FALSE;
}

EGLContext EGLAPIENTRY eglCreateContext(EGLDisplay display, EGLConfig config, EGLContext shared,
                                        const EGLint* attributes) {
    EGL_FUNCTION(eglCreateContext);
    return real ? real(display, config, shared, attributes) : EGL_NO_CONTEXT;
}

EGLSurface EGLAPIENTRY eglCreatePbufferSurface(EGLDisplay display, EGLConfig config,
                                               const EGLint* attributes) {
    EGL_FUNCTION(eglCreatePbufferSurface);
    return real ? real(display, config, attributes) : EGL_NO_SURFACE;
}

EGLBoolean EGLAPIENTRY eglDestroyContext(EGLDisplay display, EGLContext context) {
    EGL_FUNCTION(eglDestroyContext);
    return real ? real(display, context) : EGL_FALSE;
}

EGLBoolean EGLAPIENTRY eglDestroySurface(EGLDisplay display, EGLSurface surface) {
    EGL_FUNCTION(eglDestroySurface);
    return real ? real(display, surface) : EGL_FALSE;
}

EGLContext EGLAPIENTRY eglGetCurrentContext() {
    EGL_FUNCTION(eglGetCurrentContext);
    return real ? real() : EGL_NO_CONTEXT;
}

__eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(const char* name) {
    EGL_FUNCTION(eglGetProcAddress);
    return real ? real(name) : nullptr;
}

EGLBoolean EGLAPIENTRY eglInitialize(EGLDisplay display, EGLint* major, EGLint* minor) {
    EGL_FUNCTION(eglInitialize);
    return real ? real(display, major, minor) : EGL_FALSE;
}

EGLBoolean EGLAPIENTRY eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read,
                                      EGLContext context) {
    EGL_FUNCTION(eglMakeCurrent);
    return real ? real(display, draw, read, context) : EGL_FALSE;
}

}  // extern "C"

#undef EGL_FUNCTION
