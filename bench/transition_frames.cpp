// Cost of one director frame (Director::mainLoop, drawn on the headless GL context) at 960 x 640
// of a running cross-fade between two scenes and of a scene drawn through a 32 x 24 waves grid,
// beside the plain scene's frame. The ratio of each to the plain frame is the cost of the effect.
// Times are wall-clock: the software rasteriser draws on threads of its own.
#include <benchmark/benchmark.h>

#include "2d/ActionGrid.h"
#include "2d/Layer.h"
#include "2d/NodeGrid.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"

namespace {

using namespace cocos2d;

constexpr float kLong = 1e6f;  // the effects run for the whole measurement

// A window's worth of content: a coloured background and 200 sprites.
Node* content(const Color4B& colour) {
    Node* root = Node::create();
    root->addChild(LayerColor::create(colour));
    for (int i = 0; i < 200; ++i) {
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect(Rect(0, 0, 24, 24));
        sprite->setPosition(static_cast<float>(i % 20) * 48 + 24, static_cast<float>(i / 20) * 64);
        root->addChild(sprite);
    }
    return root;
}

Scene* sceneOf(const Color4B& colour) {
    Scene* scene = Scene::create();
    scene->addChild(content(colour));
    return scene;
}

// Runs frames for half a second, then measures one frame per iteration.
template <class Setup>
void measureFrames(benchmark::State& state, Setup setup) {
    GLView* view = GLViewImpl::createWithRect("bench", Rect(0, 0, 960, 640));
    view->retain();
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    if (!view->createGLContext()) {
        state.SkipWithError("no headless GL context");
    } else {
        director->setAnimationInterval(1.0 / 60);
        setup(director);
        for (int i = 0; i < 30; ++i) director->mainLoop();
        for (auto _ : state) director->mainLoop();
    }
    Director::destroyInstance();
    GLProgramCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

void BM_Frame_PlainScene(benchmark::State& state) {
    measureFrames(state, [](Director* d) { d->runWithScene(sceneOf(Color4B(200, 40, 40, 255))); });
}

void BM_Frame_CrossFade(benchmark::State& state) {
    measureFrames(state, [](Director* d) {
        d->runWithScene(sceneOf(Color4B(200, 40, 40, 255)));
        d->mainLoop();
        d->replaceScene(TransitionCrossFade::create(kLong, sceneOf(Color4B(40, 40, 200, 255))));
    });
}

void BM_Frame_Waves32x24(benchmark::State& state) {
    measureFrames(state, [](Director* d) {
        Scene* scene = Scene::create();
        NodeGrid* grid = NodeGrid::create();
        grid->addChild(content(Color4B(200, 40, 40, 255)));
        scene->addChild(grid);
        d->runWithScene(scene);
        grid->runAction(Waves3D::create(kLong, Size(32, 24), 100000, 20));
    });
}

BENCHMARK(BM_Frame_PlainScene)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Frame_CrossFade)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Frame_Waves32x24)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
