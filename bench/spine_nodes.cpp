// Time per frame of 100 animation nodes of one skeleton (the test fixture: three slots over two
// atlas pages, one additive): each node advances and poses its walk, queues its draw command, and
// the renderer runs the commands, batching every node's attachments.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/Director.h"
#include "renderer/CCRenderer.h"
#include "skeletal-animation/SkeletonAnimation.h"

namespace {

const int kNodes = 100;

void BM_HundredSkeletonNodesFrame(benchmark::State& state) {
    const char* skeleton = HOST_SOURCE_DIR "/tests/skeletal-animation/fixtures/hero.json";
    const char* atlas = HOST_SOURCE_DIR "/tests/skeletal-animation/fixtures/hero.atlas";
    auto* source = new spine::SkeletonAnimation(skeleton, atlas, 1.0f);
    if (!source->getSkeleton()) {
        state.SkipWithError("the skeleton fixture does not load");
        source->release();
        return;
    }
    std::vector<spine::SkeletonAnimation*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        auto* node = new spine::SkeletonAnimation(source, false);
        node->setAnimation(0, i % 2 ? "walk" : "jump", true);
        node->update(i / 100.0f);  // spread the nodes over their animations
        nodes.push_back(node);
    }
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    const cocos2d::Mat4 transform = cocos2d::Mat4::IDENTITY;
    for (auto _ : state) {
        for (spine::SkeletonAnimation* node : nodes) node->update(1 / 60.0f);
        for (spine::SkeletonAnimation* node : nodes) node->draw(renderer, transform, 0);
        renderer->render();
        benchmark::DoNotOptimize(renderer->getRecordedBatches().size());
    }
    state.counters["batches"] = static_cast<double>(renderer->getRecordedBatches().size());
    for (spine::SkeletonAnimation* node : nodes) node->release();
    source->release();
}
BENCHMARK(BM_HundredSkeletonNodesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
