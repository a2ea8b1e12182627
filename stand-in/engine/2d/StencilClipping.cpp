#include "2d/StencilClipping.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

namespace cocos2d {

namespace {

// The stencil bits of the clipping nodes being drawn, outermost first: each one's bit and the
// value its area has there (1, or 0 when inverted).
struct ClippingStencilLayer {
    GLuint bit;
    GLuint value;
};
std::vector<ClippingStencilLayer>& clippingStencilLayers() {
    static std::vector<ClippingStencilLayer> layers;
    return layers;
}

// Tests every layer: a pixel is drawn only inside all of them.
void clippingTestLayers() {
    GLuint mask = 0, ref = 0;
    for (const ClippingStencilLayer& layer : clippingStencilLayers()) {
        mask |= layer.bit;
        ref |= layer.value;
    }
    glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
}

}  // namespace

void stencilClipBegin(bool inverted, float alphaThreshold) {
    auto& layers = clippingStencilLayers();
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    const GLuint bit = layers.size() < static_cast<size_t>(std::max(bits, 0))
                           ? 1u << layers.size()
                           : 0;  // no bit left: the stencil marks nothing
    glEnable(GL_STENCIL_TEST);
    // Clears this layer's bit, then the stencil's pixels set it (inside the outer layers).
    glStencilMask(bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    GLuint outerMask = 0, outerRef = 0;
    for (const ClippingStencilLayer& layer : layers) {
        outerMask |= layer.bit;
        outerRef |= layer.value;
    }
    glStencilFunc(GL_EQUAL, static_cast<GLint>(outerRef | bit), outerMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    if (alphaThreshold < 1) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        if (program && program->getProgram()) {
            program->use();
            program->setUniformLocationWith1f(program->getUniformLocation("CC_alpha_value"),
                                              alphaThreshold);
        }
    }
    layers.push_back({bit, inverted ? 0u : bit});
}

void stencilClipAfterStencil() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    clippingTestLayers();
}

void stencilClipEnd() {
    auto& layers = clippingStencilLayers();
    if (!layers.empty()) layers.pop_back();
    if (layers.empty()) {
        glStencilMask(~0u);
        glDisable(GL_STENCIL_TEST);
    } else {
        clippingTestLayers();
    }
}

}  // namespace cocos2d
