#include "base/EventDispatcher.h"

#include <algorithm>
#include <map>

#include "2d/Node.h"
#include "2d/ProtectedNode.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventTypes.h"
#include "base/Touch.h"

namespace cocos2d {

namespace {

// Visit order of the running scene's nodes (children below zero first, then the node, then the
// rest). A protected node's protected children are visited as it draws them: after its children
// below zero, before the rest (so widgets inside scroll views and layouts get touches).
void number_nodes(Node* node, std::map<const Node*, long>& order) {
    if (!node) return;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    auto* holder = dynamic_cast<ProtectedNode*>(node);
    if (holder) holder->sortAllProtectedChildren();
    std::size_t i = 0, j = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
        number_nodes(children.at(i), order);
    if (holder) {
        const auto& protectedChildren = holder->getProtectedChildren();
        for (; j < protectedChildren.size() && protectedChildren.at(j)->getLocalZOrder() < 0; ++j)
            number_nodes(protectedChildren.at(j), order);
    }
    order[node] = static_cast<long>(order.size());
    if (holder) {
        const auto& protectedChildren = holder->getProtectedChildren();
        for (; j < protectedChildren.size(); ++j) number_nodes(protectedChildren.at(j), order);
    }
    for (; i < children.size(); ++i) number_nodes(children.at(i), order);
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

}  // namespace

EventDispatcher::~EventDispatcher() {
    for (Entry& e : _entries) {
        if (!e.removed) e.listener->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->isRegistered() || !listener->checkAvailable()) return;
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    listener->retain();
    _entries.push_back({listener, _nextOrder++});
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    if (!listener || fixedPriority == 0 || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    listener->retain();
    _entries.push_back({listener, _nextOrder++});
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
    entry.listener->setRegistered(false);
    entry.listener->setAssociatedNode(nullptr);
    entry.listener->release();
}

void EventDispatcher::purge() {
    if (_dispatching == 0) {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [](const Entry& e) { return e.removed; }),
                       _entries.end());
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i].removed && _entries[i].listener == listener) {
            remove(_entries[i]);
            break;
        }
    }
    purge();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType) {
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
    for (Entry& e : _entries) {
        if (!e.removed && e.listener == listener && !listener->getAssociatedNode() &&
            fixedPriority != 0) {
            listener->setFixedPriority(fixedPriority);
        }
    }
}

std::size_t EventDispatcher::getListenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.removed; }));
}

std::vector<EventListener*> EventDispatcher::ordered(const std::string& listenerID) const {
    std::map<const Node*, long> drawOrder;
    number_nodes(Director::getInstance()->getRunningScene(), drawOrder);
    struct Ranked {
        int band;  // 0 fixed below zero, 1 scene graph, 2 fixed above zero
        long key;  // priority, or minus the draw order
        long order;
        EventListener* listener;
    };
    std::vector<Ranked> ranked;
    for (const Entry& e : _entries) {
        EventListener* l = e.listener;
        if (e.removed || l->getListenerID() != listenerID) continue;
        if (Node* node = l->getAssociatedNode()) {
            auto found = drawOrder.find(node);
            if (found == drawOrder.end() || !node->isRunning()) continue;
            ranked.push_back({1, -found->second, e.order, l});
        } else {
            ranked.push_back(
                {l->getFixedPriority() < 0 ? 0 : 2, l->getFixedPriority(), e.order, l});
        }
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.band != b.band ? a.band < b.band
               : a.key != b.key ? a.key < b.key
                                : a.order < b.order;
    });
    std::vector<EventListener*> out;
    for (const Ranked& r : ranked) out.push_back(r.listener);
    return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_isEnabled || !event) return;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    ++_dispatching;
    std::vector<EventListener*> listeners = ordered(listener_id_of(event));
    for (EventListener* l : listeners) l->retain();
    for (EventListener* l : listeners) {
        if (event->isStopped()) break;
        if (!l->isRegistered() || !l->isEnabled() || l->isPaused()) continue;  // removed meanwhile
        event->setCurrentTarget(l->getAssociatedNode());
        l->getCallback()(event);
    }
    for (EventListener* l : listeners) l->release();
    --_dispatching;
    purge();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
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
    for (Touch* touch : event->getTouches()) {
        bool swallowed = false;
        for (EventListener* base : oneByOne) {
            if (event->isStopped() || swallowed) break;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!live(l)) continue;
            event->setCurrentTarget(l->getAssociatedNode());
            auto& claimed = l->_claimedTouches;
            auto mine = std::find(claimed.begin(), claimed.end(), touch);
            bool taken = false;
            if (code == EventTouch::EventCode::BEGAN) {
                if (l->onTouchBegan && l->onTouchBegan(touch, event)) {
                    claimed.push_back(touch);
                    taken = true;
                }
            } else if (mine != claimed.end()) {
                taken = true;
                if (code == EventTouch::EventCode::MOVED) {
                    if (l->onTouchMoved) l->onTouchMoved(touch, event);
                } else {
                    claimed.erase(mine);
                    const auto& done = code == EventTouch::EventCode::ENDED ? l->onTouchEnded
                                                                            : l->onTouchCancelled;
                    if (done) done(touch, event);
                }
            }
            if (taken && l->isSwallowTouches()) swallowed = true;
        }
        if (swallowed) remaining.erase(std::find(remaining.begin(), remaining.end(), touch));
    }
    if (!remaining.empty()) {
        for (EventListener* base : allAtOnce) {
            if (event->isStopped()) break;
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!live(l)) continue;
            event->setCurrentTarget(l->getAssociatedNode());
            const auto& callback = code == EventTouch::EventCode::BEGAN   ? l->onTouchesBegan
                                   : code == EventTouch::EventCode::MOVED ? l->onTouchesMoved
                                   : code == EventTouch::EventCode::ENDED ? l->onTouchesEnded
                                                                          : l->onTouchesCancelled;
            if (callback) callback(remaining, event);
        }
    }
    for (EventListener* l : oneByOne) l->release();
    for (EventListener* l : allAtOnce) l->release();
    --_dispatching;
    purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

}  // namespace cocos2d
