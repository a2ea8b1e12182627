#include "extensions/preload/lua_c_module_preloads.h"

#include "extensions/lsqlite3/lsqlite3.h"
#include "extensions/pack/lua_pack.h"

#include <lua.hpp>

// Openers of the Debian Lua 5.1 module archives (their headers lack C linkage or the safe form).
extern "C" {
int luaopen_cjson_safe(lua_State* L);
int luaopen_zlib(lua_State* L);
int luaopen_lfs(lua_State* L);
}

const LuaModulePreload lua_c_module_preloads[] = {
    {"cjson", luaopen_cjson_safe},
    {"zlib", luaopen_zlib},
    {"pack", luaopen_pack},
    {"lfs", luaopen_lfs},
    {"lsqlite3", luaopen_lsqlite3},
    {nullptr, nullptr},
};

void preload_openers(lua_State* L, const LuaModulePreload* rows) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const LuaModulePreload* row = rows; row->opener != nullptr; ++row) {
        lua_pushcfunction(L, row->opener);
        lua_setfield(L, -2, row->name);
    }
    lua_pop(L, 2);
}

void preload_lua_c_modules(lua_State* L) { preload_openers(L, lua_c_module_preloads); }
