// Costs that must not grow with the number of targets: running an action on one more node (and
// removing it) while N nodes already run actions, scheduling and unscheduling one more callback
// while N callbacks are scheduled, a script function's entry among N others, a child removed
// from the back of N children, and N actions run on one node.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "2d/ActionInterval.h"
#include "2d/ActionManager.h"
#include "2d/Node.h"
#include "base/Scheduler.h"

namespace {

using cocos2d::ActionManager;
using cocos2d::DelayTime;
using cocos2d::Node;
using cocos2d::Scheduler;

// N nodes, each running an action in the manager; all released at the end.
struct Busy {
    explicit Busy(int count) {
        manager = new ActionManager();
        for (int i = 0; i < count; ++i) {
            auto* node = new Node();
            auto* action = new DelayTime();
            action->initWithDuration(10.0f);
            manager->addAction(action, node, false);
            action->release();
            nodes.push_back(node);
        }
    }
    ~Busy() {
        manager->removeAllActions();
        manager->release();
        for (Node* node : nodes) node->release();
    }
    ActionManager* manager;
    std::vector<Node*> nodes;
};

void BM_RunActionAmongTargets(benchmark::State& state) {
    Busy busy(static_cast<int>(state.range(0)));
    auto* node = new Node();
    auto* action = new DelayTime();
    action->initWithDuration(10.0f);
    for (auto _ : state) {
        busy.manager->addAction(action, node, false);
        benchmark::DoNotOptimize(busy.manager->getNumberOfRunningActionsInTarget(node));
        busy.manager->removeAllActionsFromTarget(node);
    }
    action->release();
    node->release();
}
BENCHMARK(BM_RunActionAmongTargets)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_ScheduleAmongTargets(benchmark::State& state) {
    Scheduler scheduler;
    std::vector<int> targets(static_cast<size_t>(state.range(0)));
    for (int& t : targets) scheduler.schedule([](float) {}, &t, 0.5f, false, "tick");
    int mine = 0;
    for (auto _ : state) {
        scheduler.schedule([](float) {}, &mine, 0.5f, false, "tick");
        benchmark::DoNotOptimize(scheduler.isScheduled("tick", &mine));
        scheduler.unschedule("tick", &mine);
    }
}
BENCHMARK(BM_ScheduleAmongTargets)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_ScriptFunctionAmongEntries(benchmark::State& state) {
    Scheduler scheduler;
    for (int64_t i = 0; i < state.range(0); ++i) scheduler.scheduleScriptFunc(0, 0.5f, false);
    for (auto _ : state) {
        const unsigned int id = scheduler.scheduleScriptFunc(0, 0.5f, false);
        scheduler.unscheduleScriptEntry(id);
    }
}
BENCHMARK(BM_ScriptFunctionAmongEntries)->Arg(1000)->Arg(10000)->Arg(100000);

// A parent's N children removed one by one from the last to the first: each found at once.
void BM_RemoveChildrenFromTheBack(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Node*> children(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto* parent = new Node();
        for (Node*& child : children) {
            child = new Node();
            parent->addChild(child);
        }
        state.ResumeTiming();
        for (std::size_t i = count; i > 0; --i) parent->removeChild(children[i - 1]);
        state.PauseTiming();
        for (Node* child : children) child->release();
        parent->release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveChildrenFromTheBack)->Arg(1000)->Arg(16000);

// N actions run on one node, then stopped: each run checks the node's running actions at once.
void BM_RunActionsOnOneNode(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto* manager = new ActionManager();
    auto* node = new Node();
    std::vector<DelayTime*> actions(count);
    for (DelayTime*& action : actions) {
        action = new DelayTime();
        action->initWithDuration(10.0f);
    }
    for (auto _ : state) {
        for (DelayTime* action : actions) manager->addAction(action, node, false);
        manager->removeAllActionsFromTarget(node);
    }
    for (DelayTime* action : actions) action->release();
    node->release();
    manager->release();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunActionsOnOneNode)->Arg(1000)->Arg(16000);

}  // namespace

BENCHMARK_MAIN();
