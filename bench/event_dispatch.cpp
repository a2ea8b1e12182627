// What an event dispatch costs in a running scene: a custom event that no listener waits for, in
// scenes of 100, 10,000 and 50,000 nodes (one scene-graph listener of another event present);
// the same with one scene-graph listener of the event, the graph unchanged between dispatches;
// and one physics frame of 1,000 stacked boxes on nodes of the running scene, with contact test
// bits off and on (then each contact is an event with no listener); listeners removed one by
// one, by themselves and with their nodes; and an event among many listeners of other events.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace {

using namespace cocos2d;

constexpr float kFrame = 1.0f / 60.0f;
const PhysicsMaterial kMaterial(0.1f, 0.0f, 0.5f);

// Runs the scene: it becomes the director's running scene on the next frame.
void run(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    director->mainLoop();
}

// A running scene of `count` nodes in rows of 100 under row nodes.
Scene* scene_of(int count) {
    Scene* scene = Scene::create();
    Node* row = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) {
            row = Node::create();
            scene->addChild(row);
        }
        row->addChild(Node::create(), i % 7);
    }
    return scene;
}

void add_listener(Scene* scene, const std::string& name, int* calls) {
    auto* listener = EventListenerCustom::create(name, [calls](EventCustom*) { ++*calls; });
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, scene->getChildren().back()->getChildren().back());
}

void BM_CustomEventWithoutListener(benchmark::State& state) {
    Scene* scene = scene_of(static_cast<int>(state.range(0)));
    int calls = 0;
    add_listener(scene, "another event", &calls);
    run(scene);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) dispatcher->dispatchCustomEvent("no listener");
    if (calls != 0) state.SkipWithError("a listener of another event was called");
}
BENCHMARK(BM_CustomEventWithoutListener)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(50000)
    ->ArgName("nodes")
    ->Unit(benchmark::kMicrosecond);

void BM_CustomEventWithSceneGraphListener(benchmark::State& state) {
    Scene* scene = scene_of(static_cast<int>(state.range(0)));
    int calls = 0;
    add_listener(scene, "event", &calls);
    run(scene);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) dispatcher->dispatchCustomEvent("event");
    if (calls == 0) state.SkipWithError("the listener was never called");
}
BENCHMARK(BM_CustomEventWithSceneGraphListener)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(50000)
    ->ArgName("nodes")
    ->Unit(benchmark::kMicrosecond);

void BM_PhysicsFrame(benchmark::State& state) {
    constexpr int kBoxes = 1000;
    Scene* scene = Scene::createWithPhysics();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setAutoStep(false);
    world->setGravity(Vec2(0, -980));
    Node* ground = Node::create();
    ground->setPhysicsBody(
        PhysicsBody::createEdgeSegment(Vec2(-2000, 0), Vec2(2000, 0), kMaterial));
    scene->addChild(ground);
    for (int i = 0; i < kBoxes; ++i) {
        Node* node = Node::create();
        PhysicsBody* box = PhysicsBody::createBox(Size(10, 10), kMaterial);
        if (state.range(0) != 0) box->setContactTestBitmask(-1);
        node->setPhysicsBody(box);
        node->setPosition(Vec2(-1500.0f + 30.0f * static_cast<float>(i % 100),
                               10.0f + 12.0f * static_cast<float>(i / 100)));
        scene->addChild(node);
    }
    run(scene);
    for (int i = 0; i < 120; ++i) world->step(kFrame);  // the pile settles
    for (auto _ : state) world->step(kFrame);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_PhysicsFrame)->Arg(0)->Arg(1)->ArgName("contact_bits")->Unit(benchmark::kMillisecond);

// Adding n fixed-priority listeners and removing them one by one in order of addition, then n
// nodes with a scene-graph listener each, destroyed one by one (each takes its listener along).
// Both grow about linearly with n.
void BM_ListenersRemovedOneByOne(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<EventListenerCustom*> listeners(static_cast<std::size_t>(count));
    std::vector<Node*> nodes(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (auto& l : listeners) {
            l = EventListenerCustom::create("event", [](EventCustom*) {});
            dispatcher->addEventListenerWithFixedPriority(l, 1);
        }
        for (auto& node : nodes) {
            node = new Node();
            dispatcher->addEventListenerWithSceneGraphPriority(
                EventListenerCustom::create("event", [](EventCustom*) {}), node);
        }
        for (EventListenerCustom* l : listeners) dispatcher->removeEventListener(l);
        for (Node* node : nodes) node->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListenersRemovedOneByOne)
    ->Arg(2000)
    ->Arg(32000)
    ->ArgName("listeners")
    ->Unit(benchmark::kMillisecond);

// A custom event heard by one listener among n fixed-priority listeners of other events: about
// the same cost whatever n.
void BM_CustomEventAmongOtherListeners(benchmark::State& state) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<EventListenerCustom*> others;
    for (int64_t i = 0; i < state.range(0); ++i) {
        others.push_back(
            dispatcher->addCustomEventListener("other " + std::to_string(i), [](EventCustom*) {}));
    }
    int calls = 0;
    EventListenerCustom* mine =
        dispatcher->addCustomEventListener("event", [&calls](EventCustom*) { ++calls; });
    for (auto _ : state) dispatcher->dispatchCustomEvent("event");
    for (EventListenerCustom* l : others) dispatcher->removeEventListener(l);
    dispatcher->removeEventListener(mine);
    if (calls == 0) state.SkipWithError("the listener was never called");
}
BENCHMARK(BM_CustomEventAmongOtherListeners)
    ->Arg(100)
    ->Arg(10000)
    ->ArgName("listeners")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
