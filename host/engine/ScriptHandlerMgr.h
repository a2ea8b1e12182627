#pragma once
// The process-wide registry of script callbacks: for each native object, the handler ids that
// scripts registered, each under the handler kind of the event it serves.
#include <map>
#include <utility>
#include <vector>

namespace cocos2d {

// Handler kinds, plain integers shared with the scripts.
struct ScriptHandlerKind {
    enum : int {
        HANDLER_NODE_LIFECYCLE = 0,
        HANDLER_MENU_ITEM_ACTIVATE = 1,
        HANDLER_CALL_FUNC_RUN = 2,
        HANDLER_SCHEDULE_RESERVED = 3,
        HANDLER_LAYER_TOUCH = 4,
        HANDLER_LAYER_KEYPAD = 5,
        HANDLER_LAYER_ACCELERATION = 6,
        HANDLER_CONTROL_BIT_0 = 7,
        HANDLER_CONTROL_BIT_8 = 15,
        HANDLER_SOCKET_OPENED = 16,
        HANDLER_SOCKET_RECEIVED = 17,
        HANDLER_SOCKET_CLOSED = 18,
        HANDLER_SOCKET_FAILED = 19,
        HANDLER_GL_DRAW = 20,
        HANDLER_SCROLL_VIEW_SCROLLED = 21,
        HANDLER_SCROLL_VIEW_ZOOMED = 22,
        HANDLER_TABLE_CELL_TOUCH = 23,
        HANDLER_TABLE_CELL_PRESS = 24,
        HANDLER_TABLE_CELL_UNPRESS = 25,
        HANDLER_TABLE_CELL_RECYCLE = 26,
        HANDLER_TABLE_CELL_SIZE = 27,
        HANDLER_TABLE_CELL_FOR_INDEX = 28,
        HANDLER_TABLE_CELL_COUNT = 29,
        HANDLER_HTTP_STATE_CHANGE = 30,
        HANDLER_ASSETS_PROGRESS = 31,
        HANDLER_ASSETS_SUCCEEDED = 32,
        HANDLER_ASSETS_FAILED = 33,
        HANDLER_RESERVED_34 = 34,
        HANDLER_ARMATURE_NOTICE = 35,
        HANDLER_LISTENER_ACCELERATION = 36,
        HANDLER_LISTENER_CUSTOM = 37,
        HANDLER_LISTENER_KEY_DOWN = 38,
        HANDLER_LISTENER_KEY_UP = 39,
        HANDLER_LISTENER_TOUCH_BEGIN = 40,
        HANDLER_LISTENER_TOUCH_MOVE = 41,
        HANDLER_LISTENER_TOUCH_END = 42,
        HANDLER_LISTENER_TOUCH_CANCEL = 43,
        HANDLER_LISTENER_TOUCHES_BEGIN = 44,
        HANDLER_LISTENER_TOUCHES_MOVE = 45,
        HANDLER_LISTENER_TOUCHES_END = 46,
        HANDLER_LISTENER_TOUCHES_CANCEL = 47,
        HANDLER_LISTENER_MOUSE_PRESS = 48,
        HANDLER_LISTENER_MOUSE_RELEASE = 49,
        HANDLER_LISTENER_MOUSE_MOTION = 50,
        HANDLER_LISTENER_MOUSE_WHEEL = 51,
        HANDLER_RESERVED_52 = 52,
        HANDLER_CONTACT_BEGIN = 53,
        HANDLER_CONTACT_PRE_SOLVE = 54,
        HANDLER_CONTACT_POST_SOLVE = 55,
        HANDLER_CONTACT_SEPARATE = 56,
        HANDLER_LISTENER_FOCUS = 57,
        HANDLER_SPINE_TRACK_START = 64,
        HANDLER_SPINE_TRACK_END = 65,
        HANDLER_SPINE_TRACK_COMPLETE = 66,
        HANDLER_SPINE_TRACK_EVENT = 67,
        HANDLER_CUSTOM_FIRST = 10000,
    };
};

class ScriptHandlerMgr {
public:
    using HandlerPair = std::pair<int, int>;  // (kind, handler id)
    using VecHandlerPairs = std::vector<HandlerPair>;

    static ScriptHandlerMgr* getInstance();
    // Deletes the registry; the next getInstance makes a new, empty one.
    static void destroyInstance();

    virtual ~ScriptHandlerMgr();

    // Replaces (and releases) the object's handler of the same kind.
    void registerScriptHandler(void* object, int handler, int kind);
    // Appends the handler under a new custom kind and returns that kind (0 for a null object).
    int registerCustomScriptHandler(void* object, int handler);
    int findScriptHandler(void* object, int kind) const;
    // Calls the object's handler of the kind, if it has one, with the event's name as its one
    // argument (a common event of the script engine). Answers whether a handler was called.
    bool dispatchCommonEvent(void* object, int kind, const char* name) const;
    void unregisterScriptHandler(void* object, int kind);
    void removeObjectAllHandlers(void* object);
    // Handlers tied to their object's box (toluafix_tie_function) are held by the host while
    // the object works on its own (a transfer in flight), its handlers registered meanwhile
    // included. Holds nest: the last release gives them back to the box.
    void holdObjectHandlers(void* object);
    void releaseObjectHandlers(void* object);

private:
    ScriptHandlerMgr() = default;
    void holdHandlers(void* object, bool hold) const;

    std::map<void*, VecHandlerPairs> _mapObjectHandlers;
    std::map<void*, int> _heldObjects;  // object -> holds
};

}  // namespace cocos2d
