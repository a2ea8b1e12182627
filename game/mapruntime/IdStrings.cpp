/*
 * Caches id strings per serial in a registry table of tables keyed by serial. Serials come from a
 * counter and a live set that every Lua state in the process shares. Giving one up only removes it
 * from the set; its table is dropped by the sweep the next time any state makes a table. The
 * constructor leaves the serial's table pushed, and push reads or fills slot key + 1 of it.
 */
#include "game/mapruntime/IdStrings.h"

#include <unordered_set>

namespace mapruntime {

namespace {

constexpr char kRegistryKey[] = "MapRuntimeC id strings";

unsigned g_lastSerial = 0;

std::unordered_set<unsigned>& liveSerials() {
    static std::unordered_set<unsigned> serials;
    return serials;
}

// Drops the tables of serials given up from the table of tables at `tables`.
void sweep(lua_State* L, int tables) {
    lua_pushnil(L);
    while (lua_next(L, tables) != 0) {
        lua_pop(L, 1);
        // The keys of the table of tables are the serials.
        const auto serial = static_cast<unsigned>(lua_tointeger(L, -1));
        if (!liveSerials().count(serial)) {
            // Clearing a field during traversal is allowed; the key stays valid for lua_next.
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, tables);
        }
    }
}

}  // namespace

unsigned IdStrings::take() {
    const unsigned serial = ++g_lastSerial;
    liveSerials().insert(serial);
    return serial;
}

void IdStrings::giveUp(unsigned serial) { liveSerials().erase(serial); }

IdStrings::IdStrings(lua_State* L, unsigned serial) : _L(L) {
    luaL_checkstack(L, 8, "map runtime id strings");
    lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    }
    const int tables = lua_gettop(L);
    lua_rawgeti(L, tables, static_cast<int>(serial));
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        sweep(L, tables);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, tables, static_cast<int>(serial));
    }
    // Removing the table of tables lets the serial's table slide down into its slot, which is now
    // the top.
    lua_remove(L, tables);
    _table = lua_gettop(L);
}

void IdStrings::push(int key, const std::string& id) const {
    lua_rawgeti(_L, _table, key + 1);
    // A hit leaves the cached string pushed.
    if (!lua_isnil(_L, -1)) return;
    lua_pop(_L, 1);
    lua_pushlstring(_L, id.data(), id.size());
    lua_pushvalue(_L, -1);
    lua_rawseti(_L, _table, key + 1);
}

}  // namespace mapruntime
