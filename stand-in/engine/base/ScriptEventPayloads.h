#pragma once
// The records the engine and the script delegates hand to the script engine with an event.
// Each lives on the caller's stack for the duration of the call. Target pointers are the
// address of the engine object (its Ref is the first base, so the addresses agree).
#include "base/ScriptSupport.h"

#include <cstring>
#include <sys/types.h>
#include <vector>

namespace cocos2d {

class Acceleration;
class Event;
class Ref;
class Touch;

// The packet kinds of ScriptEventPacket, by the names the script engine serves them under.
enum ScriptEventPacketKind {
    SCRIPT_EVENT_NODE = kNodeEvent,
    SCRIPT_EVENT_MENU_ITEM = kMenuClickedEvent,
    SCRIPT_EVENT_CALL_FUNC = kCallFuncEvent,
    SCRIPT_EVENT_SCHEDULE = kScheduleEvent,
    SCRIPT_EVENT_TOUCH = kTouchEvent,
    SCRIPT_EVENT_TOUCHES = kTouchesEvent,
    SCRIPT_EVENT_KEYPAD = kKeypadEvent,
    SCRIPT_EVENT_ACCELEROMETER = kAccelerometerEvent,
    SCRIPT_EVENT_CONTROL = kControlEvent,
    SCRIPT_EVENT_COMMON = kCommonEvent,
};

// Actions of SCRIPT_EVENT_NODE, in the int its ScriptTargetPayload value points to.
enum NodeScriptAction {
    kNodeOnEnter = 0,
    kNodeOnExit = 1,
    kNodeOnEnterTransitionDidFinish = 2,
    kNodeOnExitTransitionDidStart = 3,
    kNodeOnCleanup = 4,
};

// SCRIPT_EVENT_SCHEDULE: the handler id is called directly.
struct ScheduleTickPayload {
    int handler;
    float elapse;
    Ref* node = nullptr;  // not read
};

// SCRIPT_EVENT_TOUCH. Phases: 0 began, 1 moved, 2 ended, 3 cancelled.
struct TouchPhasePayload {
    int actionType;
    void* nativeObject;
    Touch* touch;
};

// SCRIPT_EVENT_TOUCHES.
struct MultiTouchPhasePayload {
    int actionType;
    void* nativeObject;
    const std::vector<Touch*>* touches;
};

// SCRIPT_EVENT_KEYPAD.
struct KeypadPayload {
    int actionType;  // the key code
    void* nativeObject;
};

// SCRIPT_EVENT_COMMON: the handler id is called directly with the event name and the source.
struct CommonEventPayload {
    int handler;
    char eventName[64];
    Ref* eventSource;
    char eventSourceClassName[64];

    CommonEventPayload(int handlerId, const char* name, Ref* source = nullptr,
                       const char* className = nullptr)
        : handler(handlerId), eventSource(source) {
        copyName(eventName, name);
        copyName(eventSourceClassName, className);
    }

private:
    // Keeps at most 63 characters and always ends the text.
    static void copyName(char (&field)[64], const char* text) {
        std::memset(field, 0, sizeof field);
        if (text) std::strncpy(field, text, sizeof field - 1);
    }
};

// Table-view events: the cell for kinds 23 to 26; for queries 27 and 28 the address of the
// cell index.
struct TableViewEventPayload {
    void* value;
};

// Listener events, the value of a ScriptTargetPayload whose target is the listener.
struct AccelerationListenerPayload {
    Acceleration* acc;
    Event* event;
};

struct KeyListenerPayload {
    int keyCode;
    Event* event;
};

struct TouchListenerPayload {
    Touch* touch;
    Event* event;
};

struct TouchesListenerPayload {
    std::vector<Touch*> touches;
    Event* event;
};

struct MouseListenerPayload {
    Event* event;
};

}  // namespace cocos2d
