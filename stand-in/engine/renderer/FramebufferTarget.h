#pragma once
// A framebuffer that draws into a texture, with a depth (and stencil) buffer of its size in the
// format asked for, or none, made on one GL context. Its names are deleted only while that
// context is current (elsewhere they are gone with it). Render textures and grids draw through
// one.

namespace cocos2d {

struct FramebufferTarget {
    unsigned int fbo = 0, depthStencil = 0;
    const void* context = nullptr;  // the context it was made on; null when there is none

    // GL_DEPTH24_STENCIL8: a depth and stencil buffer.
    static constexpr unsigned int kDepthStencil = 0x88F0;

    // True for the depth-stencil formats a target takes: 0 (none), GL_DEPTH24_STENCIL8 (depth
    // and stencil) and GL_DEPTH_COMPONENT16, 24 and 32 (depth alone).
    static bool takesDepthStencilFormat(unsigned int format);

    // Makes the framebuffer over the texture (a GL name) on the current context, with a
    // depth-stencil buffer of the format (one it takes), and leaves it bound. An incomplete one
    // is not kept: the default framebuffer is bound and false answered.
    bool make(unsigned int texture, int width, int height,
              unsigned int depthStencilFormat = kDepthStencil);
    void release();
};

}  // namespace cocos2d
