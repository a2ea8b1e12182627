#pragma once
// The script function "LuaLoadChunksFromZIP" of table "cc", for the node touch registration to
// enter: cc.LuaLoadChunksFromZIP(path) preloads every chunk of the zip and answers a boolean.
struct lua_State;

int lua_cocos2dx_LuaLoadChunksFromZIP(lua_State* L);
