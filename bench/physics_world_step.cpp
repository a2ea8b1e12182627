// One step of a physics world holding 1,000 dynamic boxes piled in columns on a floor (the
// pile settled for two seconds first), and the same with every box reporting its contacts.

#include <benchmark/benchmark.h>

#include <memory>

#include "base/AutoreleasePool.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace {

using namespace cocos2d;

constexpr int kBodies = 1000;
constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<PhysicsWorld> pile(bool reportContacts) {
    auto world = std::make_unique<PhysicsWorld>(nullptr);
    world->setAutoStep(false);
    world->setGravity(Vec2(0, -980));
    PhysicsBody* floor = PhysicsBody::createEdgeSegment(Vec2(-2000, 0), Vec2(2000, 0),
                                                        PhysicsMaterial(0.1f, 0.0f, 0.5f));
    world->addBody(floor);
    for (int i = 0; i < kBodies; ++i) {
        PhysicsBody* box = PhysicsBody::createBox(Size(10, 10), PhysicsMaterial(0.1f, 0.0f, 0.5f));
        box->setPosition(Vec2(-1500.0f + 30.0f * static_cast<float>(i % 100),
                              10.0f + 12.0f * static_cast<float>(i / 100)));
        if (reportContacts) box->setContactTestBitmask(-1);
        world->addBody(box);
    }
    for (int i = 0; i < 120; ++i) world->step(kFrame);
    PoolManager::getInstance()->getCurrentPool()->clear();
    return world;
}

void BM_PhysicsWorldStep(benchmark::State& state) {
    auto world = pile(state.range(0) != 0);
    for (auto _ : state) world->step(kFrame);
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_PhysicsWorldStep)->Arg(0)->Arg(1)->ArgName("contacts")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
