#pragma once
// A framebuffer that draws into a texture, with a depth and stencil buffer of its size, made on
// one GL context. Its names are deleted only while that context is current (elsewhere they are
// gone with it). Render textures and grids draw through one.

namespace cocos2d {

struct FramebufferTarget {
    unsigned int fbo = 0, depthStencil = 0;
    const void* context = nullptr;  // the context it was made on; null when there is none

    // Makes the framebuffer over the texture (a GL name) on the current context and leaves it
    // bound. An incomplete one is not kept: the default framebuffer is bound and false answered.
    bool make(unsigned int texture, int width, int height);
    void release();
};

}  // namespace cocos2d
