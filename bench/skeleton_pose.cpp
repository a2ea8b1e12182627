// Time per frame of a 40-bone skeleton playing two cross-fading animations (advance the state, pose
// the skeleton with both animations, compute the world transforms), and time to read a long
// skeleton.
#include <benchmark/benchmark.h>

#include <string>

#include "skeletal-animation/SkeletonRuntime.h"

namespace {
// Each animation keys every one of these bones, and the last bone's world position is read after
// every frame.
const int kBones = 40;

// Four chains of ten bones under the root; each animation keys rotate, translate and scale of every
// bone.
std::string skeletonText() {
    std::string bones = R"({"name": "b0"})";
    for (int i = 1; i < kBones; ++i) {
        // The first bone of a chain hangs from the root, and every other bone hangs from the one
        // before it. For i = 1 and i = 11, (i - 1) % 10 is 0, so b1 and b11 start chains, while b2
        // to b10 each hang from their predecessor.
        int parent = (i - 1) % 10 == 0 ? 0 : i - 1;
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" +
                 std::to_string(parent) + R"(", "x": 10, "length": 10})";
    }
    std::string animations;
    for (int a = 0; a < 2; ++a) {
        std::string timelines;
        for (int i = 0; i < kBones; ++i) {
            std::string rotate, translate, scale;
            // Five keys per timeline, at times 0, 0.5, 1, 1.5 and 2.
            for (int k = 0; k < 5; ++k) {
                std::string time = std::to_string(k * 0.5);
                // Odd keys (k = 1 and 3) carry a bezier curve and even keys carry none, so posing
                // walks both kinds of segment.
                std::string curve = k % 2 ? R"(, "curve": [0.25, 0, 0.75, 1])" : "";
                // The angle depends on bone, key and animation, so the two animations disagree and
                // the mix has real work. For example, bone 3, key 2 of anim1 gives (21 + 2 * 40 *
                // 2) % 360 = 181.
                rotate += (k ? ", " : "") + std::string(R"({"time": )") + time + R"(, "angle": )" +
                          std::to_string((i * 7 + k * 40 * (a + 1)) % 360) + curve + "}";
                translate += (k ? ", " : "") + std::string(R"({"time": )") + time + R"(, "x": )" +
                             std::to_string(k) + R"(, "y": )" + std::to_string(a * k) + curve + "}";
                // The "1." prefix joined to the key index yields x scales 1.0, 1.1, … 1.4.
                scale += (k ? ", " : "") + std::string(R"({"time": )") + time + R"(, "x": 1.)" +
                         std::to_string(k) + R"(, "y": 1})";
            }
            timelines += (i ? ", " : "") + std::string(R"("b)") + std::to_string(i) +
                         R"(": {"rotate": [)" + rotate + R"(], "translate": [)" + translate +
                         R"(], "scale": [)" + scale + "]}";
        }
        animations += (a ? ", " : "") + std::string(R"("anim)") + std::to_string(a) +
                      R"(": {"bones": {)" + timelines + "}}";
    }
    // The bones array must come before the animations, whose timelines name bones by "b" plus
    // their index.
    return R"({"bones": [)" + bones + R"(], "animations": {)" + animations + "}}";
}

void BM_SkeletonFrameTwoMixedAnimations(benchmark::State& bench) {
    std::string text = skeletonText();
    // No attachment loader is given; the text has no slots or skins that would need one.
    spSkeletonJson* reader = spSkeletonJson_new(nullptr);
    spSkeletonData* data = spSkeletonJson_readTextLength(reader, text.data(), (int)text.size());
    spSkeletonJson_destroy(reader);
    // Both animations must have been read, since the loop mixes animations[0] into animations[1].
    if (!data || data->animationsCount != 2) {
        bench.SkipWithError("skeleton text did not read");
        return;
    }
    spSkeleton* skeleton = spSkeleton_new(data);
    spAnimationStateData* mixes = spAnimationStateData_new(data);
    // The mix from the first animation to the second lasts 1e9 seconds, far longer than any run,
    // so every timed frame blends both.
    spAnimationStateData_storeMix(mixes, data->animations[0], data->animations[1],
                                  1e9f);  // a fade that never ends
    spAnimationState* state = spAnimationState_new(mixes);
    // Playing, advancing and posing the first animation before queuing the second on the same
    // track makes the second start as a mix out of the first.
    spAnimationState_play(state, 0, data->animations[0], 1);
    spAnimationState_advance(state, 0.1f);
    spAnimationState_poseSkeleton(state, skeleton);
    spAnimationState_play(state, 0, data->animations[1], 1);
    for (auto _ : bench) {
        spAnimationState_advance(state, 1 / 60.0f);
        spAnimationState_poseSkeleton(state, skeleton);
        spSkeleton_computeWorldTransforms(skeleton);
        benchmark::DoNotOptimize(skeleton->bones[kBones - 1]->worldX);
    }
    // The current entry still has a previous entry only if the fade from the first animation is
    // still running, so a run without a mix is reported rather than timed silently.
    if (!spAnimationState_currentItem(state, 0)->previous)
        bench.SkipWithError("the two animations were not mixed");
    // The state is destroyed before the mix data it uses, and the skeleton before the skeleton
    // data.
    spAnimationState_destroy(state);
    spAnimationStateData_destroy(mixes);
    spSkeleton_destroy(skeleton);
    spSkeletonData_destroy(data);
}
BENCHMARK(BM_SkeletonFrameTwoMixedAnimations);

// Reading a skeleton of 30,000 chained bones, each with a slot, a bounding box and a rotate key,
// and making a skeleton of it: names resolve through indices, so the time grows with the size.
void BM_SkeletonReadLongChain(benchmark::State& bench) {
    const int count = 30000;
    std::string bones = R"({"name": "b0"})", slots, skin, rotate;
    for (int i = 0; i < count; ++i) {
        std::string bone = "\"b" + std::to_string(i) + "\"",
                    slot = "\"s" + std::to_string(i) + "\"";
        const char* comma = i ? ", " : "";
        if (i)
            bones += R"(, {"name": )" + bone + R"(, "parent": "b)" + std::to_string(i - 1) + "\"}";
        slots +=
            comma + (R"({"name": )" + slot + R"(, "bone": )" + bone + R"(, "attachment": "a"})");
        skin += comma + (slot + R"(: {"a": {"type": "boundingbox", "vertices": [0, 0]}})");
        rotate += comma + (bone + R"(: {"rotate": [{"time": 1, "angle": 5}]})");
    }
    // The text is built once, outside the timed loop, so only reading it and making the skeleton
    // are measured.
    std::string text = R"({"bones": [)" + bones + R"(], "slots": [)" + slots +
                       R"(], "skins": {"default": {)" + skin +
                       R"(}}, "animations": {"a": {"bones": {)" + rotate + "}}}}";
    // The attachment loader is made with no atlas; the slots' attachments are bounding boxes.
    spAtlasAttachmentLoader* loader = spAtlasAttachmentLoader_new(nullptr);
    spSkeletonJson* reader = spSkeletonJson_new(&loader->super);
    for (auto _ : bench) {
        spSkeletonData* data = spSkeletonJson_readTextLength(reader, text.data(), (int)text.size());
        spSkeleton* skeleton = data ? spSkeleton_new(data) : nullptr;
        // An attachment on the last slot proves the whole chain, the slots and the default skin
        // were read and bound.
        if (!skeleton || !skeleton->slots[count - 1]->attachment) {
            bench.SkipWithError("skeleton text did not read");
            break;
        }
        // Both objects are freed inside every iteration, so memory stays flat across iterations.
        spSkeleton_destroy(skeleton);
        spSkeletonData_destroy(data);
    }
    // The reader holds the loader's base, so it is destroyed first.
    spSkeletonJson_destroy(reader);
    spAttachmentLoader_destroy(&loader->super);
}
BENCHMARK(BM_SkeletonReadLongChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
