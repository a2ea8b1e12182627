/*
 * Loads and runs an embedded bytecode chunk once per Lua state and caches what it answers, a
 * function or false, in the registry, so later calls just push the cached value.
 */
#include "game/mapruntime/EmbeddedChunk.h"

namespace mapruntime {

void pushEmbeddedFunction(lua_State* L, const char* registryKey, const unsigned char* code,
                          size_t size, const char* chunkName) {
    lua_getfield(L, LUA_REGISTRYINDEX, registryKey);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(code), size, chunkName) != 0 ||
        lua_pcall(L, 0, 1, 0) != 0 || !lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 0);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, registryKey);
}

}  // namespace mapruntime
