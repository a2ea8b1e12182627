#pragma once

#include "2d/Node.h"

#include <utility>

namespace mapruntime {

// Holds one reference to an engine node for as long as a unit record points at it, so a script that
// lets a sprite go while its unit is still cached cannot leave the map runtime with a dangling
// pointer.
class RetainedNode {
public:
    RetainedNode() = default;
    explicit RetainedNode(cocos2d::Node* node) : _node(node) {
        if (_node) _node->retain();
    }
    RetainedNode(const RetainedNode& other) : RetainedNode(other._node) {}
    RetainedNode(RetainedNode&& other) noexcept : _node(std::exchange(other._node, nullptr)) {}
    RetainedNode& operator=(RetainedNode other) noexcept {
        std::swap(_node, other._node);
        return *this;
    }
    ~RetainedNode() {
        if (_node) _node->release();
    }

    cocos2d::Node* get() const { return _node; }
    cocos2d::Node* operator->() const { return _node; }
    explicit operator bool() const { return _node != nullptr; }

private:
    cocos2d::Node* _node = nullptr;
};

}  // namespace mapruntime
