/*
 * Keeps a lazily created singleton list of event nodes, at most one per node, each found by a
 * linear search on its owner node. removeTouchEvent switches touch off, detaches the node and
 * takes the event node out of the list. Once the list is empty the singleton deletes itself, and
 * the next getInstance makes a fresh one.
 */
#include "host/touch/LuaNodeManager.h"

#include <new>

#include "2d/Node.h"
#include "host/touch/LuaEventNode.h"

namespace cocos2d {

namespace {
LuaNodeManager* s_nodeManager = nullptr;
}

LuaNodeManager* LuaNodeManager::getInstance() {
    if (!s_nodeManager) s_nodeManager = new (std::nothrow) LuaNodeManager();
    return s_nodeManager;
}

void LuaNodeManager::destroyInstance() {
    LuaNodeManager* manager = s_nodeManager;
    s_nodeManager = nullptr;
    delete manager;
}

LuaEventNode* LuaNodeManager::getEventNode(Node* node, bool create) {
    if (!node) return nullptr;
    for (LuaEventNode* eventNode : _eventNodes) {
        if (eventNode->getOwnerNode() == node) return eventNode;
    }
    if (!create) return nullptr;
    LuaEventNode* eventNode = LuaEventNode::create(node);
    _eventNodes.pushBack(eventNode);
    return eventNode;
}

void LuaNodeManager::removeEventNode(LuaEventNode* eventNode) {
    _eventNodes.eraseObject(eventNode);
    // After destroyInstance this object is deleted, so nothing may touch members once this call
    // returns.
    if (_eventNodes.empty() && s_nodeManager == this) destroyInstance();
}

void LuaNodeManager::removeTouchEvent(LuaEventNode* eventNode) {
    eventNode->retain();  // the manager's list may hold the last reference
    eventNode->setTouchEnabled(false);
    eventNode->detachNode();
    if (s_nodeManager) s_nodeManager->removeEventNode(eventNode);
    eventNode->release();
}

void LuaNodeManager::forgetNode(const Ref* object) {
    if (!s_nodeManager || !object) return;
    // The return after the first match stops the loop from going on over a list that
    // removeTouchEvent has just changed, and whose manager it may have deleted.
    for (LuaEventNode* eventNode : s_nodeManager->_eventNodes) {
        if (static_cast<const void*>(eventNode->getOwnerNode()) ==
            static_cast<const void*>(object)) {
            removeTouchEvent(eventNode);
            return;
        }
    }
}

}  // namespace cocos2d
