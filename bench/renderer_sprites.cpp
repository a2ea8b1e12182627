// 2,000 sprites of one texture drawn at 960 x 640 on the headless context, alone and with 200
// TrueType labels beside them, one frame per iteration, with batching on and off: frame time,
// and draw calls per frame as a counter. Then a faster tile-map layer filling the view with 2,400
// tiles, or a map 10 views wide and high of which the view shows as many, unchanged or with one
// tile edited every frame.

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TMXXMLParser.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "experimental/TMXLayer.h"
#include "experimental/TMXTiledMap.h"
#include "platform/FileUtils.h"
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

// A map of 60 x 40 tiles of 16 x 16 (the view's size) times `scale` on each side, from the
// pattern's four quarters.
std::string fastTileMap(const std::string& image, int scale) {
    const std::string width = std::to_string(60 * scale), height = std::to_string(40 * scale);
    std::string ids;
    for (int i = 0; i < 60 * 40 * scale * scale; ++i)
        ids += (i ? "," : "") + std::to_string(i % 4 + 1);
    return "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" "
           "width=\"" +
           width + "\" height=\"" + height +
           "\" tilewidth=\"16\" tileheight=\"16\"><tileset "
           "firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"><image source=\"" +
           image + "\" width=\"32\" height=\"32\"/></tileset><layer name=\"ground\" width=\"" +
           width + "\" height=\"" + height + "\"><data encoding=\"csv\">" + ids +
           "</data></layer></map>";
}

void BM_FastTileLayer(benchmark::State& state) {
    const bool edits = state.range(0) != 0;
    const int scale = static_cast<int>(state.range(1));
    setenv("HOST_HEADLESS", "1", 1);
    Director* director = Director::getInstance();
    if (!bench::openHeadlessView(state)) return;
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string file = "bench_fast_tiles.png";
    std::vector<unsigned char> pixels(32 * 32 * 4, 255);
    auto* image = new Image();
    image->initWithRawData(pixels.data(), 32, 32, 4);
    image->saveToFile(folder + file, false);
    image->release();
    auto* map = experimental::TMXTiledMap::createWithXML(fastTileMap(file, scale), folder);
    if (!map) {
        state.SkipWithError("the tile map was not made");
        return;
    }
    experimental::TMXLayer* layer = map->getLayer("ground");
    Scene* scene = Scene::create();
    scene->addChild(map);
    director->runWithScene(scene);
    director->mainLoop();
    uint32_t gid = 1;
    for (auto _ : state) {
        if (edits) layer->setTileGID(gid = gid % 4 + 1, Vec2(7, 5));
        director->mainLoop();
        glFinish();
    }
    state.counters["draw_calls"] = director->getRenderer()->getDrawnBatches();
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    std::remove((folder + file).c_str());
}
BENCHMARK(BM_FastTileLayer)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 10})
    ->Args({1, 10})
    ->ArgNames({"edits", "map_side_in_views"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
