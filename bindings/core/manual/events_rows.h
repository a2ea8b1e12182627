#pragma once
// Event rows (events.lua): the focus event that scripts make from two widgets.

#include <lua.hpp>

namespace cocos2d {
class EventFocus;
}  // namespace cocos2d

namespace rows::events {

// The focus event of two widgets (nil for none); anything else raises the invalid-arguments error.
cocos2d::EventFocus* new_focus_event(lua_State* L, const char* c_name);

}  // namespace rows::events
