/*
 * Draws a batch of world-space quads with client-side vertex arrays. It prepares a program (the
 * state's, or a built-in one chosen by whether there is a texture) and sets texture, blend and
 * depth through a Draw3DState held for the draw. It then builds two triangles per quad and issues
 * a single indexed draw.
 */
#include "renderer/Quads3D.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/Draw3DState.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

void Quads3D::execute(Renderer* renderer) const {
    if (quads.empty() || !HeadlessGLContext::isAnyCurrent()) return;
    // The corners are in world space: the model-view is the identity.
    if (state) {
        if (!state->getGLProgram() || !state->getGLProgram()->getProgram()) return;
        state->apply(Mat4());
    } else {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
            texture ? GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP
                    : GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
        if (!program) return;
        program->setUniformsForBuiltins(Mat4());
    }
    const Draw3DState drawState(texture, blend, depthWrite, depthTest);

    std::vector<GLuint> indices;
    indices.reserve(quads.size() * 6);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const auto base = static_cast<GLuint>(i * 4);
        // Corners come as tl, bl, tr, br, so the triangles are (tl, bl, tr) and (tr, bl, br); the
        // second quad, base 4, gives 4, 5, 6, 6, 5, 7.
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    // With no buffers bound, the attribute pointers and the index pointer below are read from
    // client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    std::uint32_t attribs =
        (1u << GLProgram::VERTEX_ATTRIB_POSITION) | (1u << GLProgram::VERTEX_ATTRIB_COLOR);
    if (texture) attribs |= 1u << GLProgram::VERTEX_ATTRIB_TEX_COORD;
    GL::enableVertexAttribs(attribs);
    // The attributes are interleaved, so all share the vertex size as stride and start at their
    // own field in the first corner.
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    const V3F_C4B_T2F* first = &quads[0].tl;
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          &first->vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          &first->colors);
    if (texture)
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              &first->texCoords);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                   indices.data());

    if (renderer) {
        renderer->addDrawnBatches(1);
        // One batch per call, four vertices per quad.
        renderer->addDrawnVertices(quads.size() * 4);
    }
}

}  // namespace cocos2d
