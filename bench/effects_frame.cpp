// Cost of one director frame (Director::mainLoop) of a scene of 2,000 sprites each running a
// repeated sequence of actions, and of 10 particle systems of 500 particles each, beside the same
// scenes with nothing running (the sprites idle, the emitters stopped and empty). The ratio of a
// busy frame to its idle one is the cost of the actions or of the particles.
#include <benchmark/benchmark.h>

#include "2d/ActionInterval.h"
#include "2d/ParticleSystem.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Random.h"

namespace {

using namespace cocos2d;

// Runs the scene for a second of frames, then measures one frame per iteration.
void measureFrames(benchmark::State& state, Scene* scene) {
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(scene);
    for (int i = 0; i < 60; ++i) director->mainLoop();
    for (auto _ : state) director->mainLoop();
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

Scene* spriteScene(bool withActions) {
    Scene* scene = Scene::create();
    for (int i = 0; i < 2000; ++i) {
        Sprite* sprite = Sprite::create();
        sprite->setPosition(static_cast<float>(i % 50) * 20, static_cast<float>(i / 50) * 16);
        scene->addChild(sprite);
        if (!withActions) continue;
        Vector<FiniteTimeAction*> steps;
        steps.pushBack(MoveBy::create(0.5f, Vec2(30, 10)));
        steps.pushBack(RotateBy::create(0.25f, 90));
        steps.pushBack(ScaleTo::create(0.25f, 1.5f));
        steps.pushBack(FadeTo::create(0.25f, 128));
        steps.pushBack(MoveBy::create(0.5f, Vec2(-30, -10)));
        steps.pushBack(ScaleTo::create(0.25f, 1.0f));
        steps.pushBack(FadeTo::create(0.25f, 255));
        sprite->runAction(RepeatForever::create(Sequence::create(steps)));
    }
    return scene;
}

Scene* particleScene(bool emitting) {
    random_seed(1);
    Scene* scene = Scene::create();
    for (int i = 0; i < 10; ++i) {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(500);
        system->setDuration(ParticleSystem::DURATION_INFINITY);
        system->setLife(1);
        system->setLifeVar(0.25f);
        system->setEmissionRate(500);
        system->setSpeed(60);
        system->setSpeedVar(20);
        system->setAngleVar(360);
        system->setGravity(Vec2(0, -30));
        system->setRadialAccel(10);
        system->setTangentialAccel(5);
        system->setStartSize(20);
        system->setEndSize(5);
        system->setStartColor(Color4F(1, 0.5f, 0.2f, 1));
        system->setEndColor(Color4F(0, 0, 0, 0));
        system->setPosition(static_cast<float>(i) * 90, 300);
        if (!emitting) system->stopSystem();
        scene->addChild(system);
    }
    return scene;
}

void BM_Frame_2000SpritesWithActions(benchmark::State& state) {
    measureFrames(state, spriteScene(true));
}
void BM_Frame_2000SpritesIdle(benchmark::State& state) { measureFrames(state, spriteScene(false)); }
void BM_Frame_10ParticleSystemsOf500(benchmark::State& state) {
    measureFrames(state, particleScene(true));
}
void BM_Frame_10ParticleSystemsStopped(benchmark::State& state) {
    measureFrames(state, particleScene(false));
}

BENCHMARK(BM_Frame_2000SpritesWithActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_2000SpritesIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_10ParticleSystemsOf500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_10ParticleSystemsStopped)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
