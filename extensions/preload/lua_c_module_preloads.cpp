#include "extensions/preload/lua_c_module_preloads.h"

#include "extensions/lsqlite3/lsqlite3.h"
#include "extensions/pack/lua_pack.h"
#include "host/stack/lua_wrapped_functions.h"

#include <lua.hpp>

// Openers of the Debian Lua 5.1 module archives (their headers lack C linkage or the safe form).
extern "C" {
int luaopen_cjson_safe(lua_State* L);
int luaopen_zlib(lua_State* L);
int luaopen_lfs(lua_State* L);
}

namespace {

// lfs's directory close, which is also the directory's collector, takes its object from argument
// 1 without checking it, so a call without one (`dir.close()`, `getmetatable(dir).__gc()`)
// crashes inside the module. The preloaded lfs checks the object first and raises the standard
// argument error.
int checked_dir_close(lua_State* L) {
    luaL_checkudata(L, 1, "directory metatable");
    return call_wrapped_function(L);
}

int luaopen_lfs_checked(lua_State* L) {
    const int results = luaopen_lfs(L);
    luaL_getmetatable(L, "directory metatable");
    if (lua_istable(L, -1)) {
        wrap_table_function(L, "__gc", checked_dir_close);
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1)) wrap_table_function(L, "close", checked_dir_close);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return results;
}

}  // namespace

const LuaModulePreload lua_c_module_preloads[] = {
    {"cjson", luaopen_cjson_safe}, {"zlib", luaopen_zlib},         {"pack", luaopen_pack},
    {"lfs", luaopen_lfs_checked},  {"lsqlite3", luaopen_lsqlite3}, {nullptr, nullptr},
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
