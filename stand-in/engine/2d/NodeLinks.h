#pragma once
// Objects that point at nodes without holding them, by node, so that a node that goes can be
// forgotten by each of them. Made once and never destroyed: nodes may go during exit, after
// static objects are gone.

#include <unordered_map>

namespace cocos2d {

class Node;

template <class T>
class NodeLinks {
public:
    static NodeLinks& instance() {
        static auto* links = new NodeLinks();
        return *links;
    }

    void link(const Node* node, T* object) { _links.emplace(node, object); }

    void unlink(const Node* node, const T* object) {
        auto [it, end] = _links.equal_range(node);
        for (; it != end; ++it) {
            if (it->second == object) {
                _links.erase(it);
                return;
            }
        }
    }

    // Calls forget(object) for each object linked to the node, then drops the node's links.
    template <class Forget>
    void forget(const Node* node, Forget forget) {
        auto [it, end] = _links.equal_range(node);
        for (auto i = it; i != end; ++i) forget(i->second);
        _links.erase(it, end);
    }

private:
    std::unordered_multimap<const Node*, T*> _links;
};

}  // namespace cocos2d
