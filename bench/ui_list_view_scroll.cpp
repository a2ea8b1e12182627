// A frame of a scene holding a list view of 1,000 button items while a finger drags it: each
// iteration injects one touch move through luarun.touch (the list scrolls, the dispatcher ranks
// the touch listeners of the scene) and runs one director frame (the list lays out and visits its
// items). The drag sweeps up and down inside the list's range so every frame scrolls. Then a list
// view filled with items one by one.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "host/engine/LuaEngine.h"
#include "host/luarun/luarun_input.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "ui/UIListView.h"

namespace {

class BenchApplication : public cocos2d::Application {
public:
    bool startGame() override { return true; }
};

const char* const kScene = R"(
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local list = ccui.ListView:create()
list:setContentSize({ width = 300, height = 600 })
list:setPosition(100, 20)
for i = 1, 1000 do
  local item = ccui.Button:create()
  item:ignoreContentAdaptWithSize(false)
  item:setContentSize({ width = 300, height = 40 })
  item:setTag(i)
  list:pushBackCustomItem(item)
end
scene:addChild(list)
director:runWithScene(scene)
LIST = list
local height = director:getWinSize().height
local y, step = 600, -20
luarun.touch("began", { { id = 1, x = 250, y = height - y } })
function dragStep()
  y = y + step
  if y <= 40 or y >= 600 then step = -step end
  luarun.touch("moved", { { id = 1, x = 250, y = height - y } })
end
)";

lua_State* scene_state() {
    static lua_State* L = [] {
        static BenchApplication application;
        cocos2d::Director* director = cocos2d::Director::getInstance();
        const cocos2d::Size& size = director->getWinSize();
        director->setOpenGLView(cocos2d::GLViewImpl::createWithRect(
            "bench", cocos2d::Rect(0, 0, size.width, size.height)));
        lua_State* s = host_start_script_engine()->stack()->state();
        luarun_register_input(s);
        if (luaL_dostring(s, kScene) != 0) {
            std::fprintf(stderr, "scene: %s\n", lua_tostring(s, -1));
            return static_cast<lua_State*>(nullptr);
        }
        director->mainLoop();
        director->mainLoop();
        return s;
    }();
    return L;
}

void BM_ListViewDragFrame(benchmark::State& state) {
    lua_State* L = scene_state();
    if (!L) {
        state.SkipWithError("the scene did not start");
        return;
    }
    cocos2d::Director* director = cocos2d::Director::getInstance();
    for (auto _ : state) {
        lua_getglobal(L, "dragStep");
        lua_call(L, 0, 0);
        director->mainLoop();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewDragFrame)->Unit(benchmark::kMicrosecond);

// Filling a list view with n items pushed at its back, then laying it out once: about linear in n.
void BM_ListViewPushBack(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto* list = new cocos2d::ui::ListView();
        list->init();
        for (int i = 0; i < count; ++i) list->pushBackCustomItem(cocos2d::ui::Widget::create());
        list->refreshView();
        list->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListViewPushBack)
    ->Arg(1000)
    ->Arg(16000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
