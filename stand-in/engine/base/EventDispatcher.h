#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/Ref.h"

namespace cocos2d {

// Delivers events to the listeners registered for them, lowest fixed priority first (in the
// order of registration among equals). A listener removed during a dispatch gets no later event.
class EventDispatcher : public Ref {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    // Priority 0 is refused (it belongs to scene-graph listeners); the dispatcher retains the listener.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    size_t listenerCount(const std::string& listenerID) const;

private:
    std::vector<EventListener*> _listeners;
};

}  // namespace cocos2d
