#include "base/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "2d/Node.h"
#include "2d/NodeGraph.h"
#include "2d/ProtectedNode.h"
#include "2d/Scene.h"
#include "base/Log.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventTypes.h"
#include "base/RetainScope.h"
#include "base/Touch.h"

namespace cocos2d {

namespace {

// Visit order of the running scene's nodes (children below zero first, then the node, then the
// rest). A protected node's protected children are visited as it draws them: after its children
// below zero, before the rest (so widgets inside scroll views and layouts get touches). Walked
// with a stack of its own: a chain of any depth is numbered.
void number_nodes(Node* root, std::unordered_map<const Node*, long>& order) {
    std::vector<std::pair<Node*, bool>> stack{{root, false}};  // the node, numbered now or walked
    auto push_range = [&stack](const auto& nodes, std::size_t from, std::size_t to) {
        for (std::size_t k = to; k > from; --k) stack.push_back({nodes.at(k - 1), false});
    };
    while (!stack.empty()) {
        const auto [node, numbered] = stack.back();
        stack.pop_back();
        if (!node) continue;
        if (numbered) {
            const long number = static_cast<long>(order.size());
            order[node] = number;
            continue;
        }
        node->sortAllChildren();
        const auto& children = node->getChildren();
        auto* holder = dynamic_cast<ProtectedNode*>(node);
        if (holder) holder->sortAllProtectedChildren();
        std::size_t i = 0, j = 0;
        while (i < children.size() && children.at(i)->getLocalZOrder() < 0) ++i;
        // Pushed in reverse: the last to come first.
        push_range(children, i, children.size());
        if (holder) {
            const auto& protectedChildren = holder->getProtectedChildren();
            while (j < protectedChildren.size() && protectedChildren.at(j)->getLocalZOrder() < 0)
                ++j;
            push_range(protectedChildren, j, protectedChildren.size());
        }
        stack.push_back({node, true});
        if (holder) push_range(holder->getProtectedChildren(), 0, j);
        push_range(children, 0, i);
    }
}

std::string listener_id_of(Event* event) {
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::MOUSE:
            return EventListenerMouse::LISTENER_ID;
        case Event::Type::ACCELERATION:
            return EventListenerAcceleration::LISTENER_ID;
        case Event::Type::FOCUS:
            return EventListenerFocus::LISTENER_ID;
        case Event::Type::CUSTOM:
            return static_cast<EventCustom*>(event)->getEventName();
        default:
            return "";
    }
}

bool is_descendant(const Node* node, const Node* ancestor) {
    for (; node; node = node->getParent()) {
        if (node == ancestor) return true;
    }
    return false;
}

// The dispatchers that hold scene-graph listeners. Never destroyed: dispatchers may outlive the
// statics of this file at exit.
std::vector<EventDispatcher*>& scene_graph_dispatchers() {
    static auto* dispatchers = new std::vector<EventDispatcher*>();
    return *dispatchers;
}

// The visit order of the running scene's nodes, kept for each dispatcher and numbered again only
// when the scene or the scene graph changed since.
struct DrawOrder {
    std::unordered_map<const Node*, long> order;
    const Node* scene = nullptr;
    unsigned long generation = 0;
    bool valid = false;
};

std::unordered_map<const EventDispatcher*, DrawOrder>& draw_orders() {
    static auto* orders = new std::unordered_map<const EventDispatcher*, DrawOrder>();
    return *orders;
}

const std::unordered_map<const Node*, long>& draw_order_for(const EventDispatcher* dispatcher) {
    DrawOrder& cached = draw_orders()[dispatcher];
    Node* scene = Director::getInstance()->getRunningScene();
    if (!cached.valid || cached.scene != scene || cached.generation != node_graph_generation()) {
        cached.order.clear();
        number_nodes(scene, cached.order);
        cached.scene = scene;
        // Numbering sorts children waiting to be sorted, which changes nothing the order says:
        // the generation is read after it.
        cached.generation = node_graph_generation();
        cached.valid = true;
    }
    return cached.order;
}

}  // namespace

void remove_listeners_of_destroyed_node(Node* node) {
    for (EventDispatcher* dispatcher : scene_graph_dispatchers())
        dispatcher->removeEventListenersForTarget(node);
}

EventDispatcher::~EventDispatcher() {
    auto& dispatchers = scene_graph_dispatchers();
    dispatchers.erase(std::remove(dispatchers.begin(), dispatchers.end(), this), dispatchers.end());
    draw_orders().erase(this);
    // Its listeners are free to join another dispatcher.
    for (Entry& e : _entries) remove(e);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->isRegistered() || !listener->checkAvailable()) return;
    auto& dispatchers = scene_graph_dispatchers();
    if (std::find(dispatchers.begin(), dispatchers.end(), this) == dispatchers.end())
        dispatchers.push_back(this);
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setPaused(false);  // from now on paused with its node (not running: not heard)
    add(listener, node);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    if (!listener || listener->isRegistered() || !listener->checkAvailable()) return;
    if (fixedPriority == 0) {
        // 0 is the scene graph's priority: a fixed listener cannot take it.
        log("EventDispatcher: refused a listener of fixed priority 0 (the scene graph's)");
        return;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setPaused(false);
    add(listener, nullptr);
}

void EventDispatcher::add(EventListener* listener, Node* node) {
    listener->setRegistered(this);
    listener->retain();
    const bool joining = _dispatching > 0;
    _joining = _joining || joining;
    _live[listener] = _entries.size();
    if (node) _byNode[node].push_back(listener);
    _byId[listener->getListenerID()].added.push_back({listener, _nextOrder});
    _entries.push_back({listener, _nextOrder++, false, joining});
}

const EventDispatcher::Entry* EventDispatcher::liveEntry(const EventListener* listener,
                                                         long order) const {
    const auto found = _live.find(listener);
    if (found == _live.end()) return nullptr;
    const Entry& entry = _entries[found->second];
    return entry.order == order ? &entry : nullptr;
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::remove(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    ++_removed;
    EventListener* listener = entry.listener;
    _live.erase(listener);
    if (Node* node = listener->getAssociatedNode()) {
        const auto mine = _byNode.find(node);
        if (mine != _byNode.end()) {
            auto& listeners = mine->second;
            const auto at = std::find(listeners.begin(), listeners.end(), listener);
            if (at != listeners.end()) listeners.erase(at);
            if (listeners.empty()) _byNode.erase(mine);
        }
    }
    if (const auto mine = _byId.find(listener->getListenerID()); mine != _byId.end()) {
        IdListeners& listeners = mine->second;
        if (++listeners.removed * 2 >= listeners.added.size()) {
            auto& added = listeners.added;
            added.erase(std::remove_if(added.begin(), added.end(),
                                       [this](const std::pair<EventListener*, long>& a) {
                                           return !liveEntry(a.first, a.second);
                                       }),
                        added.end());
            listeners.removed = 0;
            if (added.empty()) _byId.erase(mine);
        }
    }
    listener->setRegistered(nullptr);
    listener->setAssociatedNode(nullptr);
    listener->release();
}

// Outside a dispatch, the joining listeners have joined, and the removed entries go once they are
// half of the list.
void EventDispatcher::purge() {
    if (_dispatching != 0) return;
    if (_joining) {
        for (Entry& e : _entries) e.joining = false;
        _joining = false;
    }
    if (_removed > 0 && _removed * 2 >= _entries.size()) compact();
}

void EventDispatcher::compact() {
    _entries.erase(
        std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.removed; }),
        _entries.end());
    _removed = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) _live[_entries[i].listener] = i;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    const auto found = _live.find(listener);
    if (found != _live.end()) remove(_entries[found->second]);
    purge();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType) {
    // Custom listeners go by their event's name only (removeCustomEventListeners).
    if (listenerType == EventListener::Type::CUSTOM) return;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i].removed && _entries[i].listener->getType() == listenerType)
            remove(_entries[i]);
    }
    purge();
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const EventListener* l = _entries[i].listener;
        if (!_entries[i].removed && l->getType() == EventListener::Type::CUSTOM &&
            l->getListenerID() == customEventName) {
            remove(_entries[i]);
        }
    }
    purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (std::size_t i = 0; i < _entries.size(); ++i) remove(_entries[i]);
    purge();
}

void EventDispatcher::forTargets(Node* target, bool recursive,
                                 const std::function<void(Entry&)>& action) {
    if (!target) return;
    if (!recursive) {
        const auto mine = _byNode.find(target);
        if (mine == _byNode.end()) return;
        // A copy: the action may remove them.
        const std::vector<EventListener*> listeners = mine->second;
        for (EventListener* listener : listeners) {
            const auto found = _live.find(listener);
            if (found != _live.end()) action(_entries[found->second]);
        }
        return;
    }
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        const Node* node = e.removed ? nullptr : e.listener->getAssociatedNode();
        if (node && (node == target || (recursive && is_descendant(node, target)))) action(e);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [this](Entry& e) { remove(e); });
    purge();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [](Entry& e) { e.listener->setPaused(true); });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [](Entry& e) { e.listener->setPaused(false); });
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // A listener still joining is not found yet: it keeps the priority it was added with.
    const auto found = _live.find(listener);
    if (found == _live.end() || _entries[found->second].joining) return;
    if (!listener->getAssociatedNode() && fixedPriority != 0)
        listener->setFixedPriority(fixedPriority);
}

std::size_t EventDispatcher::getListenerCount() const { return _entries.size() - _removed; }

std::vector<EventListener*> EventDispatcher::ordered(const std::string& listenerID) const {
    struct Ranked {
        int band;     // 0 fixed below zero, 1 scene graph, 2 fixed above zero
        float depth;  // scene graph: minus the node's global Z order (drawn on top first)
        long key;     // priority, or minus the draw order
        long order;
        EventListener* listener;
    };
    std::vector<Ranked> ranked;
    const std::unordered_map<const Node*, long>* order = nullptr;
    const auto mine = _byId.find(listenerID);
    if (mine == _byId.end()) return {};
    for (const auto& [l, added] : mine->second.added) {
        const Entry* live = liveEntry(l, added);
        if (!live || live->joining) continue;
        const Entry& e = *live;
        if (Node* node = l->getAssociatedNode()) {
            if (!node->isRunning()) continue;
            if (!order) order = &draw_order_for(this);  // numbered only for a scene-graph listener
            auto found = order->find(node);
            if (found == order->end()) {
                // Running outside the running scene (the notification node): after every node of
                // the scene, in the order of addition.
                ranked.push_back({1, std::numeric_limits<float>::infinity(), 0, e.order, l});
                continue;
            }
            const float z = node->getGlobalZOrder();
            // A NaN would leave the sort without an order: it counts as 0.
            ranked.push_back({1, std::isnan(z) ? 0.0f : -z, -found->second, e.order, l});
        } else {
            ranked.push_back(
                {l->getFixedPriority() < 0 ? 0 : 2, 0.0f, l->getFixedPriority(), e.order, l});
        }
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.band != b.band     ? a.band < b.band
               : a.depth != b.depth ? a.depth < b.depth
               : a.key != b.key     ? a.key < b.key
                                    : a.order < b.order;
    });
    std::vector<EventListener*> out;
    out.reserve(ranked.size());
    for (const Ranked& r : ranked) out.push_back(r.listener);
    return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_isEnabled || !event) return;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    std::vector<EventListener*> listeners = ordered(listener_id_of(event));
    if (listeners.empty()) return;
    RetainScope<EventDispatcher> self(this);  // a listener may let the dispatcher go
    ++_dispatching;
    for (EventListener* l : listeners) l->retain();
    for (EventListener* l : listeners) {
        if (!l->isRegistered() || !l->isEnabled() || l->isPaused()) continue;  // removed meanwhile
        // The node is the event's current target for the call, held while the handler may
        // remove it.
        RetainScope<Node> target(l->getAssociatedNode());
        event->setCurrentTarget(l->getAssociatedNode());
        l->getCallback()(event);
        // Looked at after the call: an event dispatched again once stopped reaches one listener.
        if (event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);  // a target past its call may be gone
    for (EventListener* l : listeners) l->release();
    --_dispatching;
    purge();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    RetainScope<EventDispatcher> self(this);  // a listener may let the dispatcher go
    ++_dispatching;
    std::vector<EventListener*> oneByOne = ordered(EventListenerTouchOneByOne::LISTENER_ID);
    std::vector<EventListener*> allAtOnce = ordered(EventListenerTouchAllAtOnce::LISTENER_ID);
    for (EventListener* l : oneByOne) l->retain();
    for (EventListener* l : allAtOnce) l->retain();
    auto live = [](EventListener* l) {
        return l->isRegistered() && l->isEnabled() && !l->isPaused();
    };

    std::vector<Touch*> remaining = event->getTouches();
    const auto code = event->getEventCode();
    if (code == EventTouch::EventCode::BEGAN) dropClaimsEndedUnheard(event->getTouches());
    for (Touch* touch : event->getTouches()) {
        RetainScope<Touch> held(touch);  // a claim given up below may have held it last
        bool swallowed = false;
        for (EventListener* base : oneByOne) {
            if (event->isStopped() || swallowed) break;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            auto& claimed = l->_claimedTouches;
            const bool mine = code != EventTouch::EventCode::BEGAN && claimed.contains(touch);
            const bool finished = mine && code != EventTouch::EventCode::MOVED;
            if (!live(l)) {
                if (finished) claimed.eraseObject(touch);  // ended out of hearing: no claim left
                continue;
            }
            RetainScope<Node> target(l->getAssociatedNode());
            event->setCurrentTarget(l->getAssociatedNode());
            bool taken = false;
            if (code == EventTouch::EventCode::BEGAN) {
                taken = l->onTouchBegan && l->onTouchBegan(touch, event);
                // A listener that left the dispatcher from its own callback claims nothing.
                if (taken && l->isRegistered()) claimed.pushBack(touch);
            } else if (mine) {
                taken = true;
                if (!finished) {
                    if (l->onTouchMoved) l->onTouchMoved(touch, event);
                } else {
                    claimed.eraseObject(touch);
                    const auto& done = code == EventTouch::EventCode::ENDED ? l->onTouchEnded
                                                                            : l->onTouchCancelled;
                    if (done) done(touch, event);
                }
            }
            // Nor does it swallow: the touch goes on to the listeners after it.
            if (taken && l->isRegistered() && l->isSwallowTouches()) swallowed = true;
        }
        if (swallowed) remaining.erase(std::find(remaining.begin(), remaining.end(), touch));
    }
    if (!remaining.empty()) {
        for (EventListener* base : allAtOnce) {
            if (event->isStopped()) break;
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!live(l)) continue;
            RetainScope<Node> target(l->getAssociatedNode());
            event->setCurrentTarget(l->getAssociatedNode());
            const auto& callback = code == EventTouch::EventCode::BEGAN   ? l->onTouchesBegan
                                   : code == EventTouch::EventCode::MOVED ? l->onTouchesMoved
                                   : code == EventTouch::EventCode::ENDED ? l->onTouchesEnded
                                                                          : l->onTouchesCancelled;
            if (callback) callback(remaining, event);
        }
    }
    event->setCurrentTarget(nullptr);
    for (EventListener* l : oneByOne) l->release();
    for (EventListener* l : allAtOnce) l->release();
    --_dispatching;
    purge();
}

void EventDispatcher::dropClaimsEndedUnheard(const std::vector<Touch*>& began) {
    // A touch begins under an id no touch down has: the touch that had the id before has ended,
    // also when its end was never heard (the dispatcher was off). Its claims go, so the touch is
    // let go and the listener takes part in the new touch afresh.
    for (const Entry& e : _entries) {
        if (e.removed || e.listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
        auto& claimed = static_cast<EventListenerTouchOneByOne*>(e.listener)->_claimedTouches;
        for (std::size_t i = 0; i < claimed.size();) {
            const int id = claimed.at(i)->getID();
            const bool ended = std::any_of(began.begin(), began.end(),
                                           [id](const Touch* t) { return t->getID() == id; });
            if (ended)
                claimed.erase(i);
            else
                ++i;
        }
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

}  // namespace cocos2d
