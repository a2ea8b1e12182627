/*
 * Builds listeners that pass one assets manager's custom events to a callback. create and clone
 * both go through made, which allocates without throwing, runs an init step and autoreleases only
 * a listener whose init worked. init takes the listener id from the manager's event name.
 * initWithId then stores the callback and wraps it in an EventListenerCustom handler that forwards
 * only EventAssetsManagerEx events.
 */
#include "extensions/assets/EventListenerAssetsManagerEx.h"

#include <new>

#include "extensions/assets/AssetsManagerEx.h"

namespace cocos2d::extension {

namespace {

// A new autoreleased listener once init(listener) works; null otherwise.
template <class Init>
EventListenerAssetsManagerEx* made(Init init) {
    // With std::nothrow a failed allocation gives null instead of throwing, so both a failed
    // allocation and a failed init end in a null return.
    auto* listener = new (std::nothrow) EventListenerAssetsManagerEx();
    if (listener && !init(listener)) {
        delete listener;
        listener = nullptr;
    }
    // Autorelease comes only after init has succeeded, because a listener that was deleted must
    // not enter the autorelease pool.
    if (listener) listener->autorelease();
    return listener;
}

}  // namespace

const std::string EventListenerAssetsManagerEx::LISTENER_ID = "__cocos_assets_manager_";

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(AssetsManagerEx* manager,
                                                                   const Callback& callback) {
    return made([&](EventListenerAssetsManagerEx* l) { return l->init(manager, callback); });
}

bool EventListenerAssetsManagerEx::init(const AssetsManagerEx* manager, const Callback& callback) {
    // The manager is checked before its event name is read.
    return manager && initWithId(manager->getEventName(), callback);
}

bool EventListenerAssetsManagerEx::initWithId(const ListenerID& listenerId,
                                              const Callback& callback) {
    _onAssetsManagerExEvent = callback;
    // The handler reads _onAssetsManagerExEvent when an event arrives, so the stored callback is
    // the one called. An event whose dynamic type is not EventAssetsManagerEx is dropped.
    return EventListenerCustom::init(listenerId, [this](EventCustom* event) {
        auto* assetsEvent = dynamic_cast<EventAssetsManagerEx*>(event);
        if (assetsEvent && _onAssetsManagerExEvent) _onAssetsManagerExEvent(assetsEvent);
    });
}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone() {
    // The clone gets the same listener id and callback, but its own handler, which captures the
    // clone's this rather than the original's.
    return made([this](EventListenerAssetsManagerEx* l) {
        return l->initWithId(_listenerID, _onAssetsManagerExEvent);
    });
}

}  // namespace cocos2d::extension
