#pragma once
// The Lua class table "ScriptHandlerMgr" through which scripts reach the handler registry.
struct lua_State;

// Declares the types "ScheduleHandlerDelegate" and "ScriptHandlerMgr" and the global class
// "ScriptHandlerMgr" with getInstance, registerScriptHandler, unregisterScriptHandler and
// removeObjectAllHandlers.
int tolua_Cocos2d_ScriptHandlerMgr_open(lua_State* L);
// Declares the two types alone.
void tolua_Cocos2d_ScriptHandlerMgr_types(lua_State* L);
