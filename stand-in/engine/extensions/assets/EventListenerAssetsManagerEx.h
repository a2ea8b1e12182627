#pragma once
// A custom-event listener for the events of one assets manager (its listener id is the
// manager's event name). It keeps the name, not the manager, so it may outlive the manager.

#include <functional>
#include <string>

#include "base/EventListener.h"
#include "extensions/assets/EventAssetsManagerEx.h"

namespace cocos2d::extension {

class AssetsManagerEx;

class EventListenerAssetsManagerEx : public EventListenerCustom {
public:
    static const std::string LISTENER_ID;
    using Callback = std::function<void(EventAssetsManagerEx*)>;

    // A listener of the manager's events (none when the manager is null).
    static EventListenerAssetsManagerEx* create(AssetsManagerEx* manager, const Callback& callback);
    bool init(const AssetsManagerEx* manager, const Callback& callback);
    bool checkAvailable() override { return static_cast<bool>(_onAssetsManagerExEvent); }
    EventListenerAssetsManagerEx* clone() override;

private:
    bool initWithId(const ListenerID& listenerId, const Callback& callback);

    Callback _onAssetsManagerExEvent;
};

}  // namespace cocos2d::extension
