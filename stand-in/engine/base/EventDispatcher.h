#pragma once
// Hands events to listeners. Order for one event: listeners with a fixed priority below 0
// (ascending), then the scene-graph listeners (the node drawn on top first: the higher global Z
// order, then the later drawn; running nodes outside the running scene, as the notification
// node, after those of the scene; nodes that are not running are not heard), then fixed
// priorities above 0 (ascending); among equals, the earlier added first. Adding a listener
// resumes it: one added to a node is paused and resumed with the node from then on. Touches go to
// one-by-one listeners first: a listener whose began callback answers true claims the touch, and a
// swallowing one takes it from all later listeners (one that left the dispatcher from its own
// callback neither claims nor swallows); the remaining touches then go to the all-at-once
// listeners. Listeners may be added and removed while an event is dispatched: removal takes
// effect at once; a listener added joins when the outermost dispatch ends (an event dispatched
// from a handler does not reach it yet, nor does setPriority). A dispatcher let go by one of its
// listeners finishes the event before it goes.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/EventListener.h"
#include "base/Ref.h"

namespace cocos2d {

class Event;
class EventCustom;
class EventTouch;
class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    // Every listener of a kind; custom listeners stay (they go by name).
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);

    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    std::size_t getListenerCount() const;

private:
    struct Entry {
        EventListener* listener;  // retained while registered
        long order;               // order of addition
        bool removed = false;
        bool joining = false;  // added during a dispatch: heard once the outermost one ends
    };
    // The listeners of one listener id, in dispatch order, for the current scene graph.
    std::vector<EventListener*> ordered(const std::string& listenerID) const;
    void dispatchTouchEvent(EventTouch* event);
    // Gives up the one-by-one listeners' claims on earlier touches under the ids now beginning.
    void dropClaimsEndedUnheard(const std::vector<Touch*>& began);
    void add(EventListener* listener, Node* node);
    void forTargets(Node* target, bool recursive, const std::function<void(Entry&)>& action);
    void remove(Entry& entry);
    // The registered entry added under this order, or null.
    const Entry* liveEntry(const EventListener* listener, long order) const;
    void purge();
    void compact();

    // In order of addition. A removed entry stays (marked) until enough have gone to compact the
    // list in one pass, so removing listeners one by one costs each a constant share.
    std::vector<Entry> _entries;
    std::unordered_map<const EventListener*, std::size_t>
        _live;  // each registered listener's entry
    // The registered scene-graph listeners of each node, in order of addition.
    std::unordered_map<const Node*, std::vector<EventListener*>> _byNode;
    // The listeners of each listener id as added (with their order of addition), so an event
    // looks at its own listeners only. A removed one stays until half of its id's list has gone.
    struct IdListeners {
        std::vector<std::pair<EventListener*, long>> added;
        std::size_t removed = 0;
    };
    std::unordered_map<std::string, IdListeners> _byId;
    std::size_t _removed = 0;  // entries marked removed and still in the list
    bool _joining = false;     // some entry is still joining
    long _nextOrder = 0;
    int _dispatching = 0;
    bool _isEnabled = true;
};

}  // namespace cocos2d
