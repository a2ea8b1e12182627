/*
 * Builds every listener kind through one factory, `make`, which allocates without throwing, runs
 * the kind's init and hands back an autoreleased object, or null if either step fails. Each init
 * stores the kind's typed callbacks and gives the base init a generic Event* callback: a lambda
 * capturing this that downcasts the event and forwards it to the matching typed callback when that
 * is set. The touch kinds pass a null generic callback because the dispatcher calls their
 * callbacks itself. Each clone creates a fresh listener the same way and copies only the
 * callbacks, plus the swallow flag for one-by-one touches.
 */
#include "base/EventListener.h"

#include <new>

#include "base/EventCustom.h"
#include "base/EventTypes.h"
#include "base/Touch.h"

namespace cocos2d {

namespace {

// Forwards its arguments to the kind's init, so each kind's create takes exactly the arguments its
// init does.
template <class L, class... A>
L* make(A&&... args) {
    auto* listener = new (std::nothrow) L();
    if (listener && listener->init(std::forward<A>(args)...)) {
        // Autorelease only on success. The caller must retain the object, for example by
        // registering it, to keep it past the current autorelease pool.
        listener->autorelease();
        return listener;
    }
    // Reached when allocation failed, in which case deleting null does nothing, or when init
    // answered false. The object is deleted directly because it was never autoreleased.
    delete listener;
    return nullptr;
}

}  // namespace

// Fixed ids per built-in kind. A custom listener uses its event name as its id instead.
const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
const EventListener::ListenerID EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";
const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";
const EventListener::ListenerID EventListenerMouse::LISTENER_ID = "__cc_mouse";
const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";
const EventListener::ListenerID EventListenerFocus::LISTENER_ID = "__cc_focus_event";

EventListenerFocus* EventListenerFocus::create() { return make<EventListenerFocus>(); }

bool EventListenerFocus::init() {
    // The lambda reads onFocusChanged at call time, so a callback assigned after create is still
    // used.
    return EventListener::init(Type::FOCUS, LISTENER_ID, [this](Event* event) {
        auto* focus = static_cast<EventFocus*>(event);
        if (onFocusChanged) onFocusChanged(focus->getWidgetLoseFocus(), focus->getWidgetGetFocus());
    });
}

EventListenerFocus* EventListenerFocus::clone() {
    EventListenerFocus* copy = create();
    if (copy) copy->onFocusChanged = onFocusChanged;
    return copy;
}

// Always answers true. The kinds' init results therefore hinge only on this call.
bool EventListener::init(Type type, const ListenerID& listenerID,
                         const std::function<void(Event*)>& callback) {
    _type = type;
    _listenerID = listenerID;
    _onEvent = callback;
    return true;
}

// ---- custom

EventListenerCustom* EventListenerCustom::create(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    return make<EventListenerCustom>(eventName, callback);
}

// The typed callback is stored before the base init, so checkAvailable, which tests
// _onCustomEvent, sees it at once.
bool EventListenerCustom::init(const ListenerID& listenerId,
                               const std::function<void(EventCustom*)>& callback) {
    _onCustomEvent = callback;
    return EventListener::init(Type::CUSTOM, listenerId, [this](Event* event) {
        if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
    });
}

EventListenerCustom* EventListenerCustom::clone() {
    // _listenerID is the event name given at creation, so the copy listens for the same custom
    // event.
    return make<EventListenerCustom>(_listenerID, _onCustomEvent);
}

// ---- touches (the dispatcher calls their callbacks itself)

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return make<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::init() {
    // A null generic callback. checkAvailable is overridden to test onTouchBegan instead, so this
    // listener still counts as usable.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* copy = create();
    if (copy) {
        copy->onTouchBegan = onTouchBegan;
        copy->onTouchMoved = onTouchMoved;
        copy->onTouchEnded = onTouchEnded;
        copy->onTouchCancelled = onTouchCancelled;
        // _claimedTouches is not copied, so the copy starts holding no touches.
        copy->_needSwallow = _needSwallow;
    }
    return copy;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return make<EventListenerTouchAllAtOnce>();
}

bool EventListenerTouchAllAtOnce::init() {
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    auto* copy = create();
    if (copy) {
        copy->onTouchesBegan = onTouchesBegan;
        copy->onTouchesMoved = onTouchesMoved;
        copy->onTouchesEnded = onTouchesEnded;
        copy->onTouchesCancelled = onTouchesCancelled;
    }
    return copy;
}

// ---- keyboard, mouse, acceleration

EventListenerKeyboard* EventListenerKeyboard::create() { return make<EventListenerKeyboard>(); }

bool EventListenerKeyboard::init() {
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        auto* key = static_cast<EventKeyboard*>(event);
        // The pressed flag picks the callback. A pressed event with only onKeyReleased set calls
        // nothing.
        const auto& callback = key->isPressed() ? onKeyPressed : onKeyReleased;
        if (callback) callback(key->getKeyCode(), event);
    });
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* copy = create();
    if (copy) {
        copy->onKeyPressed = onKeyPressed;
        copy->onKeyReleased = onKeyReleased;
    }
    return copy;
}

EventListenerMouse* EventListenerMouse::create() { return make<EventListenerMouse>(); }

bool EventListenerMouse::init() {
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        auto* mouse = static_cast<EventMouse*>(event);
        switch (mouse->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                if (onMouseDown) onMouseDown(mouse);
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                if (onMouseUp) onMouseUp(mouse);
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                if (onMouseMove) onMouseMove(mouse);
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                if (onMouseScroll) onMouseScroll(mouse);
                break;
            // MOUSE_NONE and any other value reach no callback.
            default:
                break;
        }
    });
}

EventListenerMouse* EventListenerMouse::clone() {
    auto* copy = create();
    if (copy) {
        copy->onMouseDown = onMouseDown;
        copy->onMouseUp = onMouseUp;
        copy->onMouseMove = onMouseMove;
        copy->onMouseScroll = onMouseScroll;
    }
    return copy;
}

EventListenerAcceleration* EventListenerAcceleration::create(
    const std::function<void(Acceleration*, Event*)>& callback) {
    return make<EventListenerAcceleration>(callback);
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback) {
    onAccelerationEvent = callback;
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, [this](Event* event) {
        auto* acc = static_cast<EventAcceleration*>(event);
        // Passes a pointer into the event's own Acceleration copy. It is valid only while the
        // event lives.
        if (onAccelerationEvent)
            onAccelerationEvent(const_cast<Acceleration*>(&acc->getAcceleration()), event);
    });
}

EventListenerAcceleration* EventListenerAcceleration::clone() {
    // The copy is built through create, so its init runs again with the same callback.
    return create(onAccelerationEvent);
}

}  // namespace cocos2d
