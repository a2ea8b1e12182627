#pragma once
// Clipping what a node's visit queues to a rectangle of the node's space with the GL scissor
// box: a command before sets the box (the rectangle's corners through the node's transform, the
// projection and the viewport of the bound target; inside an outer box both clip), a command
// after puts back what was in force.

#include <functional>

#include "math/Mat4.h"
#include "math/Rect.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

class Node;
class Renderer;

class ScissorClip {
public:
    // Runs visit between the two commands; without a GL context it only runs visit.
    void queue(Renderer* renderer, Node* owner, const Rect& region, const Mat4& transform,
               const std::function<void()>& visit);

private:
    void begin(const Rect& region, const Mat4& transform);
    void end();

    CustomCommand _before, _after;
    bool _wasOn = false;
    int _old[4] = {};
};

}  // namespace cocos2d
