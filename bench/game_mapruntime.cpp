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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <random>
#include <string>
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
        return state;
    }();
    return L;
}

double heapBytes(lua_State* L) {
    return lua_gc(L, LUA_GCCOUNT, 0) * 1024.0 + lua_gc(L, LUA_GCCOUNTB, 0);
}

// One battle of the script above on the script state, with its map runtime (ticks) or without
// (moves and reads only). Its sprites are held as its scene would hold them, and let go with it,
// so that the runs that follow do not carry them on the heap. A failed call leaves its message in
// error() and every later call fails.
class Battle {
public:
    Battle(int count, bool ticks, MapRuntimeC::PairSearch search) : L(scriptState()) {
        lua_pushlightuserdata(L, &_sprites);
        lua_pushcclosure(L, newSprite, 1);
        lua_setglobal(L, "bench_newNode");
        if (luaL_loadstring(L, kBattle) != 0) {
            fail();
            return;
        }
        lua_pushinteger(L, count);
        lua_pushinteger(L, 2024);
        if (!call(2, 4)) return;
        _read = luaL_ref(L, LUA_REGISTRYINDEX);
        _tick = luaL_ref(L, LUA_REGISTRYINDEX);
        _move = luaL_ref(L, LUA_REGISTRYINDEX);
        _units = luaL_ref(L, LUA_REGISTRYINDEX);
        if (!ticks) return;
        _runtime = MapRuntimeC::create();
        _runtime->retain();
        _runtime->setPairSearch(search);
        toluafix_push_ref_object(L, static_cast<int>(_runtime->_ID), &_runtime->_luaID, _runtime,
                                 "MapRuntimeC");
        _box = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Battle() {
        for (int ref : {_units, _move, _tick, _read, _box}) luaL_unref(L, LUA_REGISTRYINDEX, ref);
        if (_runtime) _runtime->release();
        for (cocos2d::Node* node : _sprites) node->release();
        lua_gc(L, LUA_GCCOLLECT, 0);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    const char* error() const { return _error.empty() ? nullptr : _error.c_str(); }
    bool move() { return push(_move) && call(0, 0); }
    bool read() { return push(_read) && call(0, 0); }
    // The frame step; the first adds every unit. With results, its event table is left on the
    // stack.
    bool tick(bool first, int results = 0) {
        if (!push(_tick) || !push(_box) || (first && !push(_units))) return false;
        return call(first ? 2 : 1, results);
    }
    // Between frames, as the director does: the pool lets go of the frame's objects.
    static void endFrame() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // A first frame, which adds every unit, then `warmUp` untimed frames.
    bool start(int warmUp) {
        bool ok = move() && tick(true);
        for (int frame = 0; ok && frame < warmUp; ++frame) {
            endFrame();
            ok = move() && tick(false);
        }
        return ok;
    }

private:
    static int newSprite(lua_State* L) {
        auto* sprites =
            static_cast<std::vector<cocos2d::Node*>*>(lua_touserdata(L, lua_upvalueindex(1)));
        cocos2d::Node* node = cocos2d::Node::create();
        node->retain();
        sprites->push_back(node);
        toluafix_push_ref_object(L, static_cast<int>(node->_ID), &node->_luaID, node, "cc.Node");
        return 1;
    }
    bool push(int ref) {
        if (error()) return false;
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        return true;
    }
    bool call(int args, int results) {
        if (lua_pcall(L, args, results, 0) == 0) return true;
        fail();
        return false;
    }
    void fail() {
        _error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "a Lua error";
        lua_pop(L, 1);
    }

    lua_State* L;
    std::vector<cocos2d::Node*> _sprites;
    MapRuntimeC* _runtime = nullptr;
    int _units = LUA_NOREF, _move = LUA_NOREF, _tick = LUA_NOREF, _read = LUA_NOREF,
        _box = LUA_NOREF;
    std::string _error;
};

// What a run times: the frame step, the script's moves alone, or a plain read of the fields.
enum class Timed { FrameStep, Moves, Reads };

// search: how the frame step finds its pairs (for Timed::FrameStep); warmUp: untimed frames (moves
// and frame steps) before the timed ones.
void runFrames(benchmark::State& state, Timed timed,
               MapRuntimeC::PairSearch search = MapRuntimeC::PairSearch::Grid, int warmUp = 0) {
    lua_State* L = scriptState();
    const int count = static_cast<int>(state.range(0));
    const bool ticks = timed == Timed::FrameStep;
    Battle battle(count, ticks, search);
    // The timed frames only move the units.
    bool ok = ticks ? battle.start(warmUp) : battle.move();
    for (auto _ : state) {
        if (!ok) break;
        if (timed == Timed::Reads) {
            state.PauseTiming();
            ok = battle.move();
            state.ResumeTiming();
            ok = ok && battle.read();
        } else if (ticks) {
            state.PauseTiming();
            Battle::endFrame();
            ok = battle.move();
            state.ResumeTiming();
            ok = ok && battle.tick(false);
        } else {
            ok = battle.move();
        }
    }
    state.counters["units"] = count;
    if (ok && ticks) {
        // One more frame with the collector stopped: what the call allocates, and how many events
        // it answers.
        ok = battle.move();
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCSTOP, 0);
        const double before = heapBytes(L);
        if (ok && battle.tick(false, 1)) {
            state.counters["bytes/frame"] = heapBytes(L) - before;
            state.counters["events"] = static_cast<double>(lua_objlen(L, -1));
            lua_pop(L, 1);
        }
        lua_gc(L, LUA_GCRESTART, 0);
    }
    if (battle.error()) state.SkipWithError(battle.error());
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

// A battle run in a process of its own, which steps it on request: a block of frames, of which
// the first is untimed (it pays for the caches the process before it left) and the others are
// timed, frame step only, in CPU time. Each battle has a Lua heap and a collector of its own, as a
// game's would (the worker starts the script engine, or carries on with this process's where it
// was started before the fork).
class BattleWorker {
public:
    BattleWorker(int count, MapRuntimeC::PairSearch search, int warmUp) {
        int request[2], reply[2];
        if (pipe(request) != 0 || pipe(reply) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            // The other workers' requests end only when no process holds them open.
            for (int end : parentEnds()) close(end);
            close(request[1]);
            close(reply[0]);
            serve(count, search, warmUp, request[0], reply[1]);
            _exit(0);
        }
        close(request[0]);
        close(reply[1]);
        _request = request[1];
        _reply = reply[0];
        parentEnds().insert(parentEnds().end(), {_request, _reply});
    }
    ~BattleWorker() {
        std::erase_if(parentEnds(), [&](int end) { return end == _request || end == _reply; });
        close(_request);  // the worker ends at the end of its requests
        close(_reply);
        if (_pid > 0) waitpid(_pid, nullptr, 0);
    }
    BattleWorker(const BattleWorker&) = delete;
    BattleWorker& operator=(const BattleWorker&) = delete;

    // CPU time per timed frame in us over a block of `frames` timed frames, or -1 when the worker
    // failed.
    double block(int frames) {
        double us = -1;
        if (write(_request, &frames, sizeof frames) != sizeof frames ||
            read(_reply, &us, sizeof us) != sizeof us)
            return -1;
        return us;
    }

private:
    // This process's ends of the workers' pipes.
    static std::vector<int>& parentEnds() {
        static std::vector<int> ends;
        return ends;
    }
    static double cpuMicroseconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }
    static void serve(int count, MapRuntimeC::PairSearch search, int warmUp, int request,
                      int reply) {
        Battle battle(count, true, search);
        bool ok = battle.start(warmUp);
        int frames = 0;
        while (read(request, &frames, sizeof frames) == sizeof frames) {
            double spent = 0;
            for (int frame = 0; ok && frame <= frames; ++frame) {
                Battle::endFrame();
                ok = battle.move();
                const double start = cpuMicroseconds();
                ok = ok && battle.tick(false);
                if (frame > 0) spent += cpuMicroseconds() - start;
            }
            if (!ok) std::fprintf(stderr, "%s\n", battle.error());
            const double us = ok ? spent / frames : -1;
            if (write(reply, &us, sizeof us) != sizeof us) return;
        }
    }

    pid_t _pid = -1;
    int _request = -1, _reply = -1;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The figures of the goals side by side: the step at 1,000 and at 5,000 units and the all-pairs
// walk at 5,000, each battle in a process of its own (see BattleWorker), run in turns on one core,
// a block of each battle a round, each block 15-20 ms of CPU on a quiet machine, the all-pairs
// block a single timed frame. The ratios are taken within each round, where the machine's speed
// changes least; the counters are the medians of the rounds and the rounds that meet each goal
// (5,000/1,000 at most 5.5x, all-pairs/5,000 at least 60x). The battles are warmed first: 300
// frames of the grid steps, 3 of the all-pairs walk.
void BM_SideBySide(benchmark::State& state) {
    using Search = MapRuntimeC::PairSearch;
    constexpr int kSmallFrames = 100, kLargeFrames = 20;
    BattleWorker small(1000, Search::Grid, 300), large(5000, Search::Grid, 300),
        allPairs(5000, Search::AllPairs, 3);
    std::vector<double> smallUs, largeUs, allPairsUs, ratio, allPairsRatio;
    int ratioMet = 0, allPairsMet = 0, bothMet = 0;
    for (auto _ : state) {
        const double a = small.block(kSmallFrames), b = large.block(kLargeFrames),
                     c = allPairs.block(1);
        if (a <= 0 || b <= 0 || c <= 0) {
            state.SkipWithError("a battle failed (its error is above)");
            break;
        }
        smallUs.push_back(a);
        largeUs.push_back(b);
        allPairsUs.push_back(c);
        ratio.push_back(b / a);
        allPairsRatio.push_back(c / b);
        ratioMet += b / a <= 5.5;
        allPairsMet += c / b >= 60;
        bothMet += b / a <= 5.5 && c / b >= 60;
    }
    if (ratio.empty()) return;
    state.counters["us_1000"] = median(smallUs);
    state.counters["us_5000"] = median(largeUs);
    state.counters["us_allpairs"] = median(allPairsUs);
    state.counters["ratio"] = median(ratio);
    state.counters["allpairs_ratio"] = median(allPairsRatio);
    state.counters["ratio_met"] = ratioMet;
    state.counters["allpairs_met"] = allPairsMet;
    state.counters["both_met"] = bothMet;
}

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
BENCHMARK(BM_SideBySide)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheProbe)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
