#pragma once
// The network module entry: LuaSocket made loadable with require ("socket.core", "mime.core" and
// LuaSocket's own Lua modules, loaded from bytecode embedded in the program), and the registration
// of "cc.WebSocket" and "cc.XMLHttpRequest".

#include "extensions/network/socket_lua_modules.h"

extern "C" {
#include <lua.h>
}

// Acts only when the global "_G" is a table; always answers 1 and leaves the stack as found.
// Raises a Lua error naming the module when an embedded module text does not compile.
int lua_cocos2dx_network_register_module(lua_State* L);

// Fills package.preload with the LuaSocket C openers and the compiled Lua modules.
void lua_cocos2dx_network_preload_socket(lua_State* L);

// Loads each module (bytecode or text) now and stores the chunk in package.preload under its name;
// raises "LuaSocket module '<name>' does not compile: <message>" for one that fails, so start-up
// stops instead of a later require falling through to the file searchers.
void preload_lua_source_modules(lua_State* L, const SocketLuaModule* modules);

// Registrations of the network classes, called by the entry.
int lua_cocos2dx_network_WebSocket_register(lua_State* L);
int lua_cocos2dx_network_WebSocket_extend(lua_State* L);
int lua_cocos2dx_network_XMLHttpRequest_register(lua_State* L);
