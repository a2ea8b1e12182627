/*
 * Owns one retained LuaStack and turns engine callbacks into calls of Lua functions. Events come
 * in through dispatchEngineEvent, chosen by packet kind, or dispatchHandlerEvent, chosen by
 * handler kind. Each dispatcher finds the handler id that ScriptHandlerMgr holds for the target
 * object and kind, then passes it to invoke, which pushes the function and its arguments and makes
 * the call. Each path that touches the Lua stack does so under a StackDepth guard, so the stack's
 * depth is the same after a dispatch as before it. Missing payload fields, unknown words or kinds,
 * and objects with no handler give 0 and call nothing.
 */
#include "host/engine/LuaEngine.h"
#include "host/tolua/tolua_runtime.h"

#include "host/conversions/conversion_support.h"
#include "host/engine/ArmatureScriptEvent.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/loose_boxes.h"
#include "host/tolua/toluafix.h"
#include "host/touch/LuaNodeManager.h"

#include "base/Acceleration.h"
#include "base/Event.h"
#include "base/Director.h"
#include "base/NotificationCenter.h"
#include "base/ScriptEventPayloads.h"
#include "base/Touch.h"
#include "2d/Node.h"

#include <lua.hpp>

#include <new>

namespace cocos2d {

namespace {

// Made lazily by getInstance and cleared by the destructor, but only when it still points at the
// engine being destroyed.
LuaEngine* s_engine = nullptr;

// Restores the Lua stack to the depth it had when the guard was made.
using StackDepth = host::conversions::StackGuard;

// Answers 0 when the object has no handler of that kind; invoke treats 0 as "nothing to call", so
// callers need not check it first.
int findHandler(void* object, int kind) {
    return ScriptHandlerMgr::getInstance()->findScriptHandler(object, kind);
}

// Engine objects travel as the address of the object; Ref is the first base of every one.
Ref* asRef(void* object) { return static_cast<Ref*>(object); }

// Maps a node action index to the word the script receives. For example, 2 gives
// "enterTransitionFinish". Any index outside 0 to 4 gives nullptr, and dispatchNodeEvent then
// calls nothing.
const char* nodeActionWord(int action) {
    static const char* const words[] = {"enter", "exit", "enterTransitionFinish",
                                        "exitTransitionStart", "cleanup"};
    return action >= 0 && action < 5 ? words[action] : nullptr;
}

// Maps a phase index to its word, so 3 gives "cancelled". Any index outside 0 to 3 gives nullptr,
// and both touch dispatchers then return 0.
const char* touchPhaseWord(int phase) {
    static const char* const words[] = {"began", "moved", "ended", "cancelled"};
    return phase >= 0 && phase < 4 ? words[phase] : nullptr;
}

// Pushes two values, x then y, in GL coordinates converted from the view location; callers count
// them as two arguments.
void pushTouchLocation(LuaStack* stack, Touch* touch) {
    Vec2 location = Director::getInstance()->convertToGL(touch->getLocationInView());
    stack->pushNumber(location.x);
    stack->pushNumber(location.y);
}

}  // namespace

// If allocation fails this answers nullptr and leaves s_engine null, so the next call tries again;
// the result of init is not checked.
LuaEngine* LuaEngine::getInstance() {
    if (!s_engine) {
        s_engine = new (std::nothrow) LuaEngine();
        if (s_engine) s_engine->init();
    }
    return s_engine;
}

// Releasing here balances the retain in init.
LuaEngine::~LuaEngine() {
    if (_stack) _stack->release();
    _stack = nullptr;
    if (s_engine == this) s_engine = nullptr;
}

// The stack is retained so it lives as long as the engine. Whatever create gave, init answers
// true.
bool LuaEngine::init() {
    _stack = LuaStack::create();
    if (_stack) _stack->retain();
    return true;
}

lua_State* LuaEngine::state() const { return _stack->state(); }

// Returns 0 for handler 0 without touching the stack. The guard is made before pushHandler, so the
// stack is restored both when pushing the handler fails and after the call. pushArguments answers
// how many values it pushed, and that count is the argument count given to callPushedFunction. A
// lambda that answers 0 still gets the function called, with no arguments.
template <class PushArguments>
int LuaEngine::invoke(int handler, PushArguments pushArguments) {
    if (handler == 0) return 0;
    StackDepth depth(_stack->state());
    if (!_stack->pushHandler(handler)) return 0;
    int count = pushArguments();
    return _stack->callPushedFunction(count);
}

// The order matters: the node leaves the touch system first, then the stack drops its script
// object, then every handler registered under the object's address is removed.
void LuaEngine::forgetScriptObject(Ref* object) {
    LuaNodeManager::forgetNode(object);  // a destroyed node leaves the touch system first
    _stack->forgetScriptObject(object);
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
}

// Hands the object and its root type name to tolua_forget_plain_object on this engine's state.
void LuaEngine::forgetPlainObject(void* object, const char* rootType) {
    tolua_forget_plain_object(_stack->state(), object, rootType);
}

// Paired with nodeHeldAgain, which undoes it through tolua_tighten_root on the same state.
void LuaEngine::nodeHeldOnlyByActions(Node* node) { tolua_loosen_root(_stack->state(), node); }

void LuaEngine::nodeHeldAgain(Node* node) { tolua_tighten_root(_stack->state(), node); }

void LuaEngine::releaseHandler(int handler) { _stack->releaseHandler(handler); }

// Does nothing when there is no stack or the stack has no state; the other methods here use _stack
// without that check.
void LuaEngine::holdHandler(int handler, bool hold) {
    if (_stack && _stack->state()) toluafix_hold_function(_stack->state(), handler, hold);
}

// The guard restores the stack's depth around the copy. LuaCallFunc::clone registers the result
// only when it is positive.
int LuaEngine::copyHandler(int handler) {
    StackDepth depth(_stack->state());
    return _stack->copyHandler(handler);
}

// The three run methods all restore the stack's depth, so values the script leaves on the stack do
// not build up.
int LuaEngine::runString(const char* code) {
    StackDepth depth(_stack->state());
    return _stack->runString(code);
}

int LuaEngine::runScriptFile(const char* path) {
    StackDepth depth(_stack->state());
    return _stack->runScriptFile(path);
}

int LuaEngine::runGlobalFunction(const char* name) {
    StackDepth depth(_stack->state());
    return _stack->runGlobalFunction(name);
}

// Inside a script call this raises and does not come back; outside one it answers false and
// pushes nothing, so there is nothing to restore.
bool LuaEngine::reportAssert(const char* message) { return _stack->reportAssert(message); }

// Calls the global __onParseConfig(type, text) and answers false when that global is absent or the
// call answers 0. The text is pushed with its explicit length, so bytes after a zero byte are
// kept.
bool LuaEngine::forwardConfig(int type, const std::string& text) {
    StackDepth depth(_stack->state());
    if (!_stack->pushGlobalFunction("__onParseConfig")) return false;
    _stack->pushInteger(type);
    _stack->pushBytes(text.data(), static_cast<int>(text.size()));
    return _stack->callPushedFunction(2) != 0;
}

void LuaEngine::appendPackagePath(const char* path) { _stack->appendPackagePath(path); }

void LuaEngine::insertPackageLoader(lua_CFunction loader) { _stack->insertPackageLoader(loader); }

int LuaEngine::reloadModule(const char* moduleName) { return _stack->reloadModule(moduleName); }

// The handler is looked up by name on the notification center, not in ScriptHandlerMgr. It gets
// the name as its only argument, and a null center or name gives 0.
int LuaEngine::runNotificationHandler(__NotificationCenter* center, const char* name) {
    if (!center || !name) return 0;
    return invoke(center->getObserverHandlerByName(name), [&] {
        _stack->pushCString(name);
        return 1;
    });
}

// The Ref argument is ignored; the handler receives only the elapsed time.
int LuaEngine::runScheduleHandler(int handler, float elapsed, Ref*) {
    return invoke(handler, [&] {
        _stack->pushNumber(elapsed);
        return 1;
    });
}

// The handler receives the event name, plus the source when there is one; the source's class name
// falls back to "cc.Ref".
int LuaEngine::runHandlerWithEvent(int handler, const char* eventName, Ref* source,
                                   const char* sourceClassName) {
    return invoke(handler, [&] {
        _stack->pushCString(eventName);
        if (!source) return 1;
        _stack->pushRefObject(source, sourceClassName ? sourceClassName : "cc.Ref");
        return 2;
    });
}

// ---- engine events -------------------------------------------------------------------------

int LuaEngine::dispatchEngineEvent(ScriptEventPacket* packet) {
    if (!packet) return 0;
    // Each kind's payload is cast to the type that kind carries, so the packet's kind and payload
    // have to agree; unknown kinds answer 0.
    switch (packet->kind) {
        case SCRIPT_EVENT_NODE:
            return dispatchNodeEvent(static_cast<ScriptTargetPayload*>(packet->payload));
        case SCRIPT_EVENT_MENU_ITEM:
            return dispatchMenuItemEvent(static_cast<ScriptTargetPayload*>(packet->payload));
        case SCRIPT_EVENT_CALL_FUNC:
            return dispatchCallFuncEvent(static_cast<ScriptTargetPayload*>(packet->payload));
        case SCRIPT_EVENT_SCHEDULE:
            return dispatchScheduleEvent(static_cast<ScheduleTickPayload*>(packet->payload));
        case SCRIPT_EVENT_TOUCH:
            return dispatchTouchEvent(static_cast<TouchPhasePayload*>(packet->payload));
        case SCRIPT_EVENT_TOUCHES:
            return dispatchTouchesEvent(static_cast<MultiTouchPhasePayload*>(packet->payload));
        case SCRIPT_EVENT_KEYPAD:
            return dispatchKeypadEvent(static_cast<KeypadPayload*>(packet->payload));
        case SCRIPT_EVENT_ACCELEROMETER:
            return dispatchAccelerometerEvent(static_cast<ScriptTargetPayload*>(packet->payload));
        case SCRIPT_EVENT_CONTROL:
            return dispatchControlEvent(static_cast<ScriptTargetPayload*>(packet->payload));
        case SCRIPT_EVENT_COMMON:
            return dispatchCommonEvent(static_cast<CommonEventPayload*>(packet->payload));
        default:
            return 0;
    }
}

// The value points to an int action index, which is turned into a word by nodeActionWord.
int LuaEngine::dispatchNodeEvent(ScriptTargetPayload* payload) {
    if (!payload || !payload->target || !payload->value) return 0;
    const char* word = nodeActionWord(*static_cast<int*>(payload->value));
    if (!word) return 0;
    return invoke(findHandler(payload->target, ScriptHandlerKind::HANDLER_NODE_LIFECYCLE), [&] {
        _stack->pushCString(word);
        return 1;
    });
}

// The handler receives the item's tag and the item itself.
int LuaEngine::dispatchMenuItemEvent(ScriptTargetPayload* payload) {
    if (!payload || !payload->target) return 0;
    auto* item = static_cast<Node*>(payload->target);
    return invoke(findHandler(item, ScriptHandlerKind::HANDLER_MENU_ITEM_ACTIVATE), [&] {
        _stack->pushInteger(item->getTag());
        _stack->pushRefObject(item, "cc.MenuItem");
        return 2;
    });
}

// The handler is found on the target and the node comes from value. When value is null the handler
// is still called, with no arguments.
int LuaEngine::dispatchCallFuncEvent(ScriptTargetPayload* payload) {
    if (!payload || !payload->target) return 0;
    auto* node = static_cast<Node*>(payload->value);
    return invoke(findHandler(payload->target, ScriptHandlerKind::HANDLER_CALL_FUNC_RUN), [&] {
        if (!node) return 0;
        _stack->pushRefObject(node, "cc.Node");
        return 1;
    });
}

int LuaEngine::dispatchScheduleEvent(ScheduleTickPayload* payload) {
    if (!payload) return 0;
    return runScheduleHandler(payload->handler, payload->elapse, nullptr);
}

// The handler receives three arguments: the phase word, then x and y.
int LuaEngine::dispatchTouchEvent(TouchPhasePayload* payload) {
    if (!payload || !payload->nativeObject || !payload->touch) return 0;
    const char* word = touchPhaseWord(payload->actionType);
    if (!word) return 0;
    return invoke(findHandler(payload->nativeObject, ScriptHandlerKind::HANDLER_LAYER_TOUCH), [&] {
        _stack->pushCString(word);
        pushTouchLocation(_stack, payload->touch);
        return 3;
    });
}

// The handler receives the phase word and one flat table holding three entries per touch. After x,
// y and id are pushed, the table sits at -4. The rawseti at -4 stores the id and pops it, which
// moves the table to -3 for y and then to -2 for x. For example, the second touch (index 3) fills
// slots 4, 5 and 6 with x, y and id. Null touches are skipped and leave no holes.
int LuaEngine::dispatchTouchesEvent(MultiTouchPhasePayload* payload) {
    if (!payload || !payload->nativeObject || !payload->touches || payload->touches->empty())
        return 0;
    const char* word = touchPhaseWord(payload->actionType);
    if (!word) return 0;
    return invoke(findHandler(payload->nativeObject, ScriptHandlerKind::HANDLER_LAYER_TOUCH), [&] {
        lua_State* L = _stack->state();
        _stack->pushCString(word);
        lua_createtable(L, static_cast<int>(payload->touches->size() * 3), 0);
        int index = 0;
        for (Touch* touch : *payload->touches) {
            if (!touch) continue;
            pushTouchLocation(_stack, touch);
            _stack->pushInteger(touch->getID());
            lua_rawseti(L, -4, index + 3);
            lua_rawseti(L, -3, index + 2);
            lua_rawseti(L, -2, index + 1);
            index += 3;
        }
        return 2;
    });
}

// Only codes 7 and 18 push a word. Any other code still calls the handler, with no arguments,
// because the lambda answers 0.
int LuaEngine::dispatchKeypadEvent(KeypadPayload* payload) {
    if (!payload || !payload->nativeObject) return 0;
    return invoke(findHandler(payload->nativeObject, ScriptHandlerKind::HANDLER_LAYER_KEYPAD), [&] {
        switch (payload->actionType) {
            case 7:
                _stack->pushCString("backClicked");
                return 1;
            case 18:
                _stack->pushCString("menuClicked");
                return 1;
            default:
                return 0;
        }
    });
}

// The four values are narrowed to float before being pushed, unlike the listener path, which
// pushes lua_Number directly.
int LuaEngine::dispatchAccelerometerEvent(ScriptTargetPayload* payload) {
    if (!payload || !payload->target || !payload->value) return 0;
    auto* acc = static_cast<Acceleration*>(payload->value);
    return invoke(findHandler(payload->target, ScriptHandlerKind::HANDLER_LAYER_ACCELERATION), [&] {
        _stack->pushNumber(static_cast<float>(acc->x));
        _stack->pushNumber(static_cast<float>(acc->y));
        _stack->pushNumber(static_cast<float>(acc->z));
        _stack->pushNumber(static_cast<float>(acc->timestamp));
        return 4;
    });
}

// Each set bit from 0 to 8 has a handler kind of its own, HANDLER_CONTROL_BIT_0 plus the bit. Each
// handler found gets the target and the whole mask, in bit order. For example, mask 5 runs the bit
// 0 handler and then the bit 2 handler, and the answer is that of the last handler run.
int LuaEngine::dispatchControlEvent(ScriptTargetPayload* payload) {
    if (!payload || !payload->target || !payload->value) return 0;
    int mask = *static_cast<int*>(payload->value);
    int answer = 0;
    for (int bit = 0; bit <= 8; ++bit) {
        if (!(mask & (1 << bit))) continue;
        int handler = findHandler(payload->target, ScriptHandlerKind::HANDLER_CONTROL_BIT_0 + bit);
        if (handler == 0) continue;
        answer = invoke(handler, [&] {
            _stack->pushRefObject(asRef(payload->target), "cc.Ref");
            _stack->pushInteger(mask);
            return 2;
        });
    }
    return answer;
}

// An empty class name becomes nullptr, so the source is pushed as "cc.Ref".
int LuaEngine::dispatchCommonEvent(CommonEventPayload* payload) {
    if (!payload) return 0;
    const char* className =
        payload->eventSourceClassName[0] ? payload->eventSourceClassName : nullptr;
    return runHandlerWithEvent(payload->handler, payload->eventName, payload->eventSource,
                               className);
}

// ---- handler events and queries ------------------------------------------------------------

int LuaEngine::dispatchHandlerEvent(int kind, ScriptTargetPayload* payload) {
    // Every kind routed here needs a target and a value. Kinds between
    // HANDLER_LISTENER_ACCELERATION and HANDLER_LISTENER_MOUSE_WHEEL go to dispatchListenerEvent,
    // and any kind not matched answers 0.
    if (!payload || !payload->target || !payload->value) return 0;
    switch (kind) {
        case ScriptHandlerKind::HANDLER_SCROLL_VIEW_SCROLLED:
        case ScriptHandlerKind::HANDLER_SCROLL_VIEW_ZOOMED:
        case ScriptHandlerKind::HANDLER_TABLE_CELL_TOUCH:
        case ScriptHandlerKind::HANDLER_TABLE_CELL_PRESS:
        case ScriptHandlerKind::HANDLER_TABLE_CELL_UNPRESS:
        case ScriptHandlerKind::HANDLER_TABLE_CELL_RECYCLE:
            return dispatchTableViewEvent(kind, payload);
        case ScriptHandlerKind::HANDLER_ASSETS_PROGRESS:
        case ScriptHandlerKind::HANDLER_ASSETS_SUCCEEDED:
        case ScriptHandlerKind::HANDLER_ASSETS_FAILED:
            return dispatchAssetsManagerEvent(kind, payload);
        case ScriptHandlerKind::HANDLER_ARMATURE_NOTICE:
            return dispatchArmatureEvent(payload);
        default:
            if (kind >= ScriptHandlerKind::HANDLER_LISTENER_ACCELERATION &&
                kind <= ScriptHandlerKind::HANDLER_LISTENER_MOUSE_WHEEL)
                return dispatchListenerEvent(kind, payload);
            return 0;
    }
}

// Kinds ordered before HANDLER_TABLE_CELL_TOUCH (scrolled and zoomed) pass only the table view.
// The cell kinds also pass the cell and answer 0 when it is null.
int LuaEngine::dispatchTableViewEvent(int kind, ScriptTargetPayload* payload) {
    void* cell = static_cast<TableViewEventPayload*>(payload->value)->value;
    bool withCell = kind >= ScriptHandlerKind::HANDLER_TABLE_CELL_TOUCH;
    if (withCell && !cell) return 0;
    return invoke(findHandler(payload->target, kind), [&] {
        _stack->pushRefObject(asRef(payload->target), "cc.TableView");
        if (!withCell) return 1;
        _stack->pushRefObject(asRef(cell), "cc.TableViewCell");
        return 2;
    });
}

// The succeeded kind calls the handler with no arguments. The progress and failed kinds pass the
// int that value points to.
int LuaEngine::dispatchAssetsManagerEvent(int kind, ScriptTargetPayload* payload) {
    return invoke(findHandler(payload->target, kind), [&] {
        if (kind == ScriptHandlerKind::HANDLER_ASSETS_SUCCEEDED) return 0;
        _stack->pushInteger(*static_cast<int*>(payload->value));
        return 1;
    });
}

// Nothing is called when eventData is null or the type is outside 0 to 2. Load progress passes the
// float that eventData points to, and this method answers 0 whatever the handler returns.
int LuaEngine::dispatchArmatureEvent(ScriptTargetPayload* payload) {
    auto* event = static_cast<ArmatureScriptEvent*>(payload->value);
    if (!event->eventData) return 0;
    if (event->eventType < ARMATURE_MOVEMENT || event->eventType > ARMATURE_LOAD_PROGRESS) return 0;
    invoke(findHandler(payload->target, ScriptHandlerKind::HANDLER_ARMATURE_NOTICE), [&] {
        switch (event->eventType) {
            case ARMATURE_MOVEMENT: {
                auto* args = static_cast<ArmatureMovementEventArgs*>(event->eventData);
                _stack->pushRefObject(args->armature, "ccs.Armature");
                _stack->pushInteger(args->movementType);
                _stack->pushBytes(args->movementID.data(),
                                  static_cast<int>(args->movementID.size()));
                return 3;
            }
            case ARMATURE_FRAME: {
                auto* args = static_cast<ArmatureFrameEventArgs*>(event->eventData);
                _stack->pushRefObject(args->bone, "ccs.Bone");
                _stack->pushBytes(args->frameEventName.data(),
                                  static_cast<int>(args->frameEventName.size()));
                _stack->pushInteger(args->originFrameIndex);
                _stack->pushInteger(args->currentFrameIndex);
                return 4;
            }
            default:
                _stack->pushNumber(*static_cast<float*>(event->eventData));
                return 1;
        }
    });
    return 0;
}

// The branches rely on the order of the listener kinds. Acceleration and custom are matched
// exactly; then kinds up to KEY_UP are key events, up to TOUCH_CANCEL single-touch, up to
// TOUCHES_CANCEL multi-touch, and the rest mouse. The handler is looked up before the payload is
// checked, and a 0 handler makes invoke do nothing.
int LuaEngine::dispatchListenerEvent(int kind, ScriptTargetPayload* payload) {
    using K = ScriptHandlerKind;
    lua_State* L = _stack->state();
    int handler = findHandler(payload->target, kind);
    if (kind == K::HANDLER_LISTENER_ACCELERATION) {
        auto* value = static_cast<AccelerationListenerPayload*>(payload->value);
        if (!value->acc) return 0;
        return invoke(handler, [&] {
            _stack->pushRefObject(value->event, "cc.Event");
            lua_pushnumber(L, value->acc->x);
            lua_pushnumber(L, value->acc->y);
            lua_pushnumber(L, value->acc->z);
            lua_pushnumber(L, value->acc->timestamp);
            return 5;
        });
    }
    if (kind == K::HANDLER_LISTENER_CUSTOM) {
        return invoke(handler, [&] {
            _stack->pushRefObject(static_cast<Event*>(payload->value), "cc.EventCustom");
            return 1;
        });
    }
    if (kind <= K::HANDLER_LISTENER_KEY_UP) {
        auto* value = static_cast<KeyListenerPayload*>(payload->value);
        return invoke(handler, [&] {
            _stack->pushInteger(value->keyCode);
            _stack->pushRefObject(value->event, "cc.Event");
            return 2;
        });
    }
    if (kind <= K::HANDLER_LISTENER_TOUCH_CANCEL) {
        auto* value = static_cast<TouchListenerPayload*>(payload->value);
        if (!value->touch || !value->event) return 0;
        return invoke(handler, [&] {
            _stack->pushRefObject(value->touch, "cc.Touch");
            _stack->pushRefObject(value->event, "cc.Event");
            return 2;
        });
    }
    if (kind <= K::HANDLER_LISTENER_TOUCHES_CANCEL) {
        auto* value = static_cast<TouchesListenerPayload*>(payload->value);
        if (!value->event || value->touches.empty()) return 0;
        return invoke(handler, [&] {
            // Null touches are skipped and index only grows on a push, so the table stays a dense
            // array from 1.
            lua_createtable(L, static_cast<int>(value->touches.size()), 0);
            int index = 0;
            for (Touch* touch : value->touches) {
                if (!touch) continue;
                _stack->pushRefObject(touch, "cc.Touch");
                lua_rawseti(L, -2, ++index);
            }
            _stack->pushRefObject(value->event, "cc.Event");
            return 2;
        });
    }
    // Every remaining kind up to HANDLER_LISTENER_MOUSE_WHEEL is read as a mouse payload, and the
    // handler receives only the event.
    auto* value = static_cast<MouseListenerPayload*>(payload->value);
    if (!value->event) return 0;
    return invoke(handler, [&] {
        _stack->pushRefObject(value->event, "cc.Event");
        return 1;
    });
}

// Handles only the table kinds from HANDLER_TABLE_CELL_SIZE to HANDLER_TABLE_CELL_COUNT, and a 0
// handler answers 0. For the count kind, the handler gets the table view and one result is
// collected. Other kinds also pass the ssize_t that index points to, as a number, and collect two
// results for the size kind or one otherwise. callHandlerCollect hands those results to collector,
// and the guard restores the stack's depth afterwards.
int LuaEngine::dispatchHandlerQuery(int kind, ScriptTargetPayload* payload, int numResults,
                                    const std::function<void(lua_State*, int)>& collector) {
    using K = ScriptHandlerKind;
    if (kind < K::HANDLER_TABLE_CELL_SIZE || kind > K::HANDLER_TABLE_CELL_COUNT) return 0;
    if (!payload || numResults <= 0 || !payload->target || !payload->value) return 0;
    int handler = findHandler(payload->target, kind);
    if (handler == 0) return 0;
    void* index = static_cast<TableViewEventPayload*>(payload->value)->value;
    if (kind != K::HANDLER_TABLE_CELL_COUNT && !index) return 0;

    StackDepth depth(_stack->state());
    _stack->pushRefObject(asRef(payload->target), "cc.TableView");
    if (kind == K::HANDLER_TABLE_CELL_COUNT)
        return _stack->callHandlerCollect(handler, 1, 1, collector);
    lua_pushnumber(_stack->state(), static_cast<lua_Number>(*static_cast<ssize_t*>(index)));
    return _stack->callHandlerCollect(handler, 2, kind == K::HANDLER_TABLE_CELL_SIZE ? 2 : 1,
                                      collector);
}

}  // namespace cocos2d
