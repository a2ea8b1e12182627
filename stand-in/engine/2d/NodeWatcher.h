#pragma once
// Watches nodes without holding them: told, from a node's destructor, when one of them goes, so
// that what still points at the node can forget it.

#include <functional>
#include <unordered_set>
#include <utility>

namespace cocos2d {

class Node;

class NodeWatcher {
public:
    // gone is called with each watched node as it goes (for its address only). It must not end
    // other watchers.
    explicit NodeWatcher(std::function<void(const Node*)> gone) : _gone(std::move(gone)) {}
    ~NodeWatcher();
    NodeWatcher(const NodeWatcher&) = delete;
    NodeWatcher& operator=(const NodeWatcher&) = delete;

    // Watching a node twice, or null, changes nothing.
    void watch(const Node* node);
    // Stops watching every node.
    void clear();

    // Called by a node as it goes.
    static void nodeGone(const Node* node);

private:
    std::function<void(const Node*)> _gone;
    std::unordered_set<const Node*> _nodes;
};

}  // namespace cocos2d
