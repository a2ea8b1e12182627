/*
 * Base listener plus one subclass per event kind. The base holds the kind, the listener id, a
 * generic callback and the bookkeeping that the dispatcher sets: registration, pause, fixed
 * priority and associated node. Subclasses add typed callback fields, a create factory, a
 * checkAvailable that tests the callbacks their kind needs and a clone. The init sets the generic
 * callback to route into the typed fields, except for touch kinds, which leave it null.
 */
#pragma once
// Event listeners: what the event dispatcher calls. A listener answers events of one kind
// (its listener id: the custom event's name, or a fixed id per kind) through its callbacks.

#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Touch.h"
#include "base/Vector.h"

namespace cocos2d {

class Acceleration;
class Event;
class EventCustom;
class EventDispatcher;
class EventKeyboard;
class EventMouse;
class Node;
namespace ui {
class Widget;
}

class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM
    };
    using ListenerID = std::string;

    // True when the listener has the callbacks its kind needs.
    virtual bool checkAvailable() { return static_cast<bool>(_onEvent); }
    // The base answers null. Each subclass returns a new autoreleased copy, or null when creating
    // it fails.
    virtual EventListener* clone() { return nullptr; }

    // This flag is kept apart from the paused flag below. The dispatcher sets pause, for example
    // when it adds the listener or pauses a node's listeners.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    // ---- the dispatcher's bookkeeping
    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    // The dispatcher the listener is registered with; null when none.
    void setRegistered(EventDispatcher* dispatcher) { _dispatcher = dispatcher; }
    // Derived from the dispatcher pointer, so clearing it with null also marks the listener
    // unregistered.
    bool isRegistered() const { return _dispatcher != nullptr; }
    EventDispatcher* getDispatcher() const { return _dispatcher; }
    void setFixedPriority(int priority) { _fixedPriority = priority; }
    int getFixedPriority() const { return _fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }
    const std::function<void(Event*)>& getCallback() const { return _onEvent; }

protected:
    // Protected: listeners are made through each subclass's create, which also runs init.
    EventListener() = default;
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    EventDispatcher* _dispatcher = nullptr;
    bool _paused = false;
    bool _isEnabled = true;
    int _fixedPriority = 0;
    Node* _node = nullptr;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);
    // Tests the typed callback, not _onEvent. init always sets _onEvent to a lambda, so the base
    // test would always pass.
    bool checkAvailable() override { return static_cast<bool>(_onCustomEvent); }
    EventListenerCustom* clone() override;

    std::function<void(EventCustom*)> _onCustomEvent;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    static EventListenerTouchOneByOne* create();
    bool init();
    // Only began is required. Moved, ended and cancelled may stay empty.
    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() override;
    // A swallowing listener whose began callback answered true takes that touch from every later
    // listener.
    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    // Answering true claims the touch, which puts it in _claimedTouches until its end or cancel.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    // The touches whose began this listener answered true, each held until its end or cancel
    // reaches the dispatcher: a held touch's address never passes to a later finger.
    Vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    static EventListenerTouchAllAtOnce* create();
    bool init();
    bool checkAvailable() override {
        // Any one of the four callbacks is enough.
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }
    EventListenerTouchAllAtOnce* clone() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan, onTouchesMoved,
        onTouchesEnded, onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    static EventListenerKeyboard* create();
    bool init();
    // Either callback is enough. A key event whose own callback is empty calls nothing.
    bool checkAvailable() override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() override;

    std::function<void(int, Event*)> onKeyPressed, onKeyReleased;
};

class EventListenerMouse : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    static EventListenerMouse* create();
    bool init();
    // Always true, even with no callbacks set. The generic callback then simply calls nothing.
    bool checkAvailable() override { return true; }
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseDown, onMouseUp, onMouseMove, onMouseScroll;
};

// Hears focus moving from one node to another.
class EventListenerFocus : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    static EventListenerFocus* create();
    bool init();
    bool checkAvailable() override { return static_cast<bool>(onFocusChanged); }
    EventListenerFocus* clone() override;

    // Arguments come from EventFocus in this order: the widget losing focus, then the one gaining
    // it. Either may be null.
    std::function<void(ui::Widget* lost, ui::Widget* gained)> onFocusChanged;
};

class EventListenerAcceleration : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    static EventListenerAcceleration* create(
        const std::function<void(Acceleration*, Event*)>& callback);
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
    bool checkAvailable() override { return static_cast<bool>(onAccelerationEvent); }
    EventListenerAcceleration* clone() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;
};

}  // namespace cocos2d
