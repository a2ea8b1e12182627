/*
 * Keeps a component's owner pointer in step with the shared link table. setOwner unlinks the old
 * owner before linking the new one, and forgetOwner hands the table a callback that nulls the
 * owner.
 */
#include "2d/Component.h"

#include "2d/NodeLinks.h"

namespace cocos2d {

Component::~Component() { setOwner(nullptr); }

void Component::setOwner(Node* owner) {
    if (owner == _owner) return;
    if (_owner) NodeLinks<Component>::instance().unlink(_owner, this);
    _owner = owner;
    if (owner) NodeLinks<Component>::instance().link(owner, this);
}

void Component::forgetOwner(const Node* node) {
    NodeLinks<Component>::instance().forget(
        node, [](Component* component) { component->_owner = nullptr; });
}

}  // namespace cocos2d
