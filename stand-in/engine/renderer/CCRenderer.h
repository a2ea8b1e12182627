#pragma once
// The frame's render queue: commands added while the scene is visited run, in the order of
// their global Z (ties in the order they came), when the director renders the frame.

#include <functional>
#include <vector>

#include "base/Ref.h"
#include "renderer/CCCustomCommand.h"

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

private:
    struct Queued {
        float order;
        std::function<void()> run;
        Ref* owner;
    };
    std::vector<Queued> _queue;
};

}  // namespace cocos2d
