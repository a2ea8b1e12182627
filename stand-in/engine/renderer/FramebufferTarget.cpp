/*
 * Builds and tears down a framebuffer that renders into a texture on the current GL context. make
 * first releases any earlier target, checks the depth-stencil format, attaches the texture as
 * colour plus an optional renderbuffer, and keeps the result only if GL reports it complete.
 * release deletes names only on the context that made them.
 */
#include "renderer/FramebufferTarget.h"

#include <GL/glew.h>

#include "platform/HeadlessGLContext.h"

namespace cocos2d {

bool FramebufferTarget::takesDepthStencilFormat(unsigned int format) {
    switch (format) {
        // Format 0 means the target gets no depth or stencil attachment at all.
        case 0:
        case GL_DEPTH24_STENCIL8:
        case GL_DEPTH_COMPONENT16:
        case GL_DEPTH_COMPONENT24:
        case GL_DEPTH_COMPONENT32:
            return true;
        default:
            return false;
    }
}

bool FramebufferTarget::make(unsigned int texture, int width, int height,
                             unsigned int depthStencilFormat) {
    static_assert(kDepthStencil == GL_DEPTH24_STENCIL8, "GL_DEPTH24_STENCIL8");
    release();
    if (!takesDepthStencilFormat(depthStencilFormat)) return false;
    context = HeadlessGLContext::currentHandle();
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, width, height);
        // The packed depth-stencil format attaches to both depth and stencil; the depth-only
        // formats attach to depth alone.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  depthStencilFormat == GL_DEPTH24_STENCIL8
                                      ? GL_DEPTH_STENCIL_ATTACHMENT
                                      : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depthStencil);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release();
    return false;
}

void FramebufferTarget::release() {
    // Names from another context are not deleted here, but the fields are still cleared so the
    // target reads as empty.
    if (context && context == HeadlessGLContext::currentHandle()) {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depthStencil) glDeleteRenderbuffers(1, &depthStencil);
    }
    fbo = depthStencil = 0;
    context = nullptr;
}

}  // namespace cocos2d
