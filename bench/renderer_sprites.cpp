// 2,000 sprites of one texture drawn at 960 x 640 on the headless context, alone and with 200
// TrueType labels beside them, one frame per iteration, with batching on and off: frame time,
// and draw calls per frame as a counter.

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "headless_view.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace {

using namespace cocos2d;

void BM_TwoThousandSprites(benchmark::State& state) {
    const bool batching = state.range(0) != 0;
    const int labels = static_cast<int>(state.range(1));
    setenv("HOST_HEADLESS", "1", 1);  // never a desktop window, even where a display is
    Director* director = Director::getInstance();
    if (!bench::openHeadlessView(state)) return;
    Texture2D* texture = bench::newPatternTexture();

    Scene* scene = Scene::create();
    for (int i = 0; i < 2000; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 640));
        sprite->setRotation(static_cast<float>(i % 360));
        scene->addChild(sprite);
    }
    const std::string font = FontFreeType::defaultFontPath();
    for (int i = 0; i < labels; ++i) {
        Label* label = Label::createWithTTF("Unit " + std::to_string(i), font, 16);
        if (!label) {
            state.SkipWithError("no font installed");
            return;
        }
        label->setPosition(static_cast<float>((i * 89) % 900 + 30),
                           static_cast<float>((i * 61) % 600 + 20));
        scene->addChild(label);
    }
    director->runWithScene(scene);
    director->getRenderer()->setBatching(batching);
    director->mainLoop();  // the programs compile and the texture uploads here

    for (auto _ : state) {
        director->mainLoop();
        glFinish();  // the frame is drawn, not only queued
    }
    state.counters["draw_calls"] = director->getRenderer()->getDrawnBatches();
    director->getRenderer()->setBatching(true);
    texture->release();
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_TwoThousandSprites)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 200})
    ->Args({0, 200})
    ->ArgNames({"batching", "labels"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
