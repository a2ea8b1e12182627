// Labels with the default face: creating 1,000 labels, and changing the text of 1,000 labels in
// one frame (each relays its text out and keeps its size current).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "base/AutoreleasePool.h"

namespace {

using cocos2d::Label;

// Labels per iteration, which also scales the items-processed figure.
constexpr int kLabels = 1000;

// Clearing the current autorelease pool frees the labels that create made and nothing retained.
void drain() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

void BM_CreateLabels(benchmark::State& state) {
    const std::string& face = cocos2d::FontFreeType::defaultFontPath();
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i) {
            Label* label = Label::createWithTTF("Score " + std::to_string(i), face, 24);
            benchmark::DoNotOptimize(label);
        }
        // The pool is cleared with timing paused, so freeing the 1,000 labels is not counted as
        // creation.
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_CreateLabels)->Unit(benchmark::kMillisecond);

void BM_SetStringOfLabelsPerFrame(benchmark::State& state) {
    const std::string& face = cocos2d::FontFreeType::defaultFontPath();
    std::vector<Label*> labels;
    for (int i = 0; i < kLabels; ++i) {
        Label* label = Label::createWithTTF("0", face, 24, cocos2d::Size(200, 0));
        // The retain keeps each label alive through the drain below until the final release.
        label->retain();
        labels.push_back(label);
    }
    drain();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The text changes every frame and differs per label; frame 1 gives label 0 "HP 7 / 9999
        // damage taken".
        for (int i = 0; i < kLabels; ++i)
            labels[static_cast<size_t>(i)]->setString("HP " + std::to_string(frame * 7 + i) +
                                                      " / 9999 damage taken");
        // Reading the last label's size keeps the relayout from being skipped.
        benchmark::DoNotOptimize(labels.back()->getContentSize());
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
    for (Label* label : labels) label->release();
}
BENCHMARK(BM_SetStringOfLabelsPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
