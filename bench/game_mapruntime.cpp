// Cost of one MapRuntimeC frame step called from Lua (newTick) on battles of moving units of camps
// 1, 2 and 8, with the grid pair search and with the plain all-pairs walk as the reference.
//
// Each frame the battle script first moves its units and then calls newTick. Only the call is
// timed (the Lua call, reading the unit tables, moving the sprites, the passes, the result table
// and the collection steps its garbage causes); BM_ScriptMovesOnly times the script's own moves,
// which are not the runtime's cost, and BM_ScriptReadsFields a plain Lua loop reading every unit
// table's per-frame fields, the part of the step that no pair search changes. The frame-step runs
// also report what one frame allocates on the Lua heap (bytes/frame) and its events.
//
// BM_WarmedNewTick times the same frames after 300 untimed ones: by then the Lua heap has been
// through a full collection and reuses its memory, where the first frames of a new battle also pay
// for the pages the growing heap touches for the first time (page faults, costly in some virtual
// machines).
//
// The battlefield grows with the number of units (about one unit per 100 x 100 pixels), so each
// unit sees a similar crowd whatever the battle size; every frame each unit takes a small random
// step.
#include "game/mapruntime/MapRuntimeC.h"

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kProbeLoads = 1 << 16;  // loads per iteration of BM_CacheProbe

constexpr const char* kBattle = R"(
local count, seed = ...
math.randomseed(seed)
local r = math.random
local side = 100 * math.sqrt(count)
local units = {}
for i = 1, count do
    local roll = r()
    local camp = roll < 0.4 and 2 or (roll < 0.8 and 8 or 1)
    local u = {
        id_ = "u" .. i, index_ = i, mainID_ = ({160000, 160104, 160201})[r(3)],
        classIndex_ = (r() < 0.02) and 3 or 4, collisionEnabled_ = true, destroyed_ = false,
        radius_ = r(5, 20), x_ = r() * side, y_ = r() * side,
        fireVision_ = r(90, 200), fireRange_ = r(50, 150), campId_ = camp,
        maskId_ = camp == 8 and 2 or 8, AImode_ = r(0, 5), walkLayer_ = r(0, 3),
        offsetX_ = 0, offsetY_ = 10, _hpDiffX = 0, _hpDiffY = 40, isHide = false,
    }
    if camp ~= 1 then
        u.sprite_ = bench_newNode()
        u.hpOutlineSprite_ = bench_newNode()
    end
    units[i] = u
end
local empty = {}
local function move()
    for i = 1, count do
        local u = units[i]
        u.x_ = u.x_ + r(-2, 2)
        u.y_ = u.y_ + r(-2, 2)
    end
end
local function tick(runtime, added)
    return runtime:newTick(units, empty, added or empty, empty, 0.016)
end
-- Reads every unit table's per-frame fields, as the frame step must.
local function read()
    local sum = 0
    for i = 1, count do
        local u = units[i]
        sum = sum + u.index_ + u.mainID_ + u.fireRange_ + (u.curState or 0) + u.x_ + u.y_ + u.AImode_ +
            u.walkLayer_ + (u._willNearAttackIndex or 0) + (u.destroyed_ and 1 or 0) + (u.isHide and 1 or 0)
    end
    return sum
end
return units, move, tick, read
)";

// The sprites of the battle being run, held as its scene would hold them; a run lets them go at
// its end, so that the runs that follow do not carry them on the heap.
std::vector<cocos2d::Node*>& battleNodes() {
    static std::vector<cocos2d::Node*> nodes;
    return nodes;
}

lua_State* scriptState() {
    static lua_State* L = [] {
        cocos2d::LuaEngine* engine = host_start_script_engine();
        if (!engine) {
            std::fprintf(stderr, "cannot start the script engine\n");
            std::exit(1);
        }
        lua_State* state = engine->stack()->state();
        luaL_getmetatable(state, "cc.Node");
        if (!lua_istable(state, -1)) tolua_declare_type(state, "cc.Node");
        lua_pop(state, 1);
        lua_register(state, "bench_newNode", [](lua_State* L) {
            cocos2d::Node* node = cocos2d::Node::create();
            node->retain();
            battleNodes().push_back(node);
            toluafix_push_ref_object(L, static_cast<int>(node->_ID), &node->_luaID, node,
                                     "cc.Node");
            return 1;
        });
        return state;
    }();
    return L;
}

double heapBytes(lua_State* L) {
    return lua_gc(L, LUA_GCCOUNT, 0) * 1024.0 + lua_gc(L, LUA_GCCOUNTB, 0);
}

// What a run times: the frame step, the script's moves alone, or a plain read of the fields.
enum class Timed { FrameStep, Moves, Reads };

// search: how the frame step finds its pairs (for Timed::FrameStep); warmUp: untimed frames (moves
// and frame steps) before the timed ones.
void runFrames(benchmark::State& state, Timed timed,
               MapRuntimeC::PairSearch search = MapRuntimeC::PairSearch::Grid, int warmUp = 0) {
    lua_State* L = scriptState();
    const int top = lua_gettop(L);
    const int count = static_cast<int>(state.range(0));
    if (luaL_loadstring(L, kBattle) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    lua_pushinteger(L, count);
    lua_pushinteger(L, 2024);
    if (lua_pcall(L, 2, 4, 0) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_settop(L, top);
        return;
    }
    const int units = top + 1, move = top + 2, tick = top + 3, read = top + 4;
    const bool ticks = timed == Timed::FrameStep;
    MapRuntimeC* runtime = MapRuntimeC::create();
    runtime->retain();
    if (ticks) {
        runtime->setPairSearch(search);
        toluafix_push_ref_object(L, static_cast<int>(runtime->_ID), &runtime->_luaID, runtime,
                                 "MapRuntimeC");
    } else {
        lua_pushboolean(L, 0);
    }
    const int box = lua_gettop(L);

    auto call = [&](int args, int results = 0) {
        if (lua_pcall(L, args, results, 0) == 0) return true;
        state.SkipWithError(lua_tostring(L, -1));
        return false;
    };
    auto moveUnits = [&] {
        lua_pushvalue(L, move);
        return call(0);
    };
    auto tickOnce = [&](bool first, int results = 0) {
        lua_pushvalue(L, tick);
        lua_pushvalue(L, box);
        if (first) lua_pushvalue(L, units);
        return call(first ? 2 : 1, results);
    };
    // The first frame adds every unit; the timed frames only move them.
    bool ok = moveUnits() && (!ticks || tickOnce(true));
    for (int frame = 0; ok && ticks && frame < warmUp; ++frame) {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ok = moveUnits() && tickOnce(false);
    }
    for (auto _ : state) {
        if (!ok) break;
        if (timed == Timed::Reads) {
            state.PauseTiming();
            ok = moveUnits();
            state.ResumeTiming();
            lua_pushvalue(L, read);
            ok = ok && call(0);
        } else if (ticks) {
            state.PauseTiming();
            // Between frames, as the director does: the pool lets go of the frame's objects.
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            ok = moveUnits();
            state.ResumeTiming();
            ok = ok && tickOnce(false);
        } else {
            ok = moveUnits();
        }
    }
    state.counters["units"] = count;
    if (ok && ticks) {
        // One more frame with the collector stopped: what the call allocates, and how many events
        // it answers.
        ok = moveUnits();
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCSTOP, 0);
        const double before = heapBytes(L);
        if (ok && tickOnce(false, 1)) {
            state.counters["bytes/frame"] = heapBytes(L) - before;
            state.counters["events"] = static_cast<double>(lua_objlen(L, -1));
        }
        lua_gc(L, LUA_GCRESTART, 0);
    }
    lua_settop(L, top);
    runtime->release();
    for (cocos2d::Node* node : battleNodes()) node->release();
    battleNodes().clear();
    lua_gc(L, LUA_GCCOLLECT, 0);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_NewTickGrid(benchmark::State& state) { runFrames(state, Timed::FrameStep); }

void BM_WarmedNewTick(benchmark::State& state) {
    runFrames(state, Timed::FrameStep, MapRuntimeC::PairSearch::Grid, 300);
}

void BM_NewTickAllPairs(benchmark::State& state) {
    runFrames(state, Timed::FrameStep, MapRuntimeC::PairSearch::AllPairs);
}

void BM_ScriptMovesOnly(benchmark::State& state) { runFrames(state, Timed::Moves); }

// The floor of any frame step: one plain Lua loop reading the fields it reads from every unit.
void BM_ScriptReadsFields(benchmark::State& state) { runFrames(state, Timed::Reads); }

// The cost of a load the cache does not hold at a working set of range(0) MB: a pointer chase
// through a random cycle of 64-byte lines, reported as CPU time per 65,536 loads. run.sh runs it in
// each round: the last-level cache is shared with whatever else the machine runs, and the
// 5,000-unit step, whose frame touches 6-7 MB, slows with this process's share of it where the
// 1,000-unit step does not.
void BM_CacheProbe(benchmark::State& state) {
    struct alignas(64) Line {
        Line* next;
    };
    const size_t count = (static_cast<size_t>(state.range(0)) << 20) / sizeof(Line);
    std::vector<Line> lines(count);
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937_64{2024});
    for (size_t i = 0; i < count; ++i) lines[order[i]].next = &lines[order[(i + 1) % count]];
    Line* at = &lines[order[0]];
    for (auto _ : state) {
        for (int i = 0; i < kProbeLoads; ++i) at = at->next;
        benchmark::DoNotOptimize(at);
    }
}

BENCHMARK(BM_NewTickGrid)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmedNewTick)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewTickAllPairs)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptMovesOnly)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptReadsFields)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheProbe)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
