#include "2d/Component.h"

#include <unordered_map>

namespace cocos2d {

namespace {
// The components of each owner, so that a node that goes is forgotten by them.
std::unordered_multimap<const Node*, Component*>& ownedBy() {
    static std::unordered_multimap<const Node*, Component*> map;
    return map;
}

void unlinkOwned(const Node* owner, const Component* component) {
    auto [it, end] = ownedBy().equal_range(owner);
    for (; it != end; ++it) {
        if (it->second == component) {
            ownedBy().erase(it);
            return;
        }
    }
}
}  // namespace

Component::~Component() { setOwner(nullptr); }

void Component::setOwner(Node* owner) {
    if (owner == _owner) return;
    if (_owner) unlinkOwned(_owner, this);
    _owner = owner;
    if (owner) ownedBy().emplace(owner, this);
}

void Component::forgetOwner(const Node* node) {
    auto [it, end] = ownedBy().equal_range(node);
    for (auto i = it; i != end; ++i) i->second->_owner = nullptr;
    ownedBy().erase(it, end);
}

}  // namespace cocos2d
