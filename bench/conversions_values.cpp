// Costs of the value conversions that bindings run on every call: a shape read and write, a
// variant map read, and an object vector push.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "host/conversions/LuaBasicConversions.h"

namespace {

// An empty Ref subclass that gives BM_PushObjectVector reference-counted objects of its own type
// to push.
class BenchNode : public cocos2d::Ref {};

// Each benchmark builds its own Lua state with only the Ref and Node classes declared, and closes
// it when the benchmark ends.
struct BenchState {
    lua_State* L = luaL_newstate();
    BenchState() {
        luaL_openlibs(L);
        tolua_install_runtime(L);
        toluafix_install_tables(L);
        tolua_declare_module(L, nullptr, 0);
        tolua_enter_module(L, nullptr);
        tolua_declare_type(L, "cc.Ref");
        tolua_declare_type(L, "cc.Node");
        tolua_declare_class(L, "Ref", "cc.Ref", "", nullptr);
        tolua_declare_class(L, "Node", "cc.Node", "cc.Ref", nullptr);
        tolua_leave_module(L);
        // Pairs BenchNode with the "Node" / "cc.Node" names declared just above; the vector of
        // BenchNode objects pushed in BM_PushObjectVector is of this type.
        lua_register_type_rows<BenchNode>("Node", "cc.Node");
    }
    ~BenchState() { lua_close(L); }
    // Leaves the chunk's one result on the stack; on a fresh state that is index 1, where the read
    // benchmarks look.
    void push(const char* expr) {
        luaL_loadstring(L, expr);
        lua_pcall(L, 0, 1, 0);
    }
};

void BM_ReadVec2(benchmark::State& state) {
    BenchState s;
    s.push("return {x = 1.5, y = 2.5}");
    cocos2d::Vec2 v;
    for (auto _ : state) {
        // The read leaves the table at index 1, so every iteration converts the same table.
        luaval_to_vec2(s.L, 1, &v, "");
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ReadVec2);

void BM_WriteVec2(benchmark::State& state) {
    BenchState s;
    const cocos2d::Vec2 v(1.5f, 2.5f);
    for (auto _ : state) {
        vec2_to_luaval(s.L, v);
        // Pops the table each iteration so the stack does not grow with the iteration count.
        lua_pop(s.L, 1);
    }
}
BENCHMARK(BM_WriteVec2);

void BM_ReadValueMap(benchmark::State& state) {
    BenchState s;
    s.push(
        "return {name = 'tile', id = 12, solid = true, tags = {'a', 'b', 'c'}, pos = {x = 1, y = "
        "2}}");
    for (auto _ : state) {
        // Declared inside the loop, so each read fills an empty map and the timing includes its
        // destruction.
        cocos2d::ValueMap map;
        luaval_to_valuemap(s.L, 1, &map, "");
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_ReadValueMap);

void BM_PushObjectVector(benchmark::State& state) {
    BenchState s;
    cocos2d::Vector<BenchNode*> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        auto* node = new BenchNode();
        nodes.pushBack(node);
        // The pushBack took its own reference, so after this release the vector is each node's
        // only owner.
        node->release();
    }
    for (auto _ : state) {
        ccvector_to_luaval(s.L, nodes);
        lua_pop(s.L, 1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PushObjectVector)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
