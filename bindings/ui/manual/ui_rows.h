#pragma once
// The widget module's hand-written layer: its extenders, the closure body that hands a widget
// event to its Lua handler, and the one form of every widget listener function.

#include <lua.hpp>

#include <functional>
#include <memory>

#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"
#include "host/engine/HeldHandler.h"
#include "host/tolua/toluafix.h"

namespace cocos2d {
class Ref;
class EventListenerFocus;
}  // namespace cocos2d

// Calls the handler with (sender as its most derived registered type, event type); answers 0.
int lua_cocos2dx_ui_call_event_handler(int handler, cocos2d::Ref* sender, int eventType);
// Gives the clone a handler of its own for the source's focus handler (kind 57).
void lua_cocos2dx_ui_copy_focus_handler(cocos2d::EventListenerFocus* source,
                                        cocos2d::EventListenerFocus* clone);

int lua_cocos2dx_ui_register_manual(lua_State* L);
void lua_cocos2dx_ui_Widget_extend(lua_State* L);
void lua_cocos2dx_ui_CheckBox_extend(lua_State* L);
void lua_cocos2dx_ui_Slider_extend(lua_State* L);
void lua_cocos2dx_ui_TextField_extend(lua_State* L);
void lua_cocos2dx_ui_PageView_extend(lua_State* L);
void lua_cocos2dx_ui_ScrollView_extend(lua_State* L);
void lua_cocos2dx_ui_ListView_extend(lua_State* L);
void lua_cocos2dx_ui_LayoutParameter_extend(lua_State* L);
void lua_cocos2dx_ui_EditBox_extend(lua_State* L);
void lua_cocos2dx_ui_EventListenerFocus_extend(lua_State* L);

namespace rows::ui {

// The handler a listener closure calls, owned by the closure and shared by its copies: given
// back when the last of them goes, that is when the listener is replaced or its widget is gone.
// A clone of the widget takes copies of its closures, so it keeps calling the function after the
// widget it came from is gone.
std::shared_ptr<cocos2d::HeldHandler> closure_handler(int handler);

// The closure of a widget event listener of the engine's event enumeration E.
template <class E>
std::function<void(cocos2d::Ref*, E)> event_closure(int handler) {
    return [held = closure_handler(handler)](cocos2d::Ref* sender, E type) {
        lua_cocos2dx_ui_call_event_handler(held->handler, sender, static_cast<int>(type));
    };
}

// The form of every widget listener function: the widget, one Lua function (not type-tested: a
// non-function gives id 0, a listener that calls nothing); `install(widget, handler)` hands the
// closure to the engine. Returns no value.
template <class W, class Install>
int add_listener(lua_State* L, const char* lua_type, const char* key, const char* class_name,
                 const char* c_name, Install install) {
    W* widget = bindings::self_of<W>(L, lua_type, c_name);
    const int argc = bindings::argument_count(L);
    if (argc != 1) {
        return luaL_error(L, bindings::error_text::kWrongCountOfWidgetClass, key, class_name, argc,
                          1);
    }
    const int handler = toluafix_store_function(L, 2);
    install(widget, handler);
    return 0;
}

}  // namespace rows::ui
