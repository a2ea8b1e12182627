// Script event listeners: the create, registerScriptHandler and clone functions of the keyboard,
// mouse and touch listeners, the create functions of the acceleration and custom listeners, and
// the base class's clone, which gives any of them its own copies of the script handlers.
// A listener's callback for a kind forwards to whatever script function is registered for
// (listener, kind) at the time of the event, so replacing the function needs no new callback.

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/EventListener.h"
#include "base/EventTypes.h"
#include "base/NumberTruncation.h"
#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"
#include "bindings/core/manual/events_rows.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/toluafix.h"

using namespace cocos2d;

namespace {

using K = ScriptHandlerKind;

// Wraps the listener and the event's value in one payload and asks the Lua engine to run the
// handler registered for that kind. The engine's result is returned, and only the touch-began
// callback uses it.
int dispatch(void* listener, int kind, void* value) {
    ScriptTargetPayload payload{listener, value};
    return LuaEngine::getInstance()->dispatchHandlerEvent(kind, &payload);
}

// ---- forwarding callbacks: each holds the listener and the kind

void forward_touch_event_to_lua(EventListenerTouchOneByOne* l, int kind) {
    // The lambda captures only the listener and the kind, not a handler id, so each event runs
    // whatever handler is registered for that pair at that moment. The record lives on the stack
    // just for the dispatch call.
    auto forward = [l, kind](Touch* touch, Event* event) {
        TouchListenerPayload record{touch, event};
        return dispatch(l, kind, &record);
    };
    switch (kind) {
        case K::HANDLER_LISTENER_TOUCH_BEGIN:
            // Only touch-began has a result: a nonzero return from the script handler makes the
            // callback return true, and the listener takes that as claiming the touch. The other
            // phases discard the result.
            l->onTouchBegan = [forward](Touch* t, Event* e) { return forward(t, e) != 0; };
            break;
        case K::HANDLER_LISTENER_TOUCH_MOVE:
            l->onTouchMoved = [forward](Touch* t, Event* e) { forward(t, e); };
            break;
        case K::HANDLER_LISTENER_TOUCH_END:
            l->onTouchEnded = [forward](Touch* t, Event* e) { forward(t, e); };
            break;
        // Kinds other than begin, move and end set the cancelled callback. Through
        // registerScriptHandler and the clone path, install only sees kinds in [first, last], so
        // the cancel kind lands here.
        default:
            l->onTouchCancelled = [forward](Touch* t, Event* e) { forward(t, e); };
            break;
    }
}

void forward_touches_event_to_lua(EventListenerTouchAllAtOnce* l, int kind) {
    // The touches vector goes into the payload by reference and is valid only while the dispatch
    // runs.
    auto forward = [l, kind](const std::vector<Touch*>& touches, Event* event) {
        TouchesListenerPayload record{touches, event};
        dispatch(l, kind, &record);
    };
    switch (kind) {
        case K::HANDLER_LISTENER_TOUCHES_BEGIN:
            l->onTouchesBegan = forward;
            break;
        case K::HANDLER_LISTENER_TOUCHES_MOVE:
            l->onTouchesMoved = forward;
            break;
        case K::HANDLER_LISTENER_TOUCHES_END:
            l->onTouchesEnded = forward;
            break;
        default:
            l->onTouchesCancelled = forward;
            break;
    }
}

void forward_keyboard_event_to_lua(EventListenerKeyboard* l, int kind) {
    auto forward = [l, kind](int keyCode, Event* event) {
        KeyListenerPayload record{keyCode, event};
        dispatch(l, kind, &record);
    };
    (kind == K::HANDLER_LISTENER_KEY_DOWN ? l->onKeyPressed : l->onKeyReleased) = forward;
}

void forward_mouse_event_to_lua(EventListenerMouse* l, int kind) {
    auto forward = [l, kind](EventMouse* event) {
        MouseListenerPayload record{event};
        dispatch(l, kind, &record);
    };
    switch (kind) {
        case K::HANDLER_LISTENER_MOUSE_PRESS:
            l->onMouseDown = forward;
            break;
        case K::HANDLER_LISTENER_MOUSE_RELEASE:
            l->onMouseUp = forward;
            break;
        case K::HANDLER_LISTENER_MOUSE_MOTION:
            l->onMouseMove = forward;
            break;
        // Kinds other than press, release and motion set the scroll callback, which covers the
        // wheel kind at the top of this class's range.
        default:
            l->onMouseScroll = forward;
            break;
    }
}

// Returns the callback rather than assigning it, because the acceleration create path needs it as
// an argument to init, while install assigns it afterwards.
std::function<void(Acceleration*, Event*)> forward_acceleration_event_to_lua(
    EventListenerAcceleration* l) {
    return [l](Acceleration* acc, Event* event) {
        AccelerationListenerPayload record{acc, event};
        dispatch(l, K::HANDLER_LISTENER_ACCELERATION, &record);
    };
}

std::function<void(EventCustom*)> forward_custom_event_to_lua(EventListenerCustom* l) {
    // The custom event itself is the payload value, with no record around it, unlike the other
    // listener kinds.
    return [l](EventCustom* event) { dispatch(l, K::HANDLER_LISTENER_CUSTOM, event); };
}

// ---- one description per listener class

template <class T>
struct Listener;

// Each specialization gives the Lua type name, the inclusive range of handler kinds of the class,
// and install, which sets the forwarding callback for one kind. The range bounds both the kind
// check in registerScriptHandler and the copy loop of clone.
template <>
struct Listener<EventListenerKeyboard> {
    static constexpr const char* type = "cc.EventListenerKeyboard";
    static constexpr int first = K::HANDLER_LISTENER_KEY_DOWN, last = K::HANDLER_LISTENER_KEY_UP;
    static void install(EventListenerKeyboard* l, int kind) {
        forward_keyboard_event_to_lua(l, kind);
    }
};

template <>
struct Listener<EventListenerTouchOneByOne> {
    static constexpr const char* type = "cc.EventListenerTouchOneByOne";
    static constexpr int first = K::HANDLER_LISTENER_TOUCH_BEGIN,
                         last = K::HANDLER_LISTENER_TOUCH_CANCEL;
    static void install(EventListenerTouchOneByOne* l, int kind) {
        forward_touch_event_to_lua(l, kind);
    }
};

template <>
struct Listener<EventListenerTouchAllAtOnce> {
    static constexpr const char* type = "cc.EventListenerTouchAllAtOnce";
    static constexpr int first = K::HANDLER_LISTENER_TOUCHES_BEGIN,
                         last = K::HANDLER_LISTENER_TOUCHES_CANCEL;
    static void install(EventListenerTouchAllAtOnce* l, int kind) {
        forward_touches_event_to_lua(l, kind);
    }
};

template <>
struct Listener<EventListenerMouse> {
    static constexpr const char* type = "cc.EventListenerMouse";
    static constexpr int first = K::HANDLER_LISTENER_MOUSE_PRESS,
                         last = K::HANDLER_LISTENER_MOUSE_WHEEL;
    static void install(EventListenerMouse* l, int kind) { forward_mouse_event_to_lua(l, kind); }
};

// The acceleration and custom descriptions have no type name because only the copy path uses them.
// Their install ignores the kind, since each class has a single kind.
template <>
struct Listener<EventListenerAcceleration> {
    static constexpr int first = K::HANDLER_LISTENER_ACCELERATION,
                         last = K::HANDLER_LISTENER_ACCELERATION;
    static void install(EventListenerAcceleration* l, int) {
        l->onAccelerationEvent = forward_acceleration_event_to_lua(l);
    }
};

template <>
struct Listener<EventListenerCustom> {
    static constexpr int first = K::HANDLER_LISTENER_CUSTOM, last = K::HANDLER_LISTENER_CUSTOM;
    static void install(EventListenerCustom* l, int) {
        l->_onCustomEvent = forward_custom_event_to_lua(l);
    }
};

// The copy gets its own handlers and a callback that forwards under its own name: the source's
// callbacks name the source, and would go silent when it goes.
template <class T>
void copy_script_handlers_of(T* source, T* copy) {
    // The handler id handed to the lambda is unused, because the installed callback looks up the
    // copy's handler when the event arrives.
    rows::events::copy_script_handlers(source, copy, Listener<T>::first, Listener<T>::last,
                                       [copy](int kind, int) { Listener<T>::install(copy, kind); });
}

// True when both listeners are of class T (the handlers are then copied).
template <class T>
bool copy_script_handlers_as(EventListener* source, EventListener* copy) {
    // Both listeners must cast to T. For example, a keyboard source with a mouse copy returns
    // false, so the chain in clone_listener moves on to the next class.
    auto* from = dynamic_cast<T*>(source);
    auto* to = dynamic_cast<T*>(copy);
    if (!from || !to) return false;
    copy_script_handlers_of(from, to);
    return true;
}

// For example, ("cc.EventListenerMouse", "create") gives "cc.EventListenerMouse:create", the name
// used in the wrong-count error.
std::string lua_name(const char* type, const char* key) { return std::string(type) + ":" + key; }

template <class T>
int create(lua_State* L) {
    // Index 1 holds the class table or self, so argc counts only the script's arguments.
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return bindings::wrong_count(L, lua_name(Listener<T>::type, "create").c_str(), argc, 0);
    T* listener = T::create();
    // When creation fails, no values are returned, so the script gets nil.
    if (!listener) return 0;
    bindings::push_object(L, Listener<T>::type, static_cast<EventListener*>(listener));
    return 1;
}

template <class T>
int registerScriptHandler(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 2)
        return bindings::wrong_count(
            L, lua_name(Listener<T>::type, "registerScriptHandler").c_str(), argc, 2);
    T* self = bindings::self_of<T>(L, Listener<T>::type, "registerScriptHandler");
    // The function at index 2 is stored under a handler id; the release branch below treats a zero
    // id as nothing stored.
    const int handler = toluafix_store_function(L, 2);
    const int kind = cocos2d::truncateToInt32(lua_tonumber(L, 3));
    // For an out-of-range kind, such as a mouse kind given to a keyboard listener, nothing is
    // registered or installed. The stored function is released so its id does not outlive the
    // call.
    if (kind >= Listener<T>::first && kind <= Listener<T>::last) {
        ScriptHandlerMgr::getInstance()->registerScriptHandler(static_cast<EventListener*>(self),
                                                               handler, kind);
        Listener<T>::install(self, kind);
    } else if (handler) {
        LuaEngine::getInstance()->releaseHandler(handler);  // nothing keeps it
    }
    return 0;
}

template <class T>
int clone(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return bindings::wrong_count(L, lua_name(Listener<T>::type, "clone").c_str(), argc, 0);
    T* self = bindings::self_of<T>(L, Listener<T>::type, "clone");
    // The copy is a fresh listener. Only the script handlers, plus the swallow flag for one-by-one
    // touch, are carried over from self here.
    T* copy = T::create();
    if (!copy) return 0;
    copy_script_handlers_of(self, copy);
    // With if constexpr, setSwallowTouches is compiled only in the one-by-one touch instantiation,
    // because the other classes lack it.
    if constexpr (std::is_same_v<T, EventListenerTouchOneByOne>)
        copy->setSwallowTouches(self->isSwallowTouches());
    bindings::push_object(L, Listener<T>::type, static_cast<EventListener*>(copy));
    return 1;
}

template <class T>
void extend(lua_State* L) {
    // If the class table was never registered, extend_class adds nothing and reports no error.
    bindings::extend_class(L, Listener<T>::type,
                           {{"create", create<T>},
                            {"registerScriptHandler", registerScriptHandler<T>},
                            {"clone", clone<T>}});
}

// ---- acceleration and custom listeners

EventListenerAcceleration* create_lua_acceleration_listener() {
    // With the nothrow form of new, a failed allocation returns null instead of throwing. The
    // forwarding callback can be built before init because it only keeps the pointer.
    auto* listener = new (std::nothrow) EventListenerAcceleration();
    if (!listener) return nullptr;
    if (!listener->init(forward_acceleration_event_to_lua(listener))) {
        // A failed init deletes the listener directly, since it has not been handed to the
        // autorelease pool yet.
        delete listener;
        return nullptr;
    }
    // After autorelease, the listener survives past the current pool drain only if something
    // retains it.
    listener->autorelease();
    return listener;
}

EventListenerCustom* create_lua_custom_listener(const std::string& eventName) {
    auto* listener = new (std::nothrow) EventListenerCustom();
    if (!listener) return nullptr;
    if (!listener->init(eventName, forward_custom_event_to_lua(listener))) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

int createAcceleration(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.EventListenerAcceleration:create", argc, 1);
    // The handler is stored before the listener is made, so a failed creation can release it.
    const int handler = toluafix_store_function(L, 2);
    EventListenerAcceleration* listener = create_lua_acceleration_listener();
    if (listener) {
        ScriptHandlerMgr::getInstance()->registerScriptHandler(
            static_cast<EventListener*>(listener), handler, K::HANDLER_LISTENER_ACCELERATION);
    } else if (handler) {
        LuaEngine::getInstance()->releaseHandler(handler);
    }
    bindings::push_object(L, "cc.EventListenerAcceleration", static_cast<EventListener*>(listener));
    return 1;
}

int createCustom(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return bindings::wrong_count(L, "cc.EventListenerCustom:create", argc, 2);
    std::string name;
    // Only a string or a number becomes the event name; a number turns into its text, so 12 gives
    // "12". Any other type leaves the name empty.
    if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) name = lua_tostring(L, 2);
    const int handler = toluafix_store_function(L, 3);
    EventListenerCustom* listener = create_lua_custom_listener(name);
    if (listener) {
        ScriptHandlerMgr::getInstance()->registerScriptHandler(
            static_cast<EventListener*>(listener), handler, K::HANDLER_LISTENER_CUSTOM);
    } else if (handler) {
        LuaEngine::getInstance()->releaseHandler(handler);
    }
    bindings::push_object(L, "cc.EventListenerCustom", static_cast<EventListener*>(listener));
    return 1;
}

}  // namespace

int lua_cocos2dx_EventListenerKeyboard_extend(lua_State* L) {
    // The comma expression runs extend and then yields 1; a null state returns 0 without touching
    // anything.
    return L ? (extend<EventListenerKeyboard>(L), 1) : 0;
}
int lua_cocos2dx_EventListenerTouchOneByOne_extend(lua_State* L) {
    return L ? (extend<EventListenerTouchOneByOne>(L), 1) : 0;
}
int lua_cocos2dx_EventListenerTouchAllAtOnce_extend(lua_State* L) {
    return L ? (extend<EventListenerTouchAllAtOnce>(L), 1) : 0;
}
int lua_cocos2dx_EventListenerMouse_extend(lua_State* L) {
    return L ? (extend<EventListenerMouse>(L), 1) : 0;
}

int lua_cocos2dx_EventListenerCustom_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.EventListenerCustom", {{"create", createCustom}});
    return 1;
}

int lua_cocos2dx_EventListenerAcceleration_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.EventListenerAcceleration", {{"create", createAcceleration}});
    return 1;
}

// Arguments 2 and 3 fill the two widget slots in order. A nil argument leaves its slot null.
cocos2d::EventFocus* rows::events::new_focus_event(lua_State* L, const char* c_name) {
    cocos2d::ui::Widget* widgets[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        if (lua_isnil(L, i + 2)) continue;
        // Anything that is neither nil nor a ccui.Widget raises the invalid-arguments error before
        // the cast below.
        if (!tolua_is_object_of(L, i + 2, "ccui.Widget")) bindings::invalid_arguments(L, c_name);
        widgets[i] = static_cast<cocos2d::ui::Widget*>(tolua_arg_object(L, i + 2, nullptr));
    }
    // The event is made with a plain new and is not autoreleased here.
    return new cocos2d::EventFocus(widgets[0], widgets[1]);
}

namespace {

// As a function-local static, the list is built on first use, so a module can add a copier during
// its own static setup.
std::vector<rows::events::HandlerCopier>& handler_copiers() {
    static std::vector<rows::events::HandlerCopier> copiers;
    return copiers;
}

}  // namespace

void rows::events::copy_script_handlers(EventListener* source, EventListener* copy, int first,
                                        int last,
                                        const std::function<void(int kind, int handler)>& install) {
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    // Without a script engine no handler can be copied, so the copy keeps none and install is
    // never called.
    if (!engine) return;
    for (int kind = first; kind <= last; ++kind) {
        const int handler = handlers->findScriptHandler(source, kind);
        if (!handler) continue;
        // copyHandler gives the copy an id of its own for the same function, so releasing the
        // source's handlers leaves the copy's in place.
        const int own = engine->copyHandler(handler);
        handlers->registerScriptHandler(copy, own, kind);
        install(kind, own);
    }
}

void rows::events::add_handler_copier(HandlerCopier copier) {
    std::vector<HandlerCopier>& copiers = handler_copiers();
    // A null copier is ignored, and duplicates are found by comparing function pointers.
    if (copier && std::find(copiers.begin(), copiers.end(), copier) == copiers.end())
        copiers.push_back(copier);
}

cocos2d::EventListener* rows::events::clone_listener(cocos2d::EventListener* source) {
    // A null clone is returned as it is, with nothing copied.
    EventListener* copy = source->clone();
    if (copy) {
        // The first copier that accepts the pair ends the work, so the built-in classes below are
        // not tried.
        for (HandlerCopier copier : handler_copiers())
            if (copier(source, copy)) return copy;
        // The || chain stops at the first class that both listeners share. A listener of none of
        // these classes comes back with no script handlers.
        copy_script_handlers_as<EventListenerKeyboard>(source, copy) ||
            copy_script_handlers_as<EventListenerMouse>(source, copy) ||
            copy_script_handlers_as<EventListenerTouchOneByOne>(source, copy) ||
            copy_script_handlers_as<EventListenerTouchAllAtOnce>(source, copy) ||
            copy_script_handlers_as<EventListenerAcceleration>(source, copy) ||
            copy_script_handlers_as<EventListenerCustom>(source, copy);
    }
    return copy;
}
