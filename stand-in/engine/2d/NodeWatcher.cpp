/*
 * Mirrors each watcher's node set in the shared NodeLinks registry, so nodeGone can reach every
 * watcher of a node.
 */
#include "2d/NodeWatcher.h"

#include "2d/NodeLinks.h"

namespace cocos2d {

NodeWatcher::~NodeWatcher() { clear(); }

void NodeWatcher::clear() {
    for (const Node* node : _nodes) NodeLinks<NodeWatcher>::instance().unlink(node, this);
    _nodes.clear();
}

void NodeWatcher::watch(const Node* node) {
    // Links only when insert added the node, so a repeat watch does nothing.
    if (node && _nodes.insert(node).second) NodeLinks<NodeWatcher>::instance().link(node, this);
}

void NodeWatcher::nodeGone(const Node* node) {
    NodeLinks<NodeWatcher>::instance().forget(node, [node](NodeWatcher* watcher) {
        watcher->_nodes.erase(node);
        if (watcher->_gone) watcher->_gone(node);
    });
}

}  // namespace cocos2d
