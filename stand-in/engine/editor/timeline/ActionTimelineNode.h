#pragma once
// A node that holds a root node (as its child) and the timeline that plays on it; both are
// retained. Entering the scene, it runs the timeline on the root from frame 0, looping.
#include "2d/Node.h"
#include "editor/timeline/ActionTimeline.h"

namespace cocostudio::timeline {

class ActionTimelineNode : public cocos2d::Node {
public:
    static ActionTimelineNode* create(cocos2d::Node* root, ActionTimeline* action);
    ActionTimelineNode() = default;
    ~ActionTimelineNode() override;

    using cocos2d::Node::init;
    virtual bool init(cocos2d::Node* root, ActionTimeline* action);

    virtual void setRoot(cocos2d::Node* root);
    virtual cocos2d::Node* getRoot() const { return _root; }
    virtual void setActionTimeline(ActionTimeline* action);
    virtual ActionTimeline* getActionTimeline() const { return _action; }

    void onEnter() override;

private:
    cocos2d::Node* _root = nullptr;
    ActionTimeline* _action = nullptr;
};

}  // namespace cocostudio::timeline
