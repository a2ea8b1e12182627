#pragma once
// The hand-written functions of the "cc.Node" family that other registrations call.
// The node touch functions of "cc.Node": switch touch on and off for any node, choose its mode,
// capture and swallow settings, drop its touch state, and read the box its hit test uses.

#include <lua.hpp>

// Adds "isTouchEnabled", "setTouchEnabled", "isTouchSwallowEnabled", "setTouchSwallowEnabled",
// "isTouchCaptureEnabled", "setTouchCaptureEnabled", "setTouchMode", "getTouchMode",
// "removeTouchEvent" and "getCascadeBoundingBox" to "cc.Node"; nothing when it is not registered.
void lua_cocos2dx_Node_extend_touch(lua_State* L);

// Puts the compiled path of "setPosition" and "setRotation" into "cc.Node" while the JIT is on
// (node_fast_setters.lua); nothing when "cc.Node" is not registered or the FFI is missing.
void lua_cocos2dx_Node_fast_setters(lua_State* L);
