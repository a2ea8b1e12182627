#pragma once
// One target of a touch sequence: the event node that became a target, the touch mode it had
// when the sequence began and, in one-touch mode, the id of the touch it follows.

#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class LuaEventNode;
class Touch;

class LuaTouchTargetNode : public Ref {
public:
    static LuaTouchTargetNode* create(LuaEventNode* eventNode);
    ~LuaTouchTargetNode() override;

    LuaEventNode* getEventNode() const { return _eventNode; }
    int getTouchMode() const { return _touchMode; }
    int getTrackedTouchId() const { return _trackedTouchId; }
    void setTrackedTouchId(int id) { _trackedTouchId = id; }
    // The first touch of the list with the tracked id, else null.
    Touch* findTrackedTouch(const std::vector<Touch*>& touches) const;

private:
    explicit LuaTouchTargetNode(LuaEventNode* eventNode);

    LuaEventNode* _eventNode;  // retained
    int _touchMode;
    int _trackedTouchId = 0;
};

}  // namespace cocos2d
