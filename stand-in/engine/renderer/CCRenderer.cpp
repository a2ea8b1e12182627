#include "renderer/CCRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/HeadlessGLContext.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

static_assert(sizeof(V3F_C4B_T2F) == 24, "the vertex layout GL reads");

namespace {

// A global z or a depth that is no number sorts as 0, as it is neither below nor above 0
// (compared as it stands, it left the queue unsortable).
float queue_order(float value) { return std::isnan(value) ? 0.0f : value; }

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() { clear(); }

void Renderer::addCommand(CustomCommand* command, Ref* owner) {
    if (!command) return;
    if (owner) owner->retain();
    _queue.push_back({queue_order(command->getGlobalOrder()), command->func, owner});
}

void Renderer::add3DCommand(float globalZOrder, bool transparent, float depth,
                            std::function<void()> run, Ref* owner) {
    if (!run) return;
    if (owner) owner->retain();
    Queued q{queue_order(globalZOrder), std::move(run), owner, 0, nullptr, BlendFunc::DISABLE};
    q.stage = transparent ? 1 : 0;
    q.depth = queue_order(depth);
    _queue.push_back(std::move(q));
}

void Renderer::addQuads(float globalZOrder, unsigned int texture, GLProgramState* state,
                        const BlendFunc& blend, const V3F_C4B_T2F_Quad* quads, std::size_t count,
                        const Mat4& modelView) {
    if (!state || !quads || count == 0) return;
    const float order = queue_order(globalZOrder);
    const std::size_t first = _quads.size();
    // Copied in, then moved where they are: the quads come from the callers' own storage, and
    // the local matrix keeps its columns in registers over the stores.
    _quads.insert(_quads.end(), quads, quads + count);
    const Mat4 transform = modelView;
    for (auto quad = _quads.begin() + static_cast<std::ptrdiff_t>(first); quad != _quads.end();
         ++quad) {
        transform.transformPoint(&quad->tl.vertices);
        transform.transformPoint(&quad->bl.vertices);
        transform.transformPoint(&quad->tr.vertices);
        transform.transformPoint(&quad->br.vertices);
    }
    // Quads drawn alike right after the last queued ones join them: one entry for a run of
    // sprites, as the batch they would be drawn in anyway.
    if (_batching && _queue.size() > _groupMark) {
        Queued& last = _queue.back();
        if (!last.run && last.state == state && last.texture == texture && last.blend == blend &&
            last.order == order && last.stage == 2 && last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    state->retain();
    _queue.push_back({order, nullptr, nullptr, texture, state, blend, first, count});
}

void Renderer::addVertices(float globalZOrder, unsigned int texture, GLProgramState* state,
                           const BlendFunc& blend, std::vector<V2F_C4B_T2F> vertices,
                           unsigned int mode, const Mat4& modelView) {
    if (!state || vertices.empty()) return;
    state->retain();
    auto run = [this, texture, state, blend, vertices = std::move(vertices), mode, modelView] {
        drawVertices(texture, state, blend, vertices.data(), vertices.size(), mode, modelView);
    };
    Queued q{queue_order(globalZOrder), std::move(run), state, 0, nullptr, blend};
    _queue.push_back(std::move(q));
}

void Renderer::setUpClientVertices(unsigned int texture, GLProgramState* state,
                                   const BlendFunc& blend, const V2F_C4B_T2F* vertices,
                                   const Mat4& modelView) {
    state->apply(modelView);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    applyBlend(blend);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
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
}

void Renderer::drawVertices(unsigned int texture, GLProgramState* state, const BlendFunc& blend,
                            const V2F_C4B_T2F* vertices, std::size_t count, unsigned int mode,
                            const Mat4& modelView) {
    if (!state || !state->getGLProgram() || !vertices || count == 0 ||
        !HeadlessGLContext::isAnyCurrent())
        return;
    setUpClientVertices(texture, state, blend, vertices, modelView);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++_drawnBatches;
    _drawnVertices += static_cast<unsigned int>(count);
    keepDrawn(texture, blend, modelView, vertices, count, mode);
}

void Renderer::keepDrawn(unsigned int texture, const BlendFunc& blend, const Mat4& modelView,
                         const V2F_C4B_T2F* vertices, std::size_t count, unsigned int mode) {
    if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP && mode != GL_TRIANGLE_FAN) return;
    // As many vertices as 16-bit indices reach are kept (a longer draw is kept cut short).
    std::size_t n = std::min<std::size_t>(count, 65535);
    if (mode == GL_TRIANGLES) n -= n % 3;
    if (n < 3) return;
    DrawnBatch batch;
    batch.textureName = texture;
    textureSize(texture, &batch.textureWidth, &batch.textureHeight);
    batch.blend = blend;
    batch.modelView = modelView;
    batch.vertices.assign(vertices, vertices + n);
    using Index = std::uint16_t;
    if (mode == GL_TRIANGLES) {
        for (std::size_t i = 0; i < n; ++i) batch.indices.push_back(static_cast<Index>(i));
    } else {
        // n - 2 triangles, turned as GL turns a strip's or a fan's.
        for (std::size_t i = 2; i < n; ++i) {
            const auto c = static_cast<Index>(i), b1 = static_cast<Index>(i - 1),
                       b2 = static_cast<Index>(i - 2);
            if (mode == GL_TRIANGLE_FAN)
                batch.indices.insert(batch.indices.end(), {Index{0}, b1, c});
            else if (i % 2 == 0)
                batch.indices.insert(batch.indices.end(), {b2, b1, c});
            else
                batch.indices.insert(batch.indices.end(), {b1, b2, c});
        }
    }
    _recorded.push_back(std::move(batch));
}

void Renderer::textureSize(unsigned int texture, int* width, int* height) {
    *width = *height = 0;
    if (!texture || !HeadlessGLContext::isAnyCurrent()) return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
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
    if (q.group)
        for (Queued& member : *q.group) release(member);
    if (q.owner) q.owner->release();
    if (q.state) q.state->release();
    q.owner = nullptr;
    q.state = nullptr;
}

void Renderer::render() {
    std::vector<Queued> queue;
    queue.swap(_queue);  // commands queued while these run wait for the next frame
    _recorded.clear();   // the batches of the frame rendered now
    _kept.clear();
    _drawnQuads.clear();
    struct Running {
        int& depth;
        explicit Running(int& d) : depth(++d) {}
        ~Running() { --depth; }
    } running(_rendering);
    // Storage goes round (growing it anew each frame costs page faults): the frame's quads are
    // drawn and kept where they were queued, and the next frame queues into the storage of
    // the frame before.
    std::vector<V3F_C4B_T2F_Quad> quads;
    quads.swap(_quads);
    if (_rendering == 1) {
        _frameQuads.swap(quads);
        _quads.swap(quads);
        _quads.clear();
        run(queue, _frameQuads);
    } else {
        run(queue, quads);  // _frameQuads is still being drawn from
        quads.clear();
        if (_quads.empty()) _quads.swap(quads);
    }
    queue.clear();
    if (_queue.empty()) _queue.swap(queue);
}

void Renderer::endGroup(std::size_t mark) {
    if (mark > _queue.size()) return;
    std::vector<Queued> group(
        std::make_move_iterator(_queue.begin() + static_cast<std::ptrdiff_t>(mark)),
        std::make_move_iterator(_queue.end()));
    _queue.resize(mark);
    // The group's quads stay queued until the frame's render; its commands may queue more
    // (flush reads them by position when it draws them).
    run(group, _quads);
}

void Renderer::pushGroup(float globalZOrder) {
    _openGroups.push_back({std::move(_queue), _groupMark, queue_order(globalZOrder)});
    _queue.clear();
    _groupMark = 0;
}

void Renderer::popGroup() {
    if (_openGroups.empty()) return;
    OpenGroup open = std::move(_openGroups.back());
    _openGroups.pop_back();
    auto group = std::make_unique<std::vector<Queued>>(std::move(_queue));
    _queue = std::move(open.outer);
    _groupMark = open.groupMark;
    if (group->empty()) return;
    Queued q{open.order, nullptr, nullptr};
    q.group = std::move(group);
    _queue.push_back(std::move(q));
}

void Renderer::run(std::vector<Queued>& queue, const std::vector<V3F_C4B_T2F_Quad>& quads) {
    // Most frames queue in order already; a stable sort would still take a buffer of them all.
    // At order 0, opaque 3D (stage 0) goes first, then transparent 3D (stage 1) farthest first.
    const auto earlier = [](const Queued& a, const Queued& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.order != 0 || a.stage != b.stage) return a.order == 0 && a.stage < b.stage;
        return a.stage == 1 && a.depth > b.depth;
    };
    if (!std::is_sorted(queue.begin(), queue.end(), earlier))
        std::stable_sort(queue.begin(), queue.end(), earlier);
    const bool gl = HeadlessGLContext::isAnyCurrent();
    std::vector<const Queued*> batch;
    batch.reserve(queue.size());  // grown once, not doubling its way up through the frame
    for (Queued& q : queue) {
        if (q.group) {
            if (gl && !batch.empty()) flush(*batch.front(), quads, batch);
            run(*q.group, quads);
        } else if (q.run) {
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

void Renderer::prepareBuffers(std::size_t quads) {
    const void* context = HeadlessGLContext::currentHandle();
    if (context != _context) {
        // Names of a context that is gone are no use here (contexts are never named twice).
        _context = context;
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        _indexQuads = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    if (_indexQuads >= quads) return;
    // Two triangles per quad: tl bl tr, tr bl br.
    _indexQuads = std::min(std::max<std::size_t>(quads, 64), kQuadsADraw);
    std::vector<GLushort> indices(_indexQuads * 6);
    for (std::size_t i = 0; i < _indexQuads; ++i) {
        const auto base = static_cast<GLushort>(i * 4);
        const GLushort quad[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
}

void Renderer::flush(const Queued& key, const std::vector<V3F_C4B_T2F_Quad>& quads,
                     std::vector<const Queued*>& batch) {
    // A batch of one run of quads (the usual case) draws them where they are: the frame's stay
    // until the next frame renders. Others are gathered once where the frame keeps them.
    std::size_t first = batch.front()->first, count = 0;
    bool inPlace = &quads == &_frameQuads;
    for (const Queued* q : batch) {
        inPlace = inPlace && q->first == first + count;
        count += q->count;
    }
    const V3F_C4B_T2F_Quad* data = quads.data() + first;
    if (!inPlace) {
        first = _drawnQuads.size();
        for (const Queued* q : batch)
            _drawnQuads.insert(_drawnQuads.end(),
                               quads.begin() + static_cast<std::ptrdiff_t>(q->first),
                               quads.begin() + static_cast<std::ptrdiff_t>(q->first + q->count));
        data = _drawnQuads.data() + first;
    }
    batch.clear();
    if (count == 0 || !key.state->getGLProgram()) {
        if (!inPlace) _drawnQuads.resize(first);
        return;
    }

    prepareBuffers(count);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(V3F_C4B_T2F_Quad)), data,
                 GL_STREAM_DRAW);
    // The vertices are in world space already: the model-view is the identity.
    key.state->apply(Mat4());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, key.texture);
    applyBlend(key.blend);
    GL::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                            (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                            (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    // 16-bit indices, in draws of as many quads as they reach (one batch all the same).
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    for (std::size_t done = 0; done < count; done += kQuadsADraw) {
        const std::size_t at = done * sizeof(V3F_C4B_T2F_Quad);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(at + offsetof(V3F_C4B_T2F, vertices)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(at + offsetof(V3F_C4B_T2F, colors)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(at + offsetof(V3F_C4B_T2F, texCoords)));
        const std::size_t n = std::min(kQuadsADraw, count - done);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ++_drawnBatches;
    _drawnVertices += static_cast<unsigned int>(count * 4);
    keepQuads(key, inPlace, first, count);
}

void Renderer::keepQuads(const Queued& key, bool inFrame, std::size_t first, std::size_t count) {
    // Kept as drawn, in world space, in pieces of as many quads as 16-bit indices reach; the
    // vertices and indices are written out when the frame's batches are asked for.
    constexpr std::size_t kQuadsAPiece = 65536 / 4;
    DrawnBatch kept;
    kept.textureName = key.texture;
    textureSize(key.texture, &kept.textureWidth, &kept.textureHeight);
    kept.blend = key.blend;
    for (std::size_t done = 0; done < count; done += kQuadsAPiece) {
        _kept.push_back(
            {_recorded.size(), inFrame, first + done, std::min(kQuadsAPiece, count - done)});
        _recorded.push_back(kept);
    }
}

const std::vector<DrawnBatch>& Renderer::getRecordedBatches() const {
    for (const KeptQuads& k : _kept) {
        const std::vector<V3F_C4B_T2F_Quad>& quads = k.inFrame ? _frameQuads : _drawnQuads;
        if (k.first + k.count > quads.size()) continue;
        DrawnBatch& batch = _recorded[k.batch];
        batch.vertices.reserve(k.count * 4);
        batch.indices.reserve(k.count * 6);
        for (std::size_t i = 0; i < k.count; ++i) {
            const V3F_C4B_T2F_Quad& q = quads[k.first + i];
            for (const V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br})
                batch.vertices.push_back(
                    {Vec2(v->vertices.x, v->vertices.y), v->colors, v->texCoords});
            const auto base = static_cast<std::uint16_t>(i * 4);
            batch.indices.insert(
                batch.indices.end(),
                {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                 static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1),
                 static_cast<std::uint16_t>(base + 3)});
        }
    }
    _kept.clear();
    return _recorded;
}

void Renderer::drawTriangles(GLProgramState* state, DrawnBatch batch) {
    addDrawnBatches(1);
    addDrawnVertices(batch.vertices.size());
    if (batch.texture && !batch.textureName) {
        batch.textureName = batch.texture->getName();
        batch.textureWidth = batch.texture->getPixelsWide();
        batch.textureHeight = batch.texture->getPixelsHigh();
    }
    if (state && state->getGLProgram() && !batch.indices.empty() &&
        HeadlessGLContext::isAnyCurrent()) {
        setUpClientVertices(batch.textureName, state, batch.blend, batch.vertices.data(),
                            batch.modelView);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_SHORT,
                       batch.indices.data());
    }
    _recorded.push_back(std::move(batch));
}

void Renderer::clear() {
    std::vector<Queued> queue;
    queue.swap(_queue);
    std::vector<OpenGroup> open;
    open.swap(_openGroups);
    _groupMark = 0;
    _quads.clear();
    for (Queued& q : queue) release(q);
    for (OpenGroup& group : open)
        for (Queued& q : group.outer) release(q);
}

}  // namespace cocos2d
