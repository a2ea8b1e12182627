#pragma once

#include <functional>
#include <string>

#include "base/EventCustom.h"
#include "base/Ref.h"

namespace cocos2d {

// A listener for the events whose listener id it carries.
class EventListener : public Ref {
public:
    const std::string& getListenerID() const { return _listenerID; }
    int getFixedPriority() const { return _fixedPriority; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    bool isRegistered() const { return _isRegistered; }

    // Listeners of kinds that are not dispatched here hear nothing.
    virtual void onEvent(Event* event) {}

protected:
    EventListener() = default;
    explicit EventListener(const std::string& listenerID) : _listenerID(listenerID) {}

private:
    friend class EventDispatcher;
    std::string _listenerID;
    int _fixedPriority = 0;
    bool _isEnabled = true;
    bool _isRegistered = false;
};

// Listens for the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    void onEvent(Event* event) override;

private:
    EventListenerCustom(const std::string& eventName, const std::function<void(EventCustom*)>& callback)
        : EventListener(eventName), _onCustomEvent(callback) {}

    std::function<void(EventCustom*)> _onCustomEvent;
};

}  // namespace cocos2d
