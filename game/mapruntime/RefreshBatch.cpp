#include "game/mapruntime/RefreshBatch.h"

#include "game/mapruntime/TablePrefetch.h"

namespace mapruntime {

namespace {

constexpr char kRegistryKey[] = "MapRuntimeC refresh loop";

// The refreshes under way, each inside the one before.
int g_depth = 0;

// Made once per Lua state: the chunk answers the loop, or fails when the FFI is not there. The loop
// answers false while the JIT is off (interpreted FFI stores are slower than the C reader). Else it
// yields, for each full chunk, and at last answers, for the rest: the buffer, the number of entries
// and the table of the chunk's deferred units (false when none); a yield adds the key of the next
// unit to read. Each depth of refreshes running inside one another (a unit's metamethod may run
// another runtime's frame step) has a buffer of its own.
// Slots: 0 deferred key, 1 "index_", 2 "mainID_", 3 "fireRange_", 4 "curState", 5 "x_", 6 "y_",
// 7 "AImode_", 8 "walkLayer_", 9 "_willNearAttackIndex", 10 "destroyed_", 11 "isHide".
// Reads: 0 nothing, 1 shooter, 2 sprite unit, 3 area object, anything else every field.
constexpr char kLoop[] = R"(
local ffi, jit = require("ffi"), require("jit")
local rawget, getmetatable, type, next, status = rawget, getmetatable, type, next, jit.status
local floor, yield = math.floor, coroutine.yield
local SLOTS, CHUNK = 12, 256
local readsType = ffi.typeof("const uint8_t*")
local buffers = {}
local function number(v)
    if type(v) == "number" then return v end
    if v == nil then return 0 end
    return nil
end
local function truth(v)
    return (v ~= nil and v ~= false) and 1 or 0
end
return function(units, readsAt, indexCount, depth)
    if not status() then return false end
    local buffer = buffers[depth]
    if not buffer then
        buffer = ffi.new("double[?]", CHUNK * SLOTS)
        buffers[depth] = buffer
    end
    local reads = ffi.cast(readsType, readsAt)
    local n, deferred, held = 0, false, 0
    for key, u in next, units do
        if n == CHUNK then
            yield(buffer, n, deferred, key)
            n, deferred, held = 0, false, 0
        end
        local at = n * SLOTS
        local index = number(rawget(u, "index_"))
        local kind, read = 4, false
        if index and getmetatable(u) == nil then
            if index >= 0 and index < indexCount and index == floor(index) then kind = reads[index] end
            if kind == 0 then
                read = nil
            elseif kind == 1 then
                local mainId, range = number(rawget(u, "mainID_")), number(rawget(u, "fireRange_"))
                local state = number(rawget(u, "curState"))
                if mainId and range and state then
                    buffer[at + 2], buffer[at + 3], buffer[at + 4] = mainId, range, state
                    buffer[at + 11] = truth(rawget(u, "isHide"))
                    read = true
                end
            elseif kind == 2 then
                local x, y = number(rawget(u, "x_")), number(rawget(u, "y_"))
                local state, mode = number(rawget(u, "curState")), number(rawget(u, "AImode_"))
                local layer = number(rawget(u, "walkLayer_"))
                local target = number(rawget(u, "_willNearAttackIndex"))
                if x and y and state and mode and layer and target then
                    buffer[at + 4], buffer[at + 5], buffer[at + 6] = state, x, y
                    buffer[at + 7], buffer[at + 8], buffer[at + 9] = mode, layer, target
                    buffer[at + 10] = truth(rawget(u, "destroyed_"))
                    buffer[at + 11] = truth(rawget(u, "isHide"))
                    read = true
                end
            elseif kind == 3 then
                local x, y = number(rawget(u, "x_")), number(rawget(u, "y_"))
                if x and y then
                    buffer[at + 5], buffer[at + 6] = x, y
                    read = true
                end
            else
                local mainId, range = number(rawget(u, "mainID_")), number(rawget(u, "fireRange_"))
                local state, x, y = number(rawget(u, "curState")), number(rawget(u, "x_")), number(rawget(u, "y_"))
                local mode, layer = number(rawget(u, "AImode_")), number(rawget(u, "walkLayer_"))
                local target = number(rawget(u, "_willNearAttackIndex"))
                if mainId and range and state and x and y and mode and layer and target then
                    buffer[at + 2], buffer[at + 3], buffer[at + 4] = mainId, range, state
                    buffer[at + 5], buffer[at + 6], buffer[at + 7], buffer[at + 8] = x, y, mode, layer
                    buffer[at + 9] = target
                    buffer[at + 10] = truth(rawget(u, "destroyed_"))
                    buffer[at + 11] = truth(rawget(u, "isHide"))
                    read = true
                end
            end
        end
        if read then
            buffer[at], buffer[at + 1] = 0, index
            n = n + 1
        elseif read == false then
            deferred = deferred or {}
            held = held + 1
            deferred[held] = u
            buffer[at] = held
            n = n + 1
        end
    end
    return buffer, n, deferred
end
)";

static_assert(RefreshBatch::kSlotCount == 12 && RefreshBatch::kIsHide == 11 &&
                  RefreshBatch::kReadsArea == 3,
              "the slots and reads of the loop above");
constexpr uint32_t kChunkUnits = 256;  // CHUNK above

// Pushes the loop, or false when it cannot be made in this state.
void pushLoop(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    if (luaL_loadbuffer(L, kLoop, sizeof kLoop - 1, "=MapRuntimeC refresh") != 0 ||
        lua_pcall(L, 0, 1, 0) != 0 || !lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 0);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);
}

}  // namespace

void RefreshBatch::prepare(lua_State* L) {
    luaL_checkstack(L, 2, "map runtime refresh");
    pushLoop(L);
    lua_pop(L, 1);
    TablePrefetch::available(L);
}

bool RefreshBatch::gather(lua_State* L, int units, const Reads* readsByIndex, int indexCount) {
    _L = L;
    luaL_checkstack(L, 4, "map runtime refresh");
    pushLoop(L);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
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
    lua_settop(_loop, 3);
    lua_xmove(_loop, _L, 1);
    lua_replace(_L, _deferred);
    lua_settop(_loop, 0);
    return _data != nullptr;
}

void RefreshBatch::release() { lua_pop(_L, 2); }

void RefreshBatch::pushDeferred(int position) const {
    lua_rawgeti(_L, _deferred, static_cast<int>(entry(position)[kDeferred]));
}

}  // namespace mapruntime
