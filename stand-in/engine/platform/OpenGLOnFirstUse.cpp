// The OpenGL 1.1 functions the engine calls directly, answered by the GL library loaded on first
// use (the later functions come through GLEW's pointers, which GLEW finds through GLX when a
// context is set up).
//
// Linked, libOpenGL (with the GL dispatch library it needs) would be mapped and relocated at every
// start of the program, although luarun, the tests and a player that draws nothing may never make
// a GL context. The program does not link libOpenGL: these definitions stand for it and forward to
// the library opened with dlopen at the first call. Without a loadable library a call does
// nothing and answers zero, as GL calls do without a current context.
//
// A source that calls another OpenGL 1.1 function adds it here (the link fails until it does).
#include <GL/glew.h>

#include "platform/LibraryOnFirstUse.h"

namespace {

void* open_gl() {
    static void* const library = cocos2d::first_use::open("GL", "libOpenGL.so.0");
    return library;
}

}  // namespace

// A forwarding definition: the library's function of that name called with the same arguments;
// without the library, nothing done and a zero (or null) answered.
#define GL_FORWARD(result, name, parameters, arguments) \
    result GLAPIENTRY name parameters {                 \
        FIRST_USE_FUNCTION(open_gl(), name);            \
        if (real) return real arguments;                \
        return static_cast<result>(0);                  \
    }
#define GL_FORWARD_VOID(name, parameters, arguments) \
    void GLAPIENTRY name parameters {                \
        FIRST_USE_FUNCTION(open_gl(), name);         \
        if (real) real arguments;                    \
    }

extern "C" {

GL_FORWARD_VOID(glBindTexture, (GLenum target, GLuint texture), (target, texture))
GL_FORWARD_VOID(glBlendFunc, (GLenum source, GLenum destination), (source, destination))
GL_FORWARD_VOID(glClear, (GLbitfield mask), (mask))
GL_FORWARD_VOID(glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))
GL_FORWARD_VOID(glClearDepth, (GLclampd depth), (depth))
GL_FORWARD_VOID(glClearStencil, (GLint s), (s))
GL_FORWARD_VOID(glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
GL_FORWARD_VOID(glCopyTexImage2D,
                (GLenum target, GLint level, GLenum format, GLint x, GLint y, GLsizei width,
                 GLsizei height, GLint border),
                (target, level, format, x, y, width, height, border))
GL_FORWARD_VOID(glCopyTexSubImage2D,
                (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                 GLsizei width, GLsizei height),
                (target, level, xOffset, yOffset, x, y, width, height))
GL_FORWARD_VOID(glCullFace, (GLenum mode), (mode))
GL_FORWARD_VOID(glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
GL_FORWARD_VOID(glDepthFunc, (GLenum function), (function))
GL_FORWARD_VOID(glDepthMask, (GLboolean flag), (flag))
GL_FORWARD_VOID(glDepthRange, (GLclampd nearPlane, GLclampd farPlane), (nearPlane, farPlane))
GL_FORWARD_VOID(glDisable, (GLenum capability), (capability))
GL_FORWARD_VOID(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
GL_FORWARD_VOID(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
                (mode, count, type, indices))
GL_FORWARD_VOID(glEnable, (GLenum capability), (capability))
GL_FORWARD_VOID(glFinish, (), ())
GL_FORWARD_VOID(glFlush, (), ())
GL_FORWARD_VOID(glFrontFace, (GLenum mode), (mode))
GL_FORWARD_VOID(glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
GL_FORWARD_VOID(glGetBooleanv, (GLenum name, GLboolean* values), (name, values))
GL_FORWARD(GLenum, glGetError, (), ())
GL_FORWARD_VOID(glGetFloatv, (GLenum name, GLfloat* values), (name, values))
GL_FORWARD_VOID(glGetIntegerv, (GLenum name, GLint* values), (name, values))
GL_FORWARD(const GLubyte*, glGetString, (GLenum name), (name))
GL_FORWARD_VOID(glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum name, GLint* values),
                (target, level, name, values))
GL_FORWARD_VOID(glGetTexParameterfv, (GLenum target, GLenum name, GLfloat* values),
                (target, name, values))
GL_FORWARD_VOID(glHint, (GLenum target, GLenum mode), (target, mode))
GL_FORWARD(GLboolean, glIsEnabled, (GLenum capability), (capability))
GL_FORWARD(GLboolean, glIsTexture, (GLuint texture), (texture))
GL_FORWARD_VOID(glLineWidth, (GLfloat width), (width))
GL_FORWARD_VOID(glPixelStorei, (GLenum name, GLint value), (name, value))
GL_FORWARD_VOID(glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
GL_FORWARD_VOID(glReadPixels,
                (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                 void* pixels),
                (x, y, width, height, format, type, pixels))
GL_FORWARD_VOID(glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
GL_FORWARD_VOID(glStencilFunc, (GLenum function, GLint reference, GLuint mask),
                (function, reference, mask))
GL_FORWARD_VOID(glStencilMask, (GLuint mask), (mask))
GL_FORWARD_VOID(glStencilOp, (GLenum fail, GLenum depthFail, GLenum pass), (fail, depthFail, pass))
GL_FORWARD_VOID(glTexImage2D,
                (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                 GLint border, GLenum format, GLenum type, const void* pixels),
                (target, level, internalFormat, width, height, border, format, type, pixels))
GL_FORWARD_VOID(glTexParameterf, (GLenum target, GLenum name, GLfloat value), (target, name, value))
GL_FORWARD_VOID(glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))
GL_FORWARD_VOID(glTexSubImage2D,
                (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                 GLsizei height, GLenum format, GLenum type, const void* pixels),
                (target, level, xOffset, yOffset, width, height, format, type, pixels))
GL_FORWARD_VOID(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
                (x, y, width, height))

}  // extern "C"

#undef GL_FORWARD
#undef GL_FORWARD_VOID
