#include "renderer/CCRenderer.h"

#include <algorithm>

namespace cocos2d {

Renderer::~Renderer() { clear(); }

void Renderer::addCommand(CustomCommand* command, Ref* owner) {
    if (!command) return;
    if (owner) owner->retain();
    _queue.push_back({command->getGlobalOrder(), command->func, owner});
}

void Renderer::render() {
    std::vector<Queued> queue;
    queue.swap(_queue);  // commands queued while these run wait for the next frame
    _recorded.clear();
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Queued& a, const Queued& b) { return a.order < b.order; });
    for (Queued& q : queue) {
        if (q.run) q.run();
        if (q.owner) q.owner->release();
    }
}

void Renderer::recordBatch(DrawnBatch batch) {
    addDrawnBatches(1);
    addDrawnVertices(batch.vertices.size());
    _recorded.push_back(std::move(batch));
}

void Renderer::clear() {
    std::vector<Queued> queue;
    queue.swap(_queue);
    for (Queued& q : queue)
        if (q.owner) q.owner->release();
}

}  // namespace cocos2d
