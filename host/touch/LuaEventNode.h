#pragma once
// The touch state of one script-touchable node: whether touch is on, its mode, capture and
// swallow settings, and the delivery of one touch (or a list of touches) to the scripts as an
// event table handed to the Lua function "EventDispatcher" of "cc.Node".
//
// An event node does not own its node. When the node is destroyed the script host detaches the
// event node (LuaNodeManager::forgetNode), so it never reaches a destroyed node.

#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class Node;
class Touch;

class LuaEventNode : public Ref {
public:
    // Event kinds.
    enum { kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3, kAdded = 4, kRemoved = 5 };
    // Phases.
    enum { kCapturing = 0, kTargeting = 1 };
    // Touch modes.
    enum { kAllTouches = 0, kOneTouch = 1 };

    static LuaEventNode* create(Node* node);
    ~LuaEventNode() override = default;

    virtual LuaEventNode* findAncestorEventNode();
    virtual bool isVisibleUpToRoot();
    virtual bool isNodeRunning();
    virtual void attachToTouchManager();
    virtual void detachFromTouchManager();

    virtual bool isTouchCaptureEnabled() { return _touchCaptureEnabled; }
    virtual void setTouchCaptureEnabled(bool enabled) { _touchCaptureEnabled = enabled; }
    virtual bool isTouchSwallowEnabled() { return _touchSwallowEnabled; }
    virtual void setTouchSwallowEnabled(bool enabled) { _touchSwallowEnabled = enabled; }

    virtual bool capturingTouchBegan(Touch* touch, void* ignored);
    virtual bool capturingTouchMoved(Touch* touch, void* ignored);
    virtual void capturingTouchEnded(Touch* touch, void* ignored);
    virtual void capturingTouchCancelled(Touch* touch, void* ignored);
    virtual void capturingTouchesBegan(const std::vector<Touch*>& touches, void* ignored);
    virtual void capturingTouchesMoved(const std::vector<Touch*>& touches, void* ignored);
    virtual void capturingTouchesEnded(const std::vector<Touch*>& touches, void* ignored);
    virtual void capturingTouchesCancelled(const std::vector<Touch*>& touches, void* ignored);
    virtual void capturingTouchesAdded(const std::vector<Touch*>& touches, void* ignored);
    virtual void capturingTouchesRemoved(const std::vector<Touch*>& touches, void* ignored);

    virtual bool isTouchEnabled() { return _node && _touchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() { return _touchMode; }

    // Targeting began always accepts, whatever the script answered.
    virtual bool targetingTouchBegan(Touch* touch, void* ignored);
    virtual void targetingTouchMoved(Touch* touch, void* ignored);
    virtual void targetingTouchEnded(Touch* touch, void* ignored);
    virtual void targetingTouchCancelled(Touch* touch, void* ignored);
    virtual void targetingTouchesBegan(const std::vector<Touch*>& touches, void* ignored);
    virtual void targetingTouchesMoved(const std::vector<Touch*>& touches, void* ignored);
    virtual void targetingTouchesEnded(const std::vector<Touch*>& touches, void* ignored);
    virtual void targetingTouchesCancelled(const std::vector<Touch*>& touches, void* ignored);
    virtual void targetingTouchesAdded(const std::vector<Touch*>& touches, void* ignored);
    virtual void targetingTouchesRemoved(const std::vector<Touch*>& touches, void* ignored);

    // One event to the scripts; the answer of "EventDispatcher" (1 for true, else 0). A kind
    // outside the form's range, a detached node or a node that never reached a script: 0, no call.
    virtual int dispatchTouchesToLua(int kind, const std::vector<Touch*>& touches, int phase);
    virtual int dispatchTouchToLua(int kind, Touch* touch, int phase);

    Node* getOwnerNode() const { return _node; }
    // The key under which the touch dispatch manager files this event node.
    Node* getOwnerOrDetachedNode() const { return _node ? _node : _detachedNode; }
    void detachNode();

protected:
    explicit LuaEventNode(Node* node) : _node(node) {}

    Node* _node;
    Node* _detachedNode = nullptr;
    bool _touchCaptureEnabled = true;
    bool _touchSwallowEnabled = true;
    bool _touchEnabled = false;
    int _touchMode = kOneTouch;
};

}  // namespace cocos2d
