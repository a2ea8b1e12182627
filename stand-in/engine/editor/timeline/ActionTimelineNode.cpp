#include "editor/timeline/ActionTimelineNode.h"

#include <new>

#include "base/RetainInto.h"

namespace cocostudio::timeline {

ActionTimelineNode* ActionTimelineNode::create(cocos2d::Node* root, ActionTimeline* action) {
    auto* node = new (std::nothrow) ActionTimelineNode();
    if (node && node->init(root, action)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ActionTimelineNode::~ActionTimelineNode() {
    if (_action) _action->release();
    if (_root) _root->release();
}

bool ActionTimelineNode::init(cocos2d::Node* root, ActionTimeline* action) {
    setRoot(root);
    setActionTimeline(action);
    return cocos2d::Node::init();
}

void ActionTimelineNode::onEnter() {
    cocos2d::Node::onEnter();
    if (!_root || !_action) return;
    _root->runAction(_action);  // binds the tracks to the tree; refused while it runs there
    _action->gotoFrameAndPlay(0);
}

void ActionTimelineNode::setRoot(cocos2d::Node* root) {
    if (root == _root) return;
    if (_root && _root->getParent() == this) removeChild(_root, true);
    if (root && !root->getParent()) addChild(root);
    retain_into(_root, root);  // the old root's end may end this node: nothing follows
}

void ActionTimelineNode::setActionTimeline(ActionTimeline* action) {
    if (action == _action) return;
    retain_into(_action, action);  // the old action's tracks may hold this node
}

}  // namespace cocostudio::timeline
