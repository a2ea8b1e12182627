#pragma once

#include <string>

#include <lua.hpp>

// The words of arguments 1..n joined by tabs, as "print" and "release_print" format them.
std::string lua_print_text(lua_State* L);
// "print": formats its arguments and writes nothing.
int lua_print(lua_State* L);
// "release_print": writes "[LUA-print] " and the text through the engine's log.
int lua_release_print(lua_State* L);
