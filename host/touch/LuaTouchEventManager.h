#pragma once
// The one receiver of the engine's touches for every touch-enabled event node. A touch that
// begins while no sequence is under way is tried on the touchable nodes topmost first (in the
// order the running scene is drawn); each hit node runs a capture pass from its outermost
// touchable ancestor down to itself and, unless refused, becomes a target. Later moves, ends
// and cancels of the sequence go to the targets only.
//
// The singleton exists while at least one event node is registered. Scripts may enable,
// disable or remove nodes from inside any delivery: unregistrations made while the manager
// delivers wait until the delivery ends, and a manager whose last node goes away inside one of
// its own callbacks is deleted when that callback returns.

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/Node.h"
#include "base/Vector.h"
#include "host/touch/LuaEventNode.h"
#include "host/touch/LuaTouchTargetNode.h"

namespace cocos2d {

class Event;
class EventListenerTouchAllAtOnce;
class Touch;

class LuaTouchEventManager : public Node {
public:
    // Made on first use; null when it cannot be made.
    static LuaTouchEventManager* getInstance();
    static void destroyInstance();

    ~LuaTouchEventManager() override;
    std::string getDescription() const override;
    void cleanup() override;
    bool init() override;

    // Ignored for an event node without a node or one already listed.
    void registerEventNode(LuaEventNode* eventNode);
    // Ignored while the manager delivers (repaired when the delivery ends); an emptied list
    // destroys the manager.
    void unregisterEventNode(LuaEventNode* eventNode);

    const Vector<LuaEventNode*>& getTouchableNodes() const { return _touchableNodes; }
    const Vector<LuaTouchTargetNode*>& getTouchingTargets() const { return _touchingTargets; }
    const std::set<int>& getTouchIds() const { return _touchIds; }

private:
    LuaTouchEventManager();

    void startTouchListener();
    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // Before the touches beginning are counted: drops the touches the view no longer has down
    // (their end was never heard: the dispatcher was off, as while a scene transition runs); a
    // sequence left with none is over.
    void forgetTouchesNotDown(const std::vector<Touch*>& beginning);
    // The began pass over the touchable nodes, topmost first.
    void findTargets(const std::vector<Touch*>& touches, Event* event);
    void sortEventNodes();
    // Numbers the registered nodes of the scene by draw order, topmost last.
    void collectDrawOrder(Node* scene);
    void dispatchToTargets(const std::vector<Touch*>& touches, Event* event, int kind);
    void deliverToTargets(const std::vector<Touch*>& touches, Event* event, int kind);
    void removeDisabledEventNodes();

    // Keeps the manager alive while one of its callbacks runs.
    class CallbackScope;

    std::set<int> _touchIds;
    Vector<LuaEventNode*> _touchableNodes;
    Vector<LuaTouchTargetNode*> _touchingTargets;
    bool _listening = false;
    EventListenerTouchAllAtOnce* _touchListener = nullptr;  // held while listening
    std::unordered_map<Node*, LuaEventNode*> _eventNodeByNode;
    std::unordered_map<Node*, int> _drawOrderByNode;
    std::unordered_map<float, std::vector<Node*>> _nodesByGlobalZOrder;
    int _drawOrderCounter = 0;
    int _dispatching = 0;  // depth of deliveries under way (a script may inject touches inside one)
    int _callbackDepth = 0;
    bool _destroyPending = false;
};

}  // namespace cocos2d
