// Costs at the script boundary: pushing an engine object that already has its box (beside a light
// userdata push and one registry lookup), pushing a
// new object (a new box and identity rows), checking and reading a self argument, and a
// protected call of a handler id.

#include <vector>

#include <benchmark/benchmark.h>

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"

namespace {

using cocos2d::LuaStack;
using cocos2d::Node;

struct Host {
    Host() {
        stack = LuaStack::create();
        stack->retain();
        L = stack->state();
        for (const char* type : {"cc.Ref", "cc.Node"}) {
            tolua_declare_type(L, type);
        }
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        tolua_declare_module(L, "cc", 0);
        tolua_enter_module(L, "cc");
        tolua_declare_class(L, "Ref", "cc.Ref", "", nullptr);
        tolua_declare_class(L, "Node", "cc.Node", "cc.Ref", nullptr);
        tolua_leave_module(L);
        lua_pop(L, 1);
        lua_register_type_rows<Node>("Node", "cc.Node");
    }
    ~Host() {
        stack->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void push(Node* node) {
        toluafix_push_ref_object(L, static_cast<int>(node->_ID), &node->_luaID, node, "cc.Ref");
    }
    // A new node that already has its box.
    Node* boxed_node() {
        Node* node = Node::create();
        push(node);
        lua_pop(L, 1);
        return node;
    }

    LuaStack* stack;
    lua_State* L;
};

void BM_PushBoxedObject(benchmark::State& state) {
    Host host;
    Node* node = host.boxed_node();
    for (auto _ : state) {
        host.push(node);
        lua_pop(host.L, 1);
    }
}
BENCHMARK(BM_PushBoxedObject);

// The yardstick of the push above: a light userdata and one registry table lookup.
void BM_PushLightUserdataAndRegistryLookup(benchmark::State& state) {
    Host host;
    Node* node = host.boxed_node();
    for (auto _ : state) {
        lua_pushlightuserdata(host.L, node);
        lua_rawget(host.L, LUA_REGISTRYINDEX);
        lua_pop(host.L, 1);
    }
}
BENCHMARK(BM_PushLightUserdataAndRegistryLookup);

void BM_PushNewObject(benchmark::State& state) {
    Host host;
    constexpr int kBatch = 1024;
    std::vector<Node*> nodes;
    for (int i = 0; i < kBatch; ++i) {
        nodes.push_back(Node::create());
    }
    int next = 0;
    for (auto _ : state) {
        if (next == kBatch) {
            state.PauseTiming();
            for (Node* node : nodes) {  // forget the boxes so the next round pushes new ones
                toluafix_forget_object(host.L, node->_luaID);
                node->_luaID = 0;
            }
            lua_gc(host.L, LUA_GCCOLLECT, 0);
            next = 0;
            state.ResumeTiming();
        }
        host.push(nodes[next++]);
        lua_pop(host.L, 1);
    }
}
BENCHMARK(BM_PushNewObject);

// What every method binding pays for its self argument: the type check and the read.
void BM_CheckAndReadSelf(benchmark::State& state) {
    Host host;
    Node* node = Node::create();
    host.push(node);
    tolua_failure err{};
    for (auto _ : state) {
        const int ok = tolua_check_object(host.L, 1, "cc.Ref", 0, &err);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(tolua_arg_object(host.L, 1, nullptr));
    }
    lua_settop(host.L, 0);
}
BENCHMARK(BM_CheckAndReadSelf);

void BM_CallHandler(benchmark::State& state) {
    Host host;
    luaL_dostring(host.L, "return function(n) return n + 1 end");
    const int handler = toluafix_store_function(host.L, -1);
    lua_pop(host.L, 1);
    int value = 0;
    for (auto _ : state) {
        host.stack->pushInteger(value);
        value = host.stack->callHandler(handler, 1);
    }
    benchmark::DoNotOptimize(value);
}
BENCHMARK(BM_CallHandler);

}  // namespace

BENCHMARK_MAIN();
