#pragma once
// Registration of the extra classes in table "cc": "Crypto", "Native", "HTTPRequest" and "Network".
// Their Lua types carry no "cc." prefix; "HTTPRequest" derives from "cc.Ref", the others have no
// base. Every function takes the class table (or the request) first and its arguments from
// position 2.

#include <lua.hpp>

// Declares the types "cc.Ref", "Network", "Crypto", "Native" and "HTTPRequest".
int lua_cocos2dx_extra_register_types(lua_State* L);
// The four classes with their functions and the request and network constants; answers 1.
int lua_cocos2dx_extra_register_all(lua_State* L);

// The function lists of each class, added while its class table is the current module.
int lua_cocos2dx_extra_Crypto_register_functions(lua_State* L);
int lua_cocos2dx_extra_Native_register_functions(lua_State* L);
int lua_cocos2dx_extra_HTTPRequest_register_functions(lua_State* L);
int lua_cocos2dx_extra_Network_register_functions(lua_State* L);

// The collector of a request's box, which owns one reference to the request.
int lua_cocos2dx_extra_HTTPRequest_collect(lua_State* L);
