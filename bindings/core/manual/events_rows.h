#pragma once
// Event rows (events.lua): the focus event that scripts make from two widgets, and the listener
// clone of the base class with the copiers of script handlers other modules add to it.

#include <lua.hpp>

#include <functional>

namespace cocos2d {
class EventFocus;
class EventListener;
}  // namespace cocos2d

namespace rows::events {

// The focus event of two widgets (nil for none); anything else raises the invalid-arguments error.
cocos2d::EventFocus* new_focus_event(lua_State* L, const char* c_name);

// The engine's clone of the listener, with its own copies of the source's script handlers.
cocos2d::EventListener* clone_listener(cocos2d::EventListener* source);

// Registers on the copy a handler of its own, for the same script function, of each kind in
// [first, last] that the source has one (the source's handlers go with the source), and hands each
// kind with the copy's handler to install, which gives the copy the callback that calls it.
void copy_script_handlers(cocos2d::EventListener* source, cocos2d::EventListener* copy, int first,
                          int last, const std::function<void(int kind, int handler)>& install);

// Gives a clone its own copies of the source's script handlers for listener classes of other
// modules (the widget module's focus listener, the physics contact listeners); true when it took
// the pair.
using HandlerCopier = bool (*)(cocos2d::EventListener* source, cocos2d::EventListener* copy);
// clone_listener tries the copiers added here first; a copier added twice is kept once.
void add_handler_copier(HandlerCopier copier);

}  // namespace rows::events
