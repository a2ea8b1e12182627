#pragma once
// The Lua C modules a script can require with no file on disk: "cjson" (its safe form: errors are
// returned, not raised), "zlib", "pack", "lfs" and "lsqlite3".

extern "C" {
#include <lua.h>
}

struct LuaModulePreload {
    const char* name;
    lua_CFunction opener;
};

// In preload order, ended by a row whose opener is null.
extern const LuaModulePreload lua_c_module_preloads[];

// Stores the opener of each row, up to the first null opener, in package.preload under the row's
// name. The Lua stack is left as found.
void preload_openers(lua_State* L, const LuaModulePreload* rows);

// Stores each opener in package.preload under its module name; no opener runs until a script
// requires its module. The Lua stack is left as found.
void preload_lua_c_modules(lua_State* L);
