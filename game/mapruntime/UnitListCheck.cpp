/*
 * Runs an embedded compiled Lua function over a unit table and turns its result into a three-way
 * answer.
 */
#include "game/mapruntime/UnitListCheck.h"

#include "game/mapruntime/EmbeddedFunction.h"
#include "game/mapruntime/UnitTableReader.h"
#include "unit_check_bc.h"  // luaJIT_BC_unit_check, made from unit_check.lua

namespace mapruntime {

namespace {

constexpr EmbeddedFunction kCheck{"MapRuntimeC unit check", luaJIT_BC_unit_check,
                                  luaJIT_BC_unit_check_SIZE, "=MapRuntimeC unit check"};

}  // namespace

void UnitListCheck::prepare(lua_State* L) { kCheck.prepare(L); }

UnitListCheck::Answer UnitListCheck::onlyTables(lua_State* L, int table, int border) {
    luaL_checkstack(L, 3, "map runtime unit check");
    // Taken before anything is pushed, so a relative `table` still names the same slot afterwards.
    const int at = absoluteIndex(L, table);
    if (!kCheck.push(L)) return kNotKnown;
    lua_pushvalue(L, at);
    lua_pushinteger(L, border);
    lua_call(L, 2, 1);
    // A nil result means kNotKnown; any other value counts by its Lua truth.
    const Answer answer = lua_isnil(L, -1) ? kNotKnown : lua_toboolean(L, -1) ? kYes : kNo;
    lua_pop(L, 1);
    return answer;
}

}  // namespace mapruntime
