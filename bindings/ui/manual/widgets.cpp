// The widget module's entry (generated classes, then the extenders), the touch and click
// listeners of ccui.Widget, the closure body of every widget event, and the script functions of
// cc.EventListenerFocus (its handler filed under kind 57).

#include "base/EventListener.h"
#include "bindings/core/manual/events_rows.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/ui/manual/ui_rows.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "ui/UIWidget.h"
#include "ui_bindings.h"
#include "bindings/support/class_registration.h"

using cocos2d::EventListenerFocus;
using cocos2d::ScriptHandlerMgr;
using cocos2d::ui::Widget;

// Passes the generated registration, the manual extenders and the focus listener extender to
// run_module_entry as three separate steps.
int lua_cocos2dx_ui_register_module(lua_State* L) {
    return bindings::run_module_entry(L, lua_cocos2dx_ui_register_all,
                                      lua_cocos2dx_ui_register_manual,
                                      lua_cocos2dx_ui_EventListenerFocus_extend);
}

int lua_cocos2dx_ui_register_manual(lua_State* L) {
    // A null state does nothing and returns 0.
    if (!L) return 0;
    lua_cocos2dx_ui_Widget_extend(L);
    lua_cocos2dx_ui_CheckBox_extend(L);
    lua_cocos2dx_ui_Slider_extend(L);
    lua_cocos2dx_ui_TextField_extend(L);
    lua_cocos2dx_ui_PageView_extend(L);
    lua_cocos2dx_ui_ScrollView_extend(L);
    lua_cocos2dx_ui_ListView_extend(L);
    lua_cocos2dx_ui_LayoutParameter_extend(L);
    // The focus listener is not in this list, because the module entry runs its extender
    // separately.
    lua_cocos2dx_ui_EditBox_extend(L);
    return 0;
}

namespace {

cocos2d::LuaStack* ui_script_stack() {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    // Returns null when no engine instance exists, and every caller then skips the call.
    return engine ? engine->stack() : nullptr;
}

}  // namespace

int lua_cocos2dx_ui_call_event_handler(int handler, cocos2d::Ref* sender, int eventType) {
    cocos2d::LuaStack* stack = ui_script_stack();
    // Without a script stack the event is dropped, and the function still returns 0.
    if (!stack) return 0;
    stack->pushRefObject(sender, "cc.Ref");
    stack->pushInteger(eventType);
    // The 2 is the count of values just pushed: the sender and the event number.
    stack->callHandler(handler, 2);
    return 0;
}

namespace rows::ui {

std::shared_ptr<cocos2d::HeldHandler> closure_handler(int handler) {
    // Each call makes a new HeldHandler, so each listener installation has its own, shared only by
    // that closure's copies.
    return std::make_shared<cocos2d::HeldHandler>(handler);
}

}  // namespace rows::ui

namespace {

int addTouchEventListener(lua_State* L) {
    return rows::ui::add_listener<Widget>(
        L, "ccui.Widget", "addTouchEventListener", "Widget",
        "lua_cocos2dx_ui_Widget_addTouchEventListener", [](Widget* w, int handler) {
            w->addTouchEventListener(rows::ui::event_closure<Widget::TouchEventType>(handler));
        });
}

int addClickEventListener(lua_State* L) {
    return rows::ui::add_listener<Widget>(
        L, "ccui.Widget", "addClickEventListener", "Widget",
        "lua_cocos2dx_ui_Widget_addClickEventListener", [](Widget* w, int handler) {
            // Click closures take only the sender, so this closure is written out here instead of
            // being built by event_closure; it keeps the same HeldHandler lifetime.
            w->addClickEventListener(
                [held = rows::ui::closure_handler(handler)](cocos2d::Ref* sender) {
                    cocos2d::LuaStack* stack = ui_script_stack();
                    if (!stack) return;
                    stack->pushRefObject(sender, "cc.Ref");
                    // Here the count is 1, because only the sender was pushed.
                    stack->callHandler(held->handler, 1);
                });
        });
}

// ---- cc.EventListenerFocus

constexpr int kFocusKind = cocos2d::ScriptHandlerKind::HANDLER_LISTENER_FOCUS;

// Calls the handler with the two widgets (nil for none) on the main state: the state that
// registered it may be a coroutine, long finished when focus moves.
void call_focus_handler(int handler, Widget* lost, Widget* gained) {
    cocos2d::LuaStack* stack = ui_script_stack();
    lua_State* L = stack ? stack->state() : nullptr;
    if (!L) return;
    // Lost is pushed first and gained second, so the Lua handler takes them in that order.
    bindings::push_object(L, "ccui.Widget", lost);
    bindings::push_object(L, "ccui.Widget", gained);
    stack->callHandler(handler, 2);
}

int focus_create(lua_State* L) {
    const int argc = bindings::argument_count(L);
    // Takes no arguments; any other count raises the count error.
    if (argc != 0) return bindings::wrong_count(L, "cc.EventListenerFocus:create", argc, 0);
    EventListenerFocus* listener = EventListenerFocus::create();
    // A failed create returns no values, so a Lua caller that assigns the result gets nil.
    if (!listener) return 0;
    bindings::push_object(L, "cc.EventListenerFocus", listener);
    return 1;
}

int focus_registerScriptHandler(lua_State* L) {
    auto* listener = bindings::self_of<EventListenerFocus>(
        L, "cc.EventListenerFocus", "lua_cocos2dx_EventListenerFocus_registerScriptHandler");
    const int argc = bindings::argument_count(L);
    if (argc != 1) {
        return bindings::wrong_count(L, "cc.EventListenerFocus:registerScriptHandler", argc, 1);
    }
    const int handler = toluafix_store_function(L, 2);
    // The handler is filed under kFocusKind, the kind that lua_cocos2dx_ui_copy_focus_handler asks
    // copy_script_handlers for.
    ScriptHandlerMgr::getInstance()->registerScriptHandler(listener, handler, kFocusKind);
    // The closure holds the id by value, so a later registration replaces this closure and leaves
    // earlier ones unused.
    listener->onFocusChanged = [handler](Widget* lost, Widget* gained) {
        call_focus_handler(handler, lost, gained);
    };
    return 0;
}

int focus_clone(lua_State* L) {
    auto* source = bindings::self_of<EventListenerFocus>(L, "cc.EventListenerFocus",
                                                         "lua_cocos2dx_EventListenerFocus_clone");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count(L, "cc.EventListenerFocus:clone", argc, 0);
    // The clone is a new listener from create; only the script handler is carried over, through
    // lua_cocos2dx_ui_copy_focus_handler.
    EventListenerFocus* clone = EventListenerFocus::create();
    if (!clone) return 0;
    lua_cocos2dx_ui_copy_focus_handler(source, clone);
    bindings::push_object(L, "cc.EventListenerFocus", clone);
    return 1;
}

}  // namespace

void lua_cocos2dx_ui_copy_focus_handler(EventListenerFocus* source, EventListenerFocus* clone) {
    // If either listener is null, nothing is copied.
    if (!source || !clone) return;
    rows::events::copy_script_handlers(
        source, clone, kFocusKind, kFocusKind, [clone](int, int copy) {
            clone->onFocusChanged = [copy](Widget* lost, Widget* gained) {
                call_focus_handler(copy, lost, gained);
            };
        });
}

// Adds the touch and click listener functions to ccui.Widget.
void lua_cocos2dx_ui_Widget_extend(lua_State* L) {
    bindings::extend_class(L, "ccui.Widget",
                           {{"addTouchEventListener", addTouchEventListener},
                            {"addClickEventListener", addClickEventListener}});
}

namespace {
// The base class's clone of a focus listener: the copy calls a handler of its own, which stays
// when the source goes.
bool copy_focus_handler_of_clone(cocos2d::EventListener* source, cocos2d::EventListener* copy) {
    auto* from = dynamic_cast<EventListenerFocus*>(source);
    auto* to = dynamic_cast<EventListenerFocus*>(copy);
    // A pair that is not two focus listeners returns false and copies nothing.
    if (!from || !to) return false;
    lua_cocos2dx_ui_copy_focus_handler(from, to);
    return true;
}
}  // namespace

void lua_cocos2dx_ui_EventListenerFocus_extend(lua_State* L) {
    // Gives the copier to the events layer, so clones made through the base listener's path also
    // get a handler of their own.
    rows::events::add_handler_copier(copy_focus_handler_of_clone);
    bindings::extend_class(L, "cc.EventListenerFocus",
                           {{"create", focus_create},
                            {"registerScriptHandler", focus_registerScriptHandler},
                            {"clone", focus_clone}});
}
