/*
 * Holds one target of a touch sequence and keeps its event node alive while the target exists.
 */
#include "host/touch/LuaTouchTargetNode.h"

#include <new>

#include "base/Touch.h"
#include "host/touch/LuaEventNode.h"

namespace cocos2d {

namespace {

Touch* find_touch_with_id(const std::vector<Touch*>& touches, int id) {
    for (Touch* touch : touches) {
        if (touch && touch->getID() == id) return touch;
    }
    return nullptr;
}

}  // namespace

LuaTouchTargetNode::LuaTouchTargetNode(LuaEventNode* eventNode)
    : _eventNode(eventNode), _touchMode(eventNode->getTouchMode()) {
    _eventNode->retain();
}

LuaTouchTargetNode::~LuaTouchTargetNode() { _eventNode->release(); }

LuaTouchTargetNode* LuaTouchTargetNode::create(LuaEventNode* eventNode) {
    if (!eventNode) return nullptr;
    // Autoreleased: the caller must retain it, as a Vector does on pushBack.
    auto* target = new (std::nothrow) LuaTouchTargetNode(eventNode);
    if (target) target->autorelease();
    return target;
}

Touch* LuaTouchTargetNode::findTrackedTouch(const std::vector<Touch*>& touches) const {
    return find_touch_with_id(touches, _trackedTouchId);
}

}  // namespace cocos2d
