#include "game/mapruntime/RefreshBatch.h"

#include "game/mapruntime/EmbeddedFunction.h"
#include "game/mapruntime/TablePrefetch.h"
#include "refresh_loop_bc.h"  // luaJIT_BC_refresh_loop, made from refresh_loop.lua

namespace mapruntime {

namespace {

// The refreshes under way, each inside the one before.
int g_depth = 0;

// The loop is made once per Lua state by the chunk refresh_loop.lua (embedded as LuaJIT bytecode:
// loading it costs a fraction of compiling the text), which says what it answers, and fails when
// the FFI is not there.
static_assert(RefreshBatch::kSlotCount == 12 && RefreshBatch::kIsHide == 11 &&
                  RefreshBatch::kReadsArea == 3,
              "the slots and reads of refresh_loop.lua");
constexpr uint32_t kChunkUnits = 256;  // CHUNK in refresh_loop.lua

constexpr EmbeddedFunction kLoop{"MapRuntimeC refresh loop", luaJIT_BC_refresh_loop,
                                 luaJIT_BC_refresh_loop_SIZE, "=MapRuntimeC refresh"};

}  // namespace

void RefreshBatch::prepare(lua_State* L) {
    kLoop.prepare(L);
    TablePrefetch::available(L);
}

bool RefreshBatch::gather(lua_State* L, int units, const Reads* readsByIndex, int indexCount) {
    _L = L;
    luaL_checkstack(L, 5, "map runtime refresh");
    if (!kLoop.push(L)) return false;
    _loop = lua_newthread(L);
    lua_insert(L, -2);
    lua_xmove(L, _loop, 1);
    lua_pushvalue(L, units);
    lua_xmove(L, _loop, 1);
    lua_pushlightuserdata(_loop, const_cast<Reads*>(readsByIndex));
    lua_pushinteger(_loop, readsByIndex ? indexCount : 0);
    lua_pushinteger(_loop, ++g_depth);
    _running = true;
    lua_pushboolean(L, 0);  // the place of the chunks' deferred tables
    _deferred = lua_gettop(L);
    _ended = false;
    // The first chunk's tables are asked for all at once; those of later chunks while the one
    // before is refreshed (see `prefetchAhead`), as long as units sit in the array part.
    _units =
        lua_istable(L, units) && TablePrefetch::available(L) ? lua_topointer(L, units) : nullptr;
    if (_units) {
        TablePrefetch::headers(_units, 1, 2 * kChunkUnits);
        TablePrefetch::hashParts(_units, 1, kChunkUnits);
    }
    if (resume(4)) return true;
    release();
    return false;
}

RefreshBatch::~RefreshBatch() {
    if (_running) --g_depth;
}

bool RefreshBatch::next() { return !_ended && resume(0); }

void RefreshBatch::prefetchAhead(int position) const {
    if (_nextPosition == 0) return;
    const uint32_t unit = _nextPosition + static_cast<uint32_t>(position);
    TablePrefetch::hashParts(_units, unit, 1);
    TablePrefetch::headers(_units, unit + kChunkUnits, 1);
}

bool RefreshBatch::resume(int arguments) {
    const int status = lua_resume(_loop, arguments);
    if (status != 0 && status != LUA_YIELD) {
        lua_xmove(_loop, _L, 1);
        lua_error(_L);
    }
    _ended = status == 0;
    if (!lua_toboolean(_loop, 1)) return false;  // the JIT is off
    _data = static_cast<const double*>(lua_topointer(_loop, 1));
    _count = static_cast<int>(lua_tointeger(_loop, 2));
    // Where the next chunk starts, when the loop is still in the units' array part.
    const lua_Number key = lua_type(_loop, 4) == LUA_TNUMBER ? lua_tonumber(_loop, 4) : 0;
    _nextPosition = _units && key >= 1 && key < 0x1p31 && key == static_cast<uint32_t>(key)
                        ? static_cast<uint32_t>(key)
                        : 0;
    _continues = _ended && !lua_isnoneornil(_loop, 4);
    lua_settop(_loop, _continues ? 4 : 3);
    if (_continues) lua_insert(_loop, 3);  // the last key below the deferred table
    lua_xmove(_loop, _L, 1);
    lua_replace(_L, _deferred);
    if (_continues) lua_xmove(_loop, _L, 1);
    lua_settop(_loop, 0);
    return _data != nullptr;
}

void RefreshBatch::release() { lua_pop(_L, _continues ? 3 : 2); }

void RefreshBatch::pushDeferred(int position) const {
    lua_rawgeti(_L, _deferred, static_cast<int>(entry(position)[kDeferred]));
}

}  // namespace mapruntime
