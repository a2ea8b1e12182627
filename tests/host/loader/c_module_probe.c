/* A Lua C module of the kind scripts load from package.cpath: it links no Lua core and takes the
   Lua API from the program that loads it. */
#include <lauxlib.h>
#include <lua.h>

static int twice(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    lua_pushfstring(L, "%s%s", text, text);
    return 1;
}

int luaopen_c_module_probe(lua_State* L) {
    lua_newtable(L);
    lua_pushcfunction(L, twice);
    lua_setfield(L, -2, "twice");
    return 1;
}
