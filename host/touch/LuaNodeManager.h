#pragma once
// The list of all event nodes, at most one per node. The singleton exists while the list is not
// empty: it is made on first use and deletes itself when its last event node is removed.

#include "base/Ref.h"
#include "base/Vector.h"
#include "host/touch/LuaEventNode.h"

namespace cocos2d {

class Node;

class LuaNodeManager : public Ref {
public:
    static LuaNodeManager* getInstance();
    static void destroyInstance();
    // The node (an engine object being destroyed) loses its event node: touch is switched off
    // and the event node detached and removed, so nothing reaches the node afterwards. Only the
    // address is compared; the object is not touched. Nothing happens without a manager.
    static void forgetNode(const Ref* object);

    ~LuaNodeManager() override = default;

    // The node's event node; with create set, a missing one is made and listed.
    LuaEventNode* getEventNode(Node* node, bool create);
    // Drops the first occurrence; an emptied list destroys the manager.
    void removeEventNode(LuaEventNode* eventNode);
    // What the script function "removeTouchEvent" does: touch off, detach, remove.
    static void removeTouchEvent(LuaEventNode* eventNode);

private:
    LuaNodeManager() { _eventNodes.reserve(100); }

    Vector<LuaEventNode*> _eventNodes;
};

}  // namespace cocos2d
