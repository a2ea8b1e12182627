#pragma once
// Objects that point at nodes without holding them, by node, so that a node that goes can be
// forgotten by each of them. Made once and never destroyed: nodes may go during exit, after
// static objects are gone.

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace cocos2d {

class Node;

template <class T>
class NodeLinks {
public:
    static NodeLinks& instance() {
        static auto* links = new NodeLinks();
        return *links;
    }

    // Each costs the same however many objects point at the node.
    void link(const Node* node, T* object) { _links[node].insert(object); }

    void unlink(const Node* node, const T* object) {
        const auto it = _links.find(node);
        if (it == _links.end()) return;
        it->second.erase(const_cast<T*>(object));
        if (it->second.empty()) _links.erase(it);
    }

    // Calls forget(object) for each object linked to the node, then drops the node's links.
    template <class Forget>
    void forget(const Node* node, Forget forget) {
        const auto it = _links.find(node);
        if (it == _links.end()) return;
        const std::unordered_set<T*> objects = std::move(it->second);
        _links.erase(it);
        for (T* object : objects) forget(object);
    }

private:
    std::unordered_map<const Node*, std::unordered_set<T*>> _links;
};

}  // namespace cocos2d
