/*
 * Keeps one embedded chunk's function per Lua state in the registry, made on first use: push
 * leaves it on the stack, and prepare only makes sure it is cached.
 */
#include "game/mapruntime/EmbeddedFunction.h"

namespace mapruntime {

bool EmbeddedFunction::push(lua_State* L) const {
    luaL_checkstack(L, 2, chunkName);
    lua_getfield(L, LUA_REGISTRYINDEX, registryKey);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (luaL_loadbuffer(L, reinterpret_cast<const char*>(code), size, chunkName) != 0 ||
            lua_pcall(L, 0, 1, 0) != 0 || !lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            lua_pushboolean(L, 0);
        }
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, registryKey);
    }
    // Holds both for a value read from the registry and one just made; a cached false is popped
    // here, so a failure leaves the stack as it was.
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void EmbeddedFunction::prepare(lua_State* L) const {
    if (push(L)) lua_pop(L, 1);
}

}  // namespace mapruntime
