#pragma once
// Event rows (events.lua): the focus event that scripts make from two widgets, and the listener
// clone of the base class with the copiers of script handlers other modules add to it.

#include <lua.hpp>

namespace cocos2d {
class EventFocus;
class EventListener;
}  // namespace cocos2d

namespace rows::events {

// The focus event of two widgets (nil for none); anything else raises the invalid-arguments error.
cocos2d::EventFocus* new_focus_event(lua_State* L, const char* c_name);

// The engine's clone of the listener, with its own copies of the source's script handlers.
cocos2d::EventListener* clone_listener(cocos2d::EventListener* source);

// Gives the copy its own script handlers when both listeners are of a kind that another module
// binds (the widget module's focus listener); false for listeners of other kinds.
using HandlerCopier = bool (*)(cocos2d::EventListener* source, cocos2d::EventListener* copy);
// Makes clone_listener use the copier too (once however often it is added).
void add_handler_copier(HandlerCopier copier);

}  // namespace rows::events
