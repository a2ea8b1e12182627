// A bound member call from Lua against a bare lua_CFunction doing the same native work, in one
// run: node:setPosition(x, y), node:getPositionX() and node:getAnchorPoint() (a Vec2 result,
// pushed as a table like node:getPosition()). Each benchmark runs a Lua loop of calls; compare
// the time per item of a "Bound" benchmark with its "Bare" partners:
//   Bare          the bare function called as a plain Lua function (no method lookup);
//   BareMember    the bare function entered in the cc.Node class table and called as node:f(),
//                 so it pays the same method lookup as the bound call;
//   BoundFunction the bound function fetched once and called as a plain function.
// and, for the member lookup itself, against the bound function fetched once:
//   ThreeBasesDown     item:getPositionX() on a cc.MenuItemImage (cc.Node is three bases down);
//   WithPeer           node:getPositionX() on a node that has a peer table (looked at first);
//   PeerShadowedMember a peer function named like a class method, which must be the one called.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "2d/Node.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"

namespace {

cocos2d::Node* node_at(lua_State* L) {
    return static_cast<cocos2d::Node*>(tolua_arg_object(L, 1, nullptr));
}

int bare_set_position(lua_State* L) {
    node_at(L)->setPosition(static_cast<float>(lua_tonumber(L, 2)),
                            static_cast<float>(lua_tonumber(L, 3)));
    lua_settop(L, 1);
    return 1;
}

int bare_get_position_x(lua_State* L) {
    lua_pushnumber(L, node_at(L)->getPositionX());
    return 1;
}

int bare_get_anchor_point(lua_State* L) {
    vec2_to_luaval(L, node_at(L)->getAnchorPoint());
    return 1;
}

const char* const kLoops = R"(
local node = cc.Node:create()
node:retain()
local bare_set, bare_x, bare_anchor = bare_set_position, bare_get_position_x, bare_get_anchor_point
local item = cc.MenuItemImage:create()
item:retain()
local peered = cc.Node:create()
peered:retain()
peered.label = "kept in the peer"
local shadowed = cc.Node:create()
shadowed:retain()
shadowed.getTag = function() return 7 end
local class = getmetatable(cc.Node)
rawset(class, "bareSetPosition", bare_set)
rawset(class, "bareGetPositionX", bare_x)
rawset(class, "bareGetAnchorPoint", bare_anchor)
loops = {
  bound_set = function(n) for i = 1, n do node:setPosition(i, i) end end,
  bound_set_fn = function(n) local f = node.setPosition for i = 1, n do f(node, i, i) end end,
  bare_set = function(n) for i = 1, n do bare_set(node, i, i) end end,
  bare_member_set = function(n) for i = 1, n do node:bareSetPosition(i, i) end end,
  bare_member_x = function(n) local s = 0 for i = 1, n do s = s + node:bareGetPositionX() end return s end,
  bare_member_anchor = function(n) for i = 1, n do local p = node:bareGetAnchorPoint() end end,
  bound_x = function(n) local s = 0 for i = 1, n do s = s + node:getPositionX() end return s end,
  bare_x = function(n) local s = 0 for i = 1, n do s = s + bare_x(node) end return s end,
  bound_x_fn = function(n) local f, s = node.getPositionX, 0 for i = 1, n do s = s + f(node) end return s end,
  deep_x = function(n) local s = 0 for i = 1, n do s = s + item:getPositionX() end return s end,
  deep_x_fn = function(n) local f, s = item.getPositionX, 0 for i = 1, n do s = s + f(item) end return s end,
  peer_x = function(n) local s = 0 for i = 1, n do s = s + peered:getPositionX() end return s end,
  shadowed_tag = function(n)
    local s = 0
    for i = 1, n do s = s + shadowed:getTag() end
    assert(s == 7 * n, "the peer's function must shadow the class method")
  end,
  bound_anchor = function(n) for i = 1, n do local p = node:getAnchorPoint() end end,
  bare_anchor = function(n) for i = 1, n do local p = bare_anchor(node) end end,
}
)";

lua_State* state() {
    static lua_State* L = [] {
        lua_State* s = host_start_script_engine()->stack()->state();
        lua_register(s, "bare_set_position", bare_set_position);
        lua_register(s, "bare_get_position_x", bare_get_position_x);
        lua_register(s, "bare_get_anchor_point", bare_get_anchor_point);
        if (luaL_dostring(s, kLoops) != 0) std::abort();
        return s;
    }();
    return L;
}

void run_loop(benchmark::State& st, const char* name) {
    lua_State* L = state();
    constexpr int kCalls = 10000;
    for (auto _ : st) {
        lua_getglobal(L, "loops");
        lua_getfield(L, -1, name);
        lua_pushinteger(L, kCalls);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            st.SkipWithError(lua_tostring(L, -1));
            lua_settop(L, 0);
            break;
        }
        lua_pop(L, 1);
    }
    st.SetItemsProcessed(st.iterations() * kCalls);
}

void BM_SetPosition_Bound(benchmark::State& st) { run_loop(st, "bound_set"); }
void BM_SetPosition_Bare(benchmark::State& st) { run_loop(st, "bare_set"); }
void BM_SetPosition_BoundFunction(benchmark::State& st) { run_loop(st, "bound_set_fn"); }
void BM_SetPosition_BareMember(benchmark::State& st) { run_loop(st, "bare_member_set"); }
void BM_GetPositionX_BareMember(benchmark::State& st) { run_loop(st, "bare_member_x"); }
void BM_GetAnchorPoint_BareMember(benchmark::State& st) { run_loop(st, "bare_member_anchor"); }
void BM_GetPositionX_Bound(benchmark::State& st) { run_loop(st, "bound_x"); }
void BM_GetPositionX_Bare(benchmark::State& st) { run_loop(st, "bare_x"); }
void BM_GetPositionX_BoundFunction(benchmark::State& st) { run_loop(st, "bound_x_fn"); }
void BM_GetPositionX_ThreeBasesDown(benchmark::State& st) { run_loop(st, "deep_x"); }
void BM_GetPositionX_ThreeBasesDownFunction(benchmark::State& st) { run_loop(st, "deep_x_fn"); }
void BM_GetPositionX_WithPeer(benchmark::State& st) { run_loop(st, "peer_x"); }
void BM_PeerShadowedMember(benchmark::State& st) { run_loop(st, "shadowed_tag"); }
void BM_GetAnchorPoint_Bound(benchmark::State& st) { run_loop(st, "bound_anchor"); }
void BM_GetAnchorPoint_Bare(benchmark::State& st) { run_loop(st, "bare_anchor"); }

BENCHMARK(BM_SetPosition_Bound);
BENCHMARK(BM_SetPosition_Bare);
BENCHMARK(BM_SetPosition_BareMember);
BENCHMARK(BM_SetPosition_BoundFunction);
BENCHMARK(BM_GetPositionX_Bound);
BENCHMARK(BM_GetPositionX_Bare);
BENCHMARK(BM_GetPositionX_BareMember);
BENCHMARK(BM_GetPositionX_BoundFunction);
BENCHMARK(BM_GetPositionX_ThreeBasesDown);
BENCHMARK(BM_GetPositionX_ThreeBasesDownFunction);
BENCHMARK(BM_GetPositionX_WithPeer);
BENCHMARK(BM_PeerShadowedMember);
BENCHMARK(BM_GetAnchorPoint_Bound);
BENCHMARK(BM_GetAnchorPoint_Bare);
BENCHMARK(BM_GetAnchorPoint_BareMember);

}  // namespace

BENCHMARK_MAIN();
