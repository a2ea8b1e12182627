#pragma once
// The hand-written registrations of the editor-runtime module, run by its module entry.

struct lua_State;

int lua_cocos2dx_studio_register_manual(lua_State* L);
int lua_cocos2dx_csloader_register_manual(lua_State* L);
