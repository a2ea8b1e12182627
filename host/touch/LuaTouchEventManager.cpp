/*
 * Receives the engine's all-at-once touch callbacks and routes them to event nodes. A began with
 * no sequence under way re-sorts the touchable list by the running scene's draw order and runs
 * findTargets over it; every other callback goes through dispatchToTargets to the listed targets
 * only. _dispatching marks a delivery in progress, so unregisterEventNode waits and
 * removeDisabledEventNodes repairs the list afterwards. CallbackScope wraps each callback, so a
 * destroyInstance made inside one only marks the manager and the outermost callback deletes it.
 * _touchIds counts the fingers down and decides whether an end closes the sequence or drops one
 * finger.
 */
#include "host/touch/LuaTouchEventManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <utility>

#include "2d/ProtectedNode.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/RetainScope.h"
#include "base/Touch.h"
#include "base/ccUtils.h"
#include "platform/GLView.h"
#include "host/touch/LuaEventNode.h"
#include "host/touch/LuaTouchTargetNode.h"

namespace cocos2d {

namespace {

// Set by getInstance and cleared by destroyInstance or the destructor; null while no manager
// exists.
LuaTouchEventManager* s_touchManager = nullptr;

// The event node followed by its ancestors' event nodes, nearest first (each retained).
Vector<LuaEventNode*> capture_chain(LuaEventNode* eventNode) {
    // The chain is held for the whole pass, so a script called during it cannot free a link; the
    // walk ends where findAncestorEventNode gives null.
    Vector<LuaEventNode*> chain;
    for (LuaEventNode* n = eventNode; n; n = n->findAncestorEventNode()) chain.pushBack(n);
    return chain;
}

// The node and every touchable ancestor are running, visible up to the root and capturing.
bool is_eligible(LuaEventNode* eventNode) {
    // Every link must pass: one hidden grandparent or one ancestor with capture off shuts the node
    // out of findTargets.
    for (LuaEventNode* n = eventNode; n; n = n->findAncestorEventNode()) {
        if (!n->isNodeRunning() || !n->isVisibleUpToRoot() || !n->isTouchCaptureEnabled())
            return false;
    }
    return true;
}

// The capture pass of a one-touch began, outermost first; false at the first refusal.
bool capture_one_began(const Vector<LuaEventNode*>& chain, Touch* touch, LuaEventNode* target) {
    // The index is decremented before each body, so the last entry, the outermost ancestor, is
    // asked first and the node itself last.
    for (std::size_t i = chain.size(); i-- > 0;) {
        if (!chain.at(i)->capturingTouchBegan(touch, target)) return false;
    }
    return true;
}

// Same outermost-first walk for one-touch targets during a sequence; a finger lifted while others
// stay down (kRemoved) is captured as an end, since for this node the sequence is over.
void capture_one(const Vector<LuaEventNode*>& chain, Touch* touch, LuaEventNode* target, int kind) {
    for (std::size_t i = chain.size(); i-- > 0;) {
        LuaEventNode* n = chain.at(i);
        switch (kind) {
            case LuaEventNode::kMoved:
                n->capturingTouchMoved(touch, target);
                break;
            case LuaEventNode::kEnded:
            case LuaEventNode::kRemoved:
                n->capturingTouchEnded(touch, target);
                break;
            case LuaEventNode::kCancelled:
                n->capturingTouchCancelled(touch, target);
                break;
            default:
                return;  // a touch added while this one is down: nothing for a one-touch node
        }
    }
}

// Multi-touch counterpart: every kind, kAdded and kRemoved included, reaches each capturing
// ancestor with the whole touch list.
void capture_all(const Vector<LuaEventNode*>& chain, const std::vector<Touch*>& touches,
                 LuaEventNode* target, int kind) {
    for (std::size_t i = chain.size(); i-- > 0;) {
        LuaEventNode* n = chain.at(i);
        switch (kind) {
            case LuaEventNode::kBegan:
                n->capturingTouchesBegan(touches, target);
                break;
            case LuaEventNode::kMoved:
                n->capturingTouchesMoved(touches, target);
                break;
            case LuaEventNode::kEnded:
                n->capturingTouchesEnded(touches, target);
                break;
            case LuaEventNode::kCancelled:
                n->capturingTouchesCancelled(touches, target);
                break;
            case LuaEventNode::kAdded:
                n->capturingTouchesAdded(touches, target);
                break;
            case LuaEventNode::kRemoved:
                n->capturingTouchesRemoved(touches, target);
                break;
            default:
                return;
        }
    }
}

// kBegan is delivered by findTargets, so here it falls to the default and does nothing.
void target_all(LuaEventNode* n, const std::vector<Touch*>& touches, Event* event, int kind) {
    switch (kind) {
        case LuaEventNode::kMoved:
            n->targetingTouchesMoved(touches, event);
            break;
        case LuaEventNode::kEnded:
            n->targetingTouchesEnded(touches, event);
            break;
        case LuaEventNode::kCancelled:
            n->targetingTouchesCancelled(touches, event);
            break;
        case LuaEventNode::kAdded:
            n->targetingTouchesAdded(touches, event);
            break;
        case LuaEventNode::kRemoved:
            n->targetingTouchesRemoved(touches, event);
            break;
        default:
            break;
    }
}

}  // namespace

// The scope that brings the depth back to zero deletes a manager marked by destroyInstance, so a
// script that removes the last node still returns into a live object.
class LuaTouchEventManager::CallbackScope {
public:
    explicit CallbackScope(LuaTouchEventManager* manager) : _manager(manager) {
        ++_manager->_callbackDepth;
    }
    ~CallbackScope() {
        if (--_manager->_callbackDepth == 0 && _manager->_destroyPending) delete _manager;
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    LuaTouchEventManager* _manager;
};

// ---- life cycle

LuaTouchEventManager* LuaTouchEventManager::getInstance() {
    // A failed allocation or init leaves the pointer null, so the next call tries again.
    if (!s_touchManager) {
        s_touchManager = new (std::nothrow) LuaTouchEventManager();
        if (s_touchManager && !s_touchManager->init()) {
            delete s_touchManager;
            s_touchManager = nullptr;
        }
    }
    return s_touchManager;
}

void LuaTouchEventManager::destroyInstance() {
    LuaTouchEventManager* manager = s_touchManager;
    // Cleared before any deletion, so a getInstance made during a deferred destroy makes a fresh
    // manager rather than returning the dying one.
    s_touchManager = nullptr;
    if (!manager) return;
    if (manager->_callbackDepth > 0) {
        manager->_destroyPending = true;  // deleted when its callback returns
    } else {
        delete manager;
    }
}

LuaTouchEventManager::LuaTouchEventManager() {
    _touchableNodes.reserve(100);
    _touchingTargets.reserve(10);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

LuaTouchEventManager::~LuaTouchEventManager() {
    if (_running) cleanup();
    // After destroyInstance the global may already name a newer manager, so it is cleared only
    // when it still points here.
    if (s_touchManager == this) s_touchManager = nullptr;
}

bool LuaTouchEventManager::init() {
    _running = true;  // never enters a scene: it runs from the start
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string LuaTouchEventManager::getDescription() const {
    return "<LuaTouchEventManager | tag = " + std::to_string(_tag) + ">";
}

void LuaTouchEventManager::cleanup() {
    _drawOrderByNode.clear();
    _touchableNodes.clear();
    _touchingTargets.clear();
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    _running = false;
}

// ---- registration

void LuaTouchEventManager::registerEventNode(LuaEventNode* eventNode) {
    if (!eventNode || !eventNode->getOwnerNode() || _touchableNodes.contains(eventNode)) return;
    _touchableNodes.pushBack(eventNode);
    // Keyed by owner node so collectDrawOrder can tell, for each scene node it meets, whether it
    // carries a registered event node; a later registration for the same owner replaces the entry.
    _eventNodeByNode[eventNode->getOwnerNode()] = eventNode;
    if (!_listening) startTouchListener();
}

void LuaTouchEventManager::unregisterEventNode(LuaEventNode* eventNode) {
    // The list must stay as the delivery loops see it; such a node is removed afterwards by
    // removeDisabledEventNodes only if its touch is disabled by then.
    if (_dispatching > 0 || !eventNode) return;
    _touchableNodes.eraseObject(eventNode);
    // A node's address may have been reused by a node registered since: keep its entry.
    auto found = _eventNodeByNode.find(eventNode->getOwnerOrDetachedNode());
    if (found != _eventNodeByNode.end() && found->second == eventNode)
        _eventNodeByNode.erase(found);
    // The last node gone ends listening and destroys the singleton, deferred while a callback
    // runs; a manager not held in s_touchManager only stops listening.
    if (_touchableNodes.empty() && _listening) {
        _listening = false;
        if (s_touchManager == this) destroyInstance();
    }
}

void LuaTouchEventManager::startTouchListener() {
    // Built once; a manager that stops and starts listening again reuses it and only toggles
    // _listening.
    if (!_touchListener) {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        // Nothing is registered and _listening stays false, so the next registration tries again.
        if (!listener || !_eventDispatcher) return;
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesBegan(t, e);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesMoved(t, e);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesEnded(t, e);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesCancelled(t, e);
        };
        // A fixed priority below zero is served ahead of the dispatcher's scene-graph listeners.
        _eventDispatcher->addEventListenerWithFixedPriority(listener, -1);
        // Held: a script may remove every listener, and a freed one's address may be reused.
        listener->retain();
        _touchListener = listener;
    }
    _listening = true;
}

void LuaTouchEventManager::removeDisabledEventNodes() {
    // Collected first, because unregisterEventNode erases from the list this loop walks.
    Vector<LuaEventNode*> disabled;
    for (LuaEventNode* eventNode : _touchableNodes) {
        if (!eventNode->isTouchEnabled()) disabled.pushBack(eventNode);
    }
    for (LuaEventNode* eventNode : disabled) unregisterEventNode(eventNode);
}

// ---- the engine's touches

void LuaTouchEventManager::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    if (!_listening || _touchableNodes.empty()) return;
    // Must run before the new ids are inserted, or an id reused by a new touch would look already
    // down.
    forgetTouchesNotDown(touches);
    for (Touch* touch : touches) _touchIds.insert(touch->getID());
    // A sequence already has targets: the new fingers join it as kAdded and no new target is
    // sought.
    if (!_touchingTargets.empty()) {
        dispatchToTargets(touches, event, LuaEventNode::kAdded);
        return;
    }
    // Recomputed on every fresh sequence, since z-orders and parents may have changed since the
    // last.
    sortEventNodes();
    ++_dispatching;
    findTargets(touches, event);
    --_dispatching;
    removeDisabledEventNodes();
}

void LuaTouchEventManager::onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    dispatchToTargets(touches, event, LuaEventNode::kMoved);
}

void LuaTouchEventManager::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    // Example: ids {3,5} down and 5 lifts: {3} remains, so 5 goes out as kRemoved; when 3 lifts
    // the set is empty and kEnded closes the sequence.
    for (Touch* touch : touches) _touchIds.erase(touch->getID());
    if (!_touchIds.empty()) {
        dispatchToTargets(touches, event, LuaEventNode::kRemoved);
        return;
    }
    dispatchToTargets(touches, event, LuaEventNode::kEnded);
    // Cleared after delivery so ended handlers still find their targets listed.
    _touchingTargets.clear();
}

void LuaTouchEventManager::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    // A cancel ends the whole sequence, whatever fingers remain.
    dispatchToTargets(touches, event, LuaEventNode::kCancelled);
    _touchingTargets.clear();
    _touchIds.clear();
}

void LuaTouchEventManager::forgetTouchesNotDown(const std::vector<Touch*>& beginning) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || _touchIds.empty()) return;
    // A touch beginning under an id counted down means the one counted has ended.
    std::set<int> down;
    // Example: _touchIds {1,2}, the view holds 2 and a beginning touch reusing id 1: down is {2},
    // so 1 is dropped and the began inserts it afresh.
    for (Touch* touch : view->getAllTouches()) {
        if (touch && std::find(beginning.begin(), beginning.end(), touch) == beginning.end())
            down.insert(touch->getID());
    }
    for (auto id = _touchIds.begin(); id != _touchIds.end();)
        id = down.count(*id) ? std::next(id) : _touchIds.erase(id);
    // No finger left: the old targets get no end, and the began goes to findTargets.
    if (_touchIds.empty()) _touchingTargets.clear();
}

void LuaTouchEventManager::findTargets(const std::vector<Touch*>& touches, Event* event) {
    // Scripts may change the list while they are called: walk the order of this sort.
    const Vector<LuaEventNode*> candidates = _touchableNodes;
    for (LuaEventNode* eventNode : candidates) {
        if (!eventNode->isTouchEnabled() || !is_eligible(eventNode)) continue;
        const Rect box = utils::getCascadeBoundingBox(eventNode->getOwnerNode());
        LuaTouchTargetNode* target = nullptr;
        for (Touch* touch : touches) {
            // The hit test uses the owner node's cascade bounding box, its children included.
            if (!box.containsPoint(touch->getLocation())) continue;
            // A one-touch target tracks the first touch inside its box and stops there; a
            // multi-touch target is made once and later gets the whole list, touches outside its
            // box included.
            if (!target) target = LuaTouchTargetNode::create(eventNode);
            if (target && target->getTouchMode() == LuaEventNode::kOneTouch) {
                target->setTrackedTouchId(touch->getID());
                break;
            }
        }
        if (!target) continue;
        // Held until listed: a script called below may free the frame's autoreleased objects.
        RetainScope<LuaTouchTargetNode> held(target);
        const Vector<LuaEventNode*> chain = capture_chain(eventNode);
        if (target->getTouchMode() == LuaEventNode::kOneTouch) {
            Touch* tracked = target->findTrackedTouch(touches);
            if (!capture_one_began(chain, tracked, eventNode))
                continue;  // refused: no target, no swallow
            eventNode->targetingTouchBegan(tracked, event);
        } else {
            capture_all(chain, touches, eventNode, LuaEventNode::kBegan);
            eventNode->targetingTouchesBegan(touches, event);
        }
        _touchingTargets.pushBack(target);
        // Swallowing stops the walk, so nodes drawn below get nothing; a refused capture does not
        // swallow.
        if (eventNode->isTouchSwallowEnabled()) break;
    }
}

// ---- draw order

void LuaTouchEventManager::sortEventNodes() {
    if (_touchableNodes.empty()) return;
    _drawOrderCounter = 0;
    _drawOrderByNode.clear();
    Scene* scene = Director::getInstance()->getRunningScene();
    // Without a running scene the map stays empty and the list keeps its order.
    if (!scene) return;
    collectDrawOrder(scene);

    std::vector<LuaEventNode*> order(_touchableNodes.begin(), _touchableNodes.end());
    auto number = [this](LuaEventNode* n) {
        return _drawOrderByNode[n->getOwnerOrDetachedNode()];
    };  // unmet: 0
    // Descending numbers put the topmost drawn first; stable_sort keeps registration order among
    // ties. Example: A numbered 3, B 7, C unmet (0): B, A, C.
    std::stable_sort(order.begin(), order.end(),
                     [&](LuaEventNode* a, LuaEventNode* b) { return number(a) > number(b); });
    Vector<LuaEventNode*> sorted;
    sorted.reserve(100);
    for (LuaEventNode* n : order) sorted.pushBack(n);
    _touchableNodes = std::move(sorted);
}

void LuaTouchEventManager::collectDrawOrder(Node* scene) {
    // In the order the next frame draws them in: children below zero, protected children below
    // zero, the node, the other protected children, the other children (a widget inside a scroll
    // view or a layout is met where it is drawn). Walked with a stack of its own (the node, and
    // whether its own turn has come): a chain of any depth is numbered.
    std::vector<std::pair<Node*, bool>> pending{{scene, false}};
    // Pushes nodes[to-1] down to nodes[from], so nodes[from] comes off first.
    auto push_range = [&pending](const Vector<Node*>& nodes, std::size_t from, std::size_t to) {
        for (std::size_t k = to; k > from; --k) pending.push_back({nodes.at(k - 1), false});
    };
    // Counts the leading run of negative local z, which sortAllChildren has just put first.
    auto count_below_zero = [](const Vector<Node*>& nodes) {
        std::size_t below = 0;
        while (below < nodes.size() && nodes.at(below)->getLocalZOrder() < 0) ++below;
        return below;
    };
    static const Vector<Node*> kNone;
    while (!pending.empty()) {
        const auto [node, ownTurn] = pending.back();
        pending.pop_back();
        if (ownTurn) {
            // Only nodes carrying a registered event node are numbered; the rest are walked for
            // their children only.
            if (_eventNodeByNode.count(node)) {
                const float z = node->getGlobalZOrder();
                _nodesByGlobalZOrder[std::isnan(z) ? 0.0f : z].push_back(node);  // NaN: 0
            }
            continue;
        }
        // Sorted here so the walk sees the order the next draw uses.
        node->sortAllChildren();
        const Vector<Node*>& children = node->getChildren();
        auto* holder = dynamic_cast<ProtectedNode*>(node);
        if (holder) holder->sortAllProtectedChildren();
        const Vector<Node*>& guarded = holder ? holder->getProtectedChildren() : kNone;
        const std::size_t below = count_below_zero(children);
        const std::size_t guardedBelow = count_below_zero(guarded);
        // Pushed in reverse: the last drawn comes off the stack last.
        push_range(children, below, children.size());
        push_range(guarded, guardedBelow, guarded.size());
        pending.push_back({node, true});
        push_range(guarded, 0, guardedBelow);
        push_range(children, 0, below);
    }

    // Buckets are numbered in ascending global z and in draw order within each, so a higher global
    // z always outranks a lower one. Example: X (z 0) met first, Y (z 0) second, W (z 1): X=1,
    // Y=2, W=3.
    std::vector<float> zs;
    for (const auto& [z, nodes] : _nodesByGlobalZOrder) zs.push_back(z);
    std::sort(zs.begin(), zs.end());
    for (float z : zs) {
        for (Node* n : _nodesByGlobalZOrder[z]) _drawOrderByNode[n] = ++_drawOrderCounter;
    }
    _nodesByGlobalZOrder.clear();
}

// ---- delivery to the targets of a sequence

void LuaTouchEventManager::dispatchToTargets(const std::vector<Touch*>& touches, Event* event,
                                             int kind) {
    // Deliveries nest when a script injects touches; the counter blocks unregistration at every
    // depth, and the sweep after each removes nodes disabled meanwhile.
    ++_dispatching;
    deliverToTargets(touches, event, kind);
    --_dispatching;
    removeDisabledEventNodes();
}

void LuaTouchEventManager::deliverToTargets(const std::vector<Touch*>& touches, Event* event,
                                            int kind) {
    // A copy is walked so handlers may drop targets; the check below honours drops made meanwhile.
    const Vector<LuaTouchTargetNode*> targets = _touchingTargets;
    for (LuaTouchTargetNode* target : targets) {
        if (!_touchingTargets.contains(target))
            continue;  // dropped by a delivery nested in this one
        LuaEventNode* eventNode = target->getEventNode();
        // A target whose node is no longer running is dropped without an end or cancel.
        if (!eventNode->isNodeRunning()) {
            _touchingTargets.eraseObject(target);
            continue;
        }
        const Vector<LuaEventNode*> chain = capture_chain(eventNode);
        if (target->getTouchMode() == LuaEventNode::kOneTouch) {
            Touch* tracked = target->findTrackedTouch(touches);
            // The tracked finger is not in this batch, so this target gets nothing.
            if (!tracked) continue;
            capture_one(chain, tracked, eventNode, kind);
            switch (kind) {
                case LuaEventNode::kMoved:
                    eventNode->targetingTouchMoved(tracked, event);
                    break;
                case LuaEventNode::kEnded:
                    eventNode->targetingTouchEnded(tracked, event);
                    break;
                case LuaEventNode::kCancelled:
                    eventNode->targetingTouchCancelled(tracked, event);
                    break;
                case LuaEventNode::kRemoved:
                    eventNode->targetingTouchEnded(tracked, event);
                    _touchingTargets.eraseObject(
                        target);  // its finger is up while others stay down
                    break;
                default:
                    break;
            }
        } else {
            capture_all(chain, touches, eventNode, kind);
            target_all(eventNode, touches, event, kind);
        }
    }
}

}  // namespace cocos2d
