#pragma once
// A named part attached to one node.

#include <string>

#include "base/Ref.h"

namespace cocos2d {

class Node;

class Component : public Ref {
public:
    static Component* create();
    virtual bool init() { return true; }

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    // The owner is not held: a node that goes is forgotten by the components it owned, also by
    // one it never took (a script's setOwner).
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner);
    // Called by a node as it goes.
    static void forgetOwner(const Node* node);
    ~Component() override;
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    virtual void update(float) {}
    // Called by the node that takes the component (its owner is set) and by the node that lets
    // it go (its owner still set).
    virtual void onAdd() {}
    virtual void onRemove() {}

private:
    std::string _name;
    Node* _owner = nullptr;
    bool _enabled = true;
};

}  // namespace cocos2d
