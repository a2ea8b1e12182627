/*
 * Applies a 3D-stage draw's texture, blend and depth settings when constructed, and restores depth
 * writes and the depth test when destroyed.
 */
#include "renderer/Draw3DState.h"

#include <GL/glew.h>

namespace cocos2d {

Draw3DState::Draw3DState(unsigned int texture, const BlendFunc& blend, bool depthWrite,
                         bool depthTest)
    : _depthTestWas(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
    }
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
}

Draw3DState::~Draw3DState() {
    // Depth writes always go back on, whatever they were before; only the depth test's earlier
    // state is recorded.
    glDepthMask(GL_TRUE);
    if (_depthTestWas)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

}  // namespace cocos2d
