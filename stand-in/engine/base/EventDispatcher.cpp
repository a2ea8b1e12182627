#include "base/EventDispatcher.h"

#include <algorithm>
#include <new>

namespace cocos2d {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* listener = new (std::nothrow) EventListenerCustom(eventName, callback);
    if (listener) {
        listener->autorelease();
    }
    return listener;
}

void EventListenerCustom::onEvent(Event* event) {
    if (_onCustomEvent && event && event->getType() == Event::Type::CUSTOM) {
        _onCustomEvent(static_cast<EventCustom*>(event));
    }
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener || fixedPriority == 0 || listener->_isRegistered) {
        return;
    }
    listener->retain();
    listener->_fixedPriority = fixedPriority;
    listener->_isRegistered = true;
    auto at = std::upper_bound(_listeners.begin(), _listeners.end(), fixedPriority,
                               [](int priority, const EventListener* l) { return priority < l->_fixedPriority; });
    _listeners.insert(at, listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto found = std::find(_listeners.begin(), _listeners.end(), listener);
    if (found == _listeners.end()) {
        return;
    }
    _listeners.erase(found);
    listener->_isRegistered = false;
    listener->release();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<EventListener*> named;
    for (EventListener* l : _listeners) {
        if (l->_listenerID == eventName) named.push_back(l);
    }
    for (EventListener* l : named) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    while (!_listeners.empty()) {
        removeEventListener(_listeners.back());
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || event->getType() != Event::Type::CUSTOM) {
        return;
    }
    const std::string& id = static_cast<EventCustom*>(event)->getEventName();
    std::vector<EventListener*> targets;
    for (EventListener* l : _listeners) {
        if (l->_listenerID == id) {
            l->retain();
            targets.push_back(l);
        }
    }
    for (EventListener* l : targets) {
        if (!event->isStopped() && l->_isRegistered && l->_isEnabled) {
            l->onEvent(event);
        }
        l->release();
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

size_t EventDispatcher::listenerCount(const std::string& listenerID) const {
    return static_cast<size_t>(std::count_if(_listeners.begin(), _listeners.end(),
                                              [&](const EventListener* l) { return l->_listenerID == listenerID; }));
}

}  // namespace cocos2d
