#pragma once
// The frame's render queue: commands added while the scene is visited run, in the order of
// their global Z (ties in the order they came), when the director renders the frame.

#include <functional>
#include <vector>

#include "base/Ref.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/DrawnBatch.h"

namespace cocos2d {

class Renderer {
public:
    ~Renderer();
    // Queues the command's function as it is now; the owner, when given, is kept alive until the
    // command has run.
    void addCommand(CustomCommand* command, Ref* owner = nullptr);
    void render();
    std::size_t queuedCommands() const { return _queue.size(); }
    void clear();

    // ---- drawn batches: each batch a command draws is counted and kept until the next frame
    // starts rendering.
    void recordBatch(DrawnBatch batch);
    const std::vector<DrawnBatch>& getRecordedBatches() const { return _recorded; }
    void addDrawnBatches(std::size_t count) { _drawnBatches += count; }
    void addDrawnVertices(std::size_t count) { _drawnVertices += count; }
    std::size_t getDrawnBatches() const { return _drawnBatches; }
    std::size_t getDrawnVertices() const { return _drawnVertices; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

private:
    struct Queued {
        float order;
        std::function<void()> run;
        Ref* owner;
    };
    std::vector<Queued> _queue;
    std::vector<DrawnBatch> _recorded;
    std::size_t _drawnBatches = 0;
    std::size_t _drawnVertices = 0;
};

}  // namespace cocos2d
