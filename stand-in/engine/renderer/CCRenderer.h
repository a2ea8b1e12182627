#pragma once
// The frame's render queue. Commands added while the scene is visited run, in the order of their
// global Z (ties in the order they came), when the director renders the frame:
// - custom commands run their function;
// - quad commands draw textured, coloured quads (already in world space) with a program and a
//   blend function. Consecutive quads of the same texture, program and blend function are drawn
//   in one batch (one draw call) unless batching is turned off.
// - 3D commands (add3DCommand) of global Z 0 run between the commands of negative and of zero
//   global Z: the opaque ones first in the order they came, then the transparent ones from the
//   farthest to the nearest; a 3D command of another global Z runs among the others by its order.
// A group (begin/endGroup) renders the commands queued since it began at once, in the GL state
// of that moment: a render texture draws what was visited between its begin and end into itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/DrawnBatch.h"

namespace cocos2d {

class GLProgramState;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Queues the command's function as it is now; the owner, when given, is kept alive until the
    // command has run.
    void addCommand(CustomCommand* command, Ref* owner = nullptr);
    // Queues a 3D command's function (see above); depth is its distance from the camera. The
    // owner, when given, is kept alive until it has run.
    void add3DCommand(float globalZOrder, bool transparent, float depth, std::function<void()> run,
                      Ref* owner);
    // Queues quads, transformed by the model-view now, to draw with the texture (a GL name), the
    // state's program and the blend function. The state is held until they are drawn.
    void addQuads(float globalZOrder, unsigned int texture, GLProgramState* state,
                  const BlendFunc& blend, const V3F_C4B_T2F_Quad* quads, std::size_t count,
                  const Mat4& modelView);
    // Queues 2D vertices in the node's space to draw as the GL primitive mode (triangles, a
    // strip, a fan, lines) with the texture (a GL name, 0 for none), the state's program with the
    // model-view, and the blend function: one draw call, never merged with others.
    void addVertices(float globalZOrder, unsigned int texture, GLProgramState* state,
                     const BlendFunc& blend, std::vector<V2F_C4B_T2F> vertices, unsigned int mode,
                     const Mat4& modelView);
    // Draws client vertices now, in the current GL state, and counts the draw call.
    void drawVertices(unsigned int texture, GLProgramState* state, const BlendFunc& blend,
                      const V2F_C4B_T2F* vertices, std::size_t count, unsigned int mode,
                      const Mat4& modelView);

    // Runs every queued command.
    void render();
    std::size_t queuedCommands() const { return _queue.size(); }
    void clear();

    // Marks the queue; endGroup renders what was queued since its mark, now.
    std::size_t beginGroup() {
        _groupMark = _queue.size();
        return _groupMark;
    }
    void endGroup(std::size_t mark);

    // Opens a queue of its own at the global Z: what is queued until popGroup runs together in
    // the group's place among the others, sorted by its own global Z within the group (so a
    // clipping node's stencil and children draw inside its clip, whatever global Z they have).
    // Groups nest.
    void pushGroup(float globalZOrder);
    void popGroup();

    void setBatching(bool on) { _batching = on; }
    bool isBatching() const { return _batching; }
    // Draw calls and vertices of the last render (a group's count adds to the frame's).
    unsigned int getDrawnBatches() const { return _drawnBatches; }
    unsigned int getDrawnVertices() const { return _drawnVertices; }
    void resetStats() { _drawnBatches = _drawnVertices = 0; }

    // Draws an indexed triangle batch now, in the node's space with the state's program and the
    // batch's model-view, texture and blend function (nothing is drawn without a current context
    // or a program), and keeps it among the frame's batches, counted with the draw calls.
    void drawTriangles(GLProgramState* state, DrawnBatch batch);

    // ---- the triangle batches of the frame: those the renderer draws (quads, vertices in
    // triangles, strips or fans, and indexed triangles), kept until the next frame starts
    // rendering. Lines, points and what custom commands draw through GL themselves are not kept.
    const std::vector<DrawnBatch>& getRecordedBatches() const;
    void addDrawnBatches(std::size_t count) { _drawnBatches += static_cast<unsigned int>(count); }
    void addDrawnVertices(std::size_t count) { _drawnVertices += static_cast<unsigned int>(count); }

private:
    struct Queued {
        float order;
        std::function<void()> run;  // empty for quads
        Ref* owner;
        unsigned int texture = 0;
        GLProgramState* state = nullptr;  // held
        BlendFunc blend = BlendFunc::DISABLE;
        std::size_t first = 0, count = 0;  // quads in _quads
        int stage = 2;                     // at global Z 0: 3D opaque, 3D transparent, the rest
        float depth = 0;                   // of a transparent 3D command
        std::unique_ptr<std::vector<Queued>> group{};  // the commands of a group (pushGroup)
    };
    struct OpenGroup {
        std::vector<Queued> outer;  // the queue the group goes into
        std::size_t groupMark;      // its mark (beginGroup)
        float order;
    };
    // A quad batch drawn this frame, kept as its quads until someone asks for the frame's
    // batches: most frames are never read back.
    struct KeptQuads {
        std::size_t batch;                 // its place in _recorded
        bool inFrame = false;              // quads in _frameQuads, else in _drawnQuads
        std::size_t first = 0, count = 0;  // their place there
    };
    void run(std::vector<Queued>& queue, const std::vector<V3F_C4B_T2F_Quad>& quads);
    void flush(const Queued& key, const std::vector<V3F_C4B_T2F_Quad>& quads,
               std::vector<const Queued*>& batch);
    // Makes the buffers the quad batches draw from in the current context, with indices for as
    // many quads as that.
    void prepareBuffers(std::size_t quads);
    void keepQuads(const Queued& key, bool inFrame, std::size_t first, std::size_t count);
    static void release(Queued& q);
    // Uses the state with the model-view, the texture and the blend function, and points the
    // position, colour and texture-coordinate attributes at the client vertices.
    static void setUpClientVertices(unsigned int texture, GLProgramState* state,
                                    const BlendFunc& blend, const V2F_C4B_T2F* vertices,
                                    const Mat4& modelView);
    static void applyBlend(const BlendFunc& blend);
    // Keeps vertices drawn as triangles, a strip or a fan among the frame's batches.
    void keepDrawn(unsigned int texture, const BlendFunc& blend, const Mat4& modelView,
                   const V2F_C4B_T2F* vertices, std::size_t count, unsigned int mode);
    // The size of a GL texture in the current context (0 x 0 for none).
    static void textureSize(unsigned int texture, int* width, int* height);

    std::vector<Queued> _queue;
    mutable std::vector<DrawnBatch> _recorded;
    mutable std::vector<KeptQuads> _kept;  // those of _recorded still to fill in
    // The quads of the frame's render, drawn from where they were queued and kept until the
    // next; batches drawn otherwise (of several runs of quads, by a group or a render nested
    // in a command's function) are gathered in _drawnQuads.
    std::vector<V3F_C4B_T2F_Quad> _frameQuads;
    std::vector<V3F_C4B_T2F_Quad> _drawnQuads;
    int _rendering = 0;  // renders running (more than one when nested)
    std::vector<V3F_C4B_T2F_Quad> _quads;
    // Quads join the queued entry before them only at or past the last group's mark.
    std::size_t _groupMark = 0;
    std::vector<OpenGroup> _openGroups;  // innermost last; _queue is the innermost's own
    bool _batching = true;
    unsigned int _drawnBatches = 0, _drawnVertices = 0;
    // GL objects of the context they were made in.
    const void* _context = nullptr;
    unsigned int _vbo = 0, _ibo = 0;
    std::size_t _indexQuads = 0;
    // Quads one draw reaches with 16-bit indices.
    static constexpr std::size_t kQuadsADraw = 65536 / 4;
};

}  // namespace cocos2d
