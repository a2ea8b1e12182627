#include "renderer/CCRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "platform/HeadlessGLContext.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

static_assert(sizeof(V3F_C4B_T2F) == 24, "the vertex layout GL reads");

Renderer::Renderer() = default;

Renderer::~Renderer() { clear(); }

void Renderer::addCommand(CustomCommand* command, Ref* owner) {
    if (!command) return;
    if (owner) owner->retain();
    _queue.push_back({command->getGlobalOrder(), command->func, owner});
}

void Renderer::addQuads(float globalZOrder, unsigned int texture, GLProgramState* state,
                        const BlendFunc& blend, const V3F_C4B_T2F_Quad* quads, std::size_t count,
                        const Mat4& modelView) {
    if (!state || !quads || count == 0) return;
    state->retain();
    Queued q{globalZOrder, nullptr, nullptr, texture, state, blend, _quads.size(), count};
    for (std::size_t i = 0; i < count; ++i) {
        V3F_C4B_T2F_Quad quad = quads[i];
        for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
            modelView.transformPoint(&v->vertices);
        _quads.push_back(quad);
    }
    _queue.push_back(q);
}

void Renderer::addVertices(float globalZOrder, unsigned int texture, GLProgramState* state,
                           const BlendFunc& blend, std::vector<V2F_C4B_T2F> vertices,
                           unsigned int mode, const Mat4& modelView) {
    if (!state || vertices.empty()) return;
    state->retain();
    auto run = [this, texture, state, blend, vertices = std::move(vertices), mode, modelView] {
        drawVertices(texture, state, blend, vertices.data(), vertices.size(), mode, modelView);
    };
    Queued q{globalZOrder, std::move(run), state, 0, nullptr, blend};
    _queue.push_back(std::move(q));
}

void Renderer::drawVertices(unsigned int texture, GLProgramState* state, const BlendFunc& blend,
                            const V2F_C4B_T2F* vertices, std::size_t count, unsigned int mode,
                            const Mat4& modelView) {
    if (!state || !state->getGLProgram() || !vertices || count == 0 ||
        !HeadlessGLContext::isAnyCurrent())
        return;
    state->apply(modelView);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    applyBlend(blend);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                            (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                            (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    const auto stride = static_cast<GLsizei>(sizeof(V2F_C4B_T2F));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          &vertices[0].vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          &vertices[0].colors);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          &vertices[0].texCoords);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++_drawnBatches;
    _drawnVertices += static_cast<unsigned int>(count);
}

void Renderer::applyBlend(const BlendFunc& blend) {
    if (blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
    }
}

void Renderer::release(Queued& q) {
    if (q.owner) q.owner->release();
    if (q.state) q.state->release();
    q.owner = nullptr;
    q.state = nullptr;
}

void Renderer::render() {
    std::vector<Queued> queue;
    std::vector<V3F_C4B_T2F_Quad> quads;
    queue.swap(_queue);  // commands queued while these run wait for the next frame
    _recorded.clear();   // the batches of the frame rendered now
    quads.swap(_quads);
    run(queue, quads);
}

void Renderer::endGroup(std::size_t mark) {
    if (mark > _queue.size()) return;
    std::vector<Queued> group(_queue.begin() + static_cast<std::ptrdiff_t>(mark), _queue.end());
    _queue.resize(mark);
    // The group's quads stay queued until the frame's render; its commands may queue more.
    const std::vector<V3F_C4B_T2F_Quad> quads = _quads;
    run(group, quads);
}

void Renderer::run(std::vector<Queued>& queue, const std::vector<V3F_C4B_T2F_Quad>& quads) {
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Queued& a, const Queued& b) { return a.order < b.order; });
    const bool gl = HeadlessGLContext::isAnyCurrent();
    std::vector<const Queued*> batch;
    for (Queued& q : queue) {
        if (q.run) {
            if (gl && !batch.empty()) flush(*batch.front(), quads, batch);
            q.run();
        } else if (gl) {
            if (!batch.empty()) {
                const Queued& b = *batch.front();
                if (!_batching || b.texture != q.texture || b.state != q.state ||
                    b.blend != q.blend)
                    flush(b, quads, batch);
            }
            batch.push_back(&q);
        }
    }
    if (gl && !batch.empty()) flush(*batch.front(), quads, batch);
    for (Queued& q : queue) release(q);
}

void Renderer::flush(const Queued& key, const std::vector<V3F_C4B_T2F_Quad>& quads,
                     std::vector<const Queued*>& batch) {
    std::vector<V3F_C4B_T2F_Quad> vertices;
    for (const Queued* q : batch)
        vertices.insert(vertices.end(), quads.begin() + static_cast<std::ptrdiff_t>(q->first),
                        quads.begin() + static_cast<std::ptrdiff_t>(q->first + q->count));
    batch.clear();
    if (vertices.empty() || !key.state->getGLProgram()) return;

    const void* context = HeadlessGLContext::currentHandle();
    if (context != _context || !glIsBuffer(_vbo)) {
        _context = context;
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        _indexQuads = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(vertices.size() * sizeof(V3F_C4B_T2F_Quad)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    if (_indexQuads < vertices.size()) {
        // Two triangles per quad: tl bl tr, tr bl br.
        _indexQuads = std::max<std::size_t>(vertices.size(), 64);
        std::vector<GLuint> indices(_indexQuads * 6);
        for (std::size_t i = 0; i < _indexQuads; ++i) {
            const auto base = static_cast<GLuint>(i * 4);
            const GLuint quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
            std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
    }

    // The vertices are in world space already: the model-view is the identity.
    key.state->apply(Mat4());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, key.texture);
    applyBlend(key.blend);
    GL::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                            (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                            (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices.size() * 6), GL_UNSIGNED_INT,
                   nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ++_drawnBatches;
    _drawnVertices += static_cast<unsigned int>(vertices.size() * 4);
}

void Renderer::recordBatch(DrawnBatch batch) {
    addDrawnBatches(1);
    addDrawnVertices(batch.vertices.size());
    _recorded.push_back(std::move(batch));
}

void Renderer::clear() {
    std::vector<Queued> queue;
    queue.swap(_queue);
    _quads.clear();
    for (Queued& q : queue) release(q);
}

}  // namespace cocos2d
