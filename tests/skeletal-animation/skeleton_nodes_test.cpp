// The skeleton nodes over the engine: file loading and its failures, slots drawn and bounded,
// vertex colours, time scale, listener order, shared setup data, replaced mix tables, and
// attachments larger than the node's buffers. Draws are read back from the renderer's record of
// the batches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/Director.h"
#include "renderer/CCRenderer.h"
#include "skeletal-animation/SkeletonAnimation.h"
#include "skeletal-animation/SkeletonRuntime.h"

using spine::SkeletonAnimation;
using spine::SkeletonRenderer;

namespace {

const char kSkeleton[] = "fixtures/hero.json";
const char kAtlas[] = "fixtures/hero.atlas";

// The batches one render of the node draws.
std::vector<cocos2d::DrawnBatch> drawnBy(SkeletonRenderer* node) {
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    renderer->render();  // forgets the batches of earlier draws
    node->renderSkeleton(cocos2d::Mat4::IDENTITY, 0);
    return renderer->getRecordedBatches();
}

float hipX(SkeletonRenderer* node) { return node->boneNamed("hip")->worldX; }

// Calls of the four listeners, as "<who> <kind> <track>[ <detail>]".
struct ListenerLog {
    std::vector<std::string> lines;
    void install(SkeletonAnimation* node, spTrackItem* item, const std::string& who) {
        auto add = [this, who](const std::string& line) { lines.push_back(who + " " + line); };
        spine::StartListener start = [add](int t) { add("start " + std::to_string(t)); };
        spine::EndListener end = [add](int t) { add("end " + std::to_string(t)); };
        spine::CompleteListener complete = [add](int t, int loops) {
            add("complete " + std::to_string(t) + " " + std::to_string(loops));
        };
        spine::EventListener event = [add](int t, spEvent* e) {
            add("event " + std::to_string(t) + " " + e->data->name);
        };
        if (item) {
            node->setTrackStartListener(item, start);
            node->setTrackEndListener(item, end);
            node->setTrackCompleteListener(item, complete);
            node->setTrackEventListener(item, event);
        } else {
            node->setStartListener(start);
            node->setEndListener(end);
            node->setCompleteListener(complete);
            node->setEventListener(event);
        }
    }
};

class SkeletonNodes : public ::testing::Test {
protected:
    void TearDown() override {
        for (cocos2d::Ref* node : nodes_) node->release();
    }
    // A node made with new: the test holds its only reference.
    template <class Node, class... Args>
    Node* make(Args&&... args) {
        Node* node = new Node(std::forward<Args>(args)...);
        nodes_.push_back(node);
        return node;
    }
    std::vector<cocos2d::Ref*> nodes_;
};

TEST_F(SkeletonNodes, UnreadableFilesMakeNoNode) {
    const struct {
        const char* skeleton;
        const char* atlas;
    } cases[] = {
        {"fixtures/missing.json", kAtlas},
        {kSkeleton, "fixtures/missing.atlas"},
        {kAtlas, kAtlas},                  // atlas text is no skeleton
        {kSkeleton, "fixtures/rig.json"},  // nor is skeleton text an atlas
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skeleton) + " " + c.atlas);
        EXPECT_EQ(SkeletonRenderer::createWithFile(c.skeleton, c.atlas), nullptr);
        EXPECT_EQ(SkeletonAnimation::createWithFile(c.skeleton, c.atlas), nullptr);
        // A node built directly over them has no skeleton and draws nothing.
        auto* node = make<SkeletonAnimation>(c.skeleton, c.atlas, 1.0f);
        EXPECT_EQ(node->getSkeleton(), nullptr);
        EXPECT_EQ(node->setAnimation(0, "walk", true), nullptr);
        node->update(0.1f);
        EXPECT_TRUE(drawnBy(node).empty());
    }
    auto* empty = make<SkeletonAnimation>(nullptr, false);
    EXPECT_EQ(empty->getSkeleton(), nullptr);
}

// An animation that does not read is left out, the rest of the file kept; the log names the file,
// each animation left out and why.
TEST_F(SkeletonNodes, AnimationsThatDoNotReadAreLoggedAndLeftOut) {
    const std::string path = ::testing::TempDir() + "limping.json";
    std::ofstream(path) << R"({"bones": [{"name": "root"}, {"name": "hip", "parent": "root"}],
        "events": {"step": {}}, "animations": {
        "limp": {"bones": {"tail": {"rotate": [{"time": 0, "angle": 5}]}}},
        "walk": {"bones": {"hip": {"translate": [{"time": 0}, {"time": 1, "x": 10}]}}},
        "fall": {"events": [{"time": 0, "name": "crash"}]}}})";
    testing::internal::CaptureStdout();
    auto* node = make<SkeletonAnimation>(path, kAtlas, 1.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(node->getSkeleton(), nullptr);
    EXPECT_NE(
        log.find("Skeleton: cannot read the animation limp of " + path + ": Bone not found: tail"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Skeleton: cannot read the animation fall of " + path +
                       ": Event not found: crash"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("walk"), std::string::npos) << log;
    EXPECT_EQ(node->getSkeleton()->data->animationsCount, 1);
    ASSERT_NE(node->setAnimation(0, "walk", false), nullptr);
    node->update(0.5f);
    EXPECT_NEAR(hipX(node), 5, 1e-4);
}

TEST_F(SkeletonNodes, SetupPoseDrawsAndBoundsEveryAttachment) {
    auto* node = make<SkeletonRenderer>(kSkeleton, kAtlas, 1.0f);
    ASSERT_NE(node->getSkeleton(), nullptr);
    const auto batches = drawnBy(node);
    ASSERT_EQ(batches.size(), 3u);  // hero.png, glow.png additive, hero.png
    EXPECT_EQ(batches[0].texture, batches[2].texture);
    EXPECT_NE(batches[0].texture, batches[1].texture);
    EXPECT_EQ(batches[1].blend, (cocos2d::BlendFunc{1, 1}));
    EXPECT_EQ(batches[2].blend, cocos2d::BlendFunc::ALPHA_PREMULTIPLIED);

    node->setPosition(cocos2d::Vec2(100, 50));
    const cocos2d::Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 100 - 16);
    EXPECT_FLOAT_EQ(box.origin.y, 50 - 6);
    EXPECT_FLOAT_EQ(box.size.width, 32);
    EXPECT_FLOAT_EQ(box.size.height, 44);  // body from -6, head and glow up to 38
}

TEST_F(SkeletonNodes, BoundingBoxWithoutAttachmentsIsAnEmptyBoxAtThePosition) {
    auto* node = make<SkeletonRenderer>(kSkeleton, kAtlas, 1.0f);
    node->setPosition(cocos2d::Vec2(100, 50));
    for (const char* slot : {"body", "glow", "head"})
        ASSERT_TRUE(spSkeleton_attach(node->getSkeleton(), slot, nullptr));
    const cocos2d::Rect box = node->getBoundingBox();
    EXPECT_EQ(box.origin, cocos2d::Vec2(100, 50));
    EXPECT_EQ(box.size.width, 0);
    EXPECT_EQ(box.size.height, 0);
}

TEST_F(SkeletonNodes, SlotsWithoutAttachmentsAreSkippedAndTheRestDrawnAndBounded) {
    auto* node = make<SkeletonRenderer>(kSkeleton, kAtlas, 1.0f);
    // A name with a zero byte names nothing: the body keeps its attachment.
    EXPECT_FALSE(node->attach("body", std::string("body\0x", 6)));
    EXPECT_NE(node->slotNamed("body")->attachment, nullptr);
    ASSERT_TRUE(spSkeleton_attach(node->getSkeleton(), "body", nullptr));  // the first drawn
    const auto batches = drawnBy(node);
    ASSERT_EQ(batches.size(), 2u);  // glow additive, head
    EXPECT_EQ(batches[0].blend, (cocos2d::BlendFunc{1, 1}));
    const cocos2d::Rect box = node->getBoundingBox();
    EXPECT_EQ(box.origin, cocos2d::Vec2(-8, 22));
    EXPECT_EQ(box.size, cocos2d::Size(16, 16));

    // The body alone turned by 45 degrees about its centre, the hip: every corner counts.
    ASSERT_TRUE(node->attach("body", "body"));
    for (const char* slot : {"glow", "head"})
        ASSERT_TRUE(spSkeleton_attach(node->getSkeleton(), slot, nullptr));
    node->boneNamed("hip")->rotation = 45;
    node->refreshWorldTransforms();
    const cocos2d::Rect turned = node->getBoundingBox();
    const float half = 16 * std::sqrt(2.0f);
    EXPECT_NEAR(turned.origin.x, -half, 1e-3);
    EXPECT_NEAR(turned.origin.y, 10 - half, 1e-3);
    EXPECT_NEAR(turned.size.width, 2 * half, 1e-3);
    EXPECT_NEAR(turned.size.height, 2 * half, 1e-3);
}

TEST_F(SkeletonNodes, VertexColourTakesSlotAttachmentAndCascadedOpacity) {
    const std::string path = ::testing::TempDir() + "tinted.json";
    std::ofstream(path) << R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root",
        "attachment": "body", "color": "ff80ffff"}], "skins": {"default": {"s": {"body":
        {"color": "ffff80ff"}}}}})";
    auto* parent = make<cocos2d::Node>();
    auto* node = make<SkeletonRenderer>(path, kAtlas, 1.0f);
    ASSERT_NE(node->getSkeleton(), nullptr);
    parent->addChild(node);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(51);  // the node's own opacity stays 255
    ASSERT_EQ(node->getDisplayedOpacity(), 51);
    // Green from the slot, blue from the attachment, alpha from the parent; premultiplied or not.
    const struct {
        bool premultiplied;
        int r, g, b, a;
    } cases[] = {{false, 255, 128, 128, 51}, {true, 51, 25, 25, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.premultiplied);
        node->setOpacityModifyRGB(c.premultiplied);
        const auto batches = drawnBy(node);
        ASSERT_EQ(batches.size(), 1u);
        for (const auto& vertex : batches[0].vertices) {
            EXPECT_NEAR(vertex.colors.r, c.r, 1);
            EXPECT_NEAR(vertex.colors.g, c.g, 1);
            EXPECT_NEAR(vertex.colors.b, c.b, 1);
            EXPECT_NEAR(vertex.colors.a, c.a, 1);
        }
    }
}

TEST_F(SkeletonNodes, TimeScaleScalesSkeletonTimeAndAnimations) {
    for (float scale : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        auto* node = make<SkeletonAnimation>(kSkeleton, kAtlas, 1.0f);
        ASSERT_NE(node->setAnimation(0, "walk", true), nullptr);
        node->setTimeScale(scale);
        node->update(0.2f);
        node->update(0.2f);
        EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.4f * scale);
        EXPECT_FLOAT_EQ(node->currentItem(0)->time, 0.4f * scale);
        EXPECT_NEAR(hipX(node), 10 * 0.4f * scale, 1e-4);
        EXPECT_FLOAT_EQ(node->getAnimationState()->timeScale, 1);
    }
}

// A time scale a script computed from nothing (0/0, x/0) is refused: one such frame left the
// skeleton's and its tracks' times no number for good, the animations frozen.
// A time scale below 0 is refused too: times running back made every pose send all of the track's
// events and its completion again.
TEST_F(SkeletonNodes, TimeScaleThatIsNoFiniteNumberOrBelowZeroIsRefused) {
    for (float scale : {NAN, INFINITY, -INFINITY, -1.0f, -0.25f}) {
        SCOPED_TRACE(scale);
        auto* node = make<SkeletonAnimation>(kSkeleton, kAtlas, 1.0f);
        ASSERT_NE(node->setAnimation(0, "walk", true), nullptr);
        node->setTimeScale(2);
        node->setTimeScale(scale);
        EXPECT_EQ(node->getTimeScale(), 2);
        node->update(0.2f);
        node->update(0.2f);
        EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.8f);
        EXPECT_FLOAT_EQ(node->currentItem(0)->time, 0.8f);
        EXPECT_NEAR(hipX(node), 8, 1e-4);
    }
}

// A delay that is no finite number queues nothing: such an item never came in, and the item
// before it never ended.
TEST_F(SkeletonNodes, QueuedDelayThatIsNoFiniteNumberIsRefused) {
    for (float delay : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(delay);
        auto* node = make<SkeletonAnimation>(kSkeleton, kAtlas, 1.0f);
        ASSERT_NE(node->setAnimation(0, "jump", false), nullptr);
        EXPECT_EQ(node->addAnimation(0, "walk", true, delay), nullptr);
        for (int i = 0; i < 4; ++i) node->update(0.25f);
        EXPECT_EQ(node->getCurrentAniName(0), "");  // jump ended
        EXPECT_NE(node->addAnimation(0, "walk", true, 0.5f), nullptr);
    }
}

// A mix duration that is no finite number is refused: a fade over it never ended, and an item
// queued after the animation it mixes from never came in (its delay was no number either).
TEST_F(SkeletonNodes, MixDurationThatIsNoFiniteNumberIsRefused) {
    for (float duration : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(duration);
        auto* node = make<SkeletonAnimation>(kSkeleton, kAtlas, 1.0f);
        node->setMix("jump", "walk", duration);
        ASSERT_NE(node->setAnimation(0, "jump", false), nullptr);  // 0.5 s
        ASSERT_NE(node->addAnimation(0, "walk", true), nullptr);
        for (int i = 0; i < 4; ++i) node->update(0.25f);
        EXPECT_EQ(node->getCurrentAniName(0), "walk");
        ASSERT_NE(node->currentItem(0), nullptr);
        EXPECT_EQ(node->currentItem(0)->previous, nullptr);  // no fade
    }
}

TEST_F(SkeletonNodes, ItemListenersRunBeforeNodeWideOnes) {
    auto* node = make<SkeletonAnimation>(kSkeleton, kAtlas, 1.0f);
    ListenerLog log;
    log.install(node, nullptr, "node");
    node->setAnimation(0, "jump", false);
    log.install(node, node->addAnimation(0, "walk", false), "item");
    for (int i = 0; i < 100; ++i) node->update(1 / 60.0f);
    node->clearTrack(0);
    const std::vector<std::string> want = {
        "node start 0",      "node complete 0 1", "node end 0",        "item start 0",
        "node start 0",      "item event 0 step", "node event 0 step", "item event 0 beat",
        "node event 0 beat", "item complete 0 1", "node complete 0 1", "item end 0",
        "node end 0",
    };
    EXPECT_EQ(log.lines, want);
}

TEST_F(SkeletonNodes, ItemStartListenerReplacingItsItemSkipsTheNodeWideStart) {
    auto* node = make<SkeletonAnimation>(kSkeleton, kAtlas, 1.0f);
    std::vector<std::string> starts;
    node->setStartListener([&](int track) { starts.push_back(node->getCurrentAniName(track)); });
    node->setAnimation(0, "jump", false);
    spTrackItem* walk = node->addAnimation(0, "walk", false);
    node->setTrackStartListener(walk, [&](int track) { node->setAnimation(track, "jump", true); });
    for (int i = 0; i < 40; ++i) node->update(1 / 60.0f);
    EXPECT_EQ(starts, (std::vector<std::string>{"jump", "jump"}));
    EXPECT_EQ(node->getCurrentAniName(0), "jump");
}

TEST_F(SkeletonNodes, SharedDataOutlivesItsSource) {
    auto* source = new SkeletonAnimation(kSkeleton, kAtlas, 1.0f);
    auto* twin = make<SkeletonAnimation>(source, false);
    auto* other = make<SkeletonAnimation>(source, false);
    ASSERT_EQ(twin->sharedSkeletonData(), source->sharedSkeletonData());
    source->release();  // its last reference: the data stays with the nodes sharing it

    twin->setAnimation(0, "walk", true);
    other->setAnimation(0, "jump", false);
    twin->update(0.5f);
    other->update(0.25f);
    EXPECT_NEAR(hipX(twin), 5, 1e-4);
    EXPECT_NEAR(other->boneNamed("hip")->worldY, 10 + 10, 1e-4);
    EXPECT_EQ(drawnBy(twin).size(), 3u);
}

TEST_F(SkeletonNodes, ReplacedStateDataKeepsTheItemListenersDisposer) {
    auto* node = make<SkeletonAnimation>(kSkeleton, kAtlas, 1.0f);
    spAnimationStateData* table = spAnimationStateData_new(node->sharedSkeletonData());
    node->replaceStateData(table);
    EXPECT_NE(node->getAnimationState()->disposeItem, &spTrackItem_destroy);

    ListenerLog log;
    log.install(node, nullptr, "node");
    log.install(node, node->setAnimation(0, "walk", false), "item");
    node->setAnimation(0, "jump", false);  // disposes walk's item with its listener block
    node->clearTracks();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"node start 0", "item end 0", "node end 0",
                                                   "node start 0", "node end 0"}));
    // No table leaves the state as it is; a second one replaces the first, which stays the
    // caller's.
    spAnimationState* state = node->getAnimationState();
    node->replaceStateData(nullptr);
    EXPECT_EQ(node->getAnimationState(), state);
    spAnimationStateData* second = spAnimationStateData_new(node->sharedSkeletonData());
    node->replaceStateData(second);
    EXPECT_EQ(node->getAnimationState()->data, second);
    spAnimationStateData_destroy(table);
    node->release();  // the tables are not the node's: they outlive it
    nodes_.pop_back();
    spAnimationStateData_destroy(second);
}

TEST_F(SkeletonNodes, NodesOverAGivenAtlasLeaveItToTheCaller) {
    spAtlas* atlas = spAtlas_loadFile(kAtlas, nullptr);
    ASSERT_NE(atlas, nullptr);
    for (int i = 0; i < 2; ++i) {  // the second node draws from the atlas the first one had
        auto* node = new SkeletonAnimation(kSkeleton, atlas, 1.0f);
        ASSERT_NE(node->getSkeleton(), nullptr);
        EXPECT_EQ(drawnBy(node).size(), 3u);
        node->release();
    }
    spAtlas_destroy(atlas);
}

// A skeleton whose one slot holds a triangle-fan mesh of the given vertex count.
std::string writeMeshSkeleton(int vertices) {
    std::string positions, uvs, triangles;
    for (int i = 0; i < vertices; ++i) {
        positions += (i ? "," : "") + std::to_string(i % 50) + "," + std::to_string(i / 50);
        uvs += std::string(i ? "," : "") + "0.5,0.5";
        if (i >= 2)
            triangles += (i > 2 ? ",0," : "0,") + std::to_string(i - 1) + "," + std::to_string(i);
    }
    const std::string path = ::testing::TempDir() + "mesh" + std::to_string(vertices) + ".json";
    std::ofstream(path) << R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root",
        "attachment": "m"}], "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body",
        "vertices": [)" << positions
                        << R"(], "uvs": [)" << uvs << R"(], "triangles": [)" << triangles
                        << R"(], "hull": 3}}}}})";
    return path;
}

TEST_F(SkeletonNodes, AttachmentsLargerThanTheBuffersGrowThem) {
    // 600 vertices pass the 1000-float world buffer; 2500 the 2000-vertex, 6000-index batch.
    for (int count : {600, 2500}) {
        SCOPED_TRACE(count);
        auto* node = make<SkeletonRenderer>(writeMeshSkeleton(count), kAtlas, 1.0f);
        ASSERT_NE(node->getSkeleton(), nullptr);
        const auto batches = drawnBy(node);
        ASSERT_EQ(batches.size(), 1u);
        ASSERT_EQ(batches[0].vertices.size(), (size_t)count);
        ASSERT_EQ(batches[0].indices.size(), (size_t)(count - 2) * 3);
        const auto& last = batches[0].vertices.back();
        EXPECT_FLOAT_EQ(last.vertices.x, (count - 1) % 50);
        EXPECT_FLOAT_EQ(last.vertices.y, (count - 1) / 50);
        EXPECT_EQ(batches[0].indices.back(), count - 1);
        const cocos2d::Rect box = node->getBoundingBox();
        EXPECT_FLOAT_EQ(box.size.width, 49);
    }
}

TEST_F(SkeletonNodes, ColoursThatAreNoNumbersDrawTransparent) {
    // A colour key at a time beyond the float range: the colour between the keys is no number.
    const std::string path = ::testing::TempDir() + "fade.json";
    std::ofstream(path) << R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root",
        "attachment": "body"}], "skins": {"default": {"s": {"body": {}}}}, "animations": {"fade":
        {"slots": {"s": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1e39,
        "color": "ffffff00"}]}}}}})";
    auto* node = make<SkeletonAnimation>(path, kAtlas, 1.0f);
    ASSERT_NE(node->setAnimation(0, "fade", false), nullptr);
    node->update(0.1f);
    ASSERT_TRUE(std::isnan(node->slotNamed("s")->a));
    for (bool premultiplied : {true, false}) {
        node->setOpacityModifyRGB(premultiplied);
        const auto batches = drawnBy(node);
        ASSERT_EQ(batches.size(), 1u);
        for (const auto& vertex : batches[0].vertices)
            EXPECT_EQ(vertex.colors, cocos2d::Color4B(0, 0, 0, 0));
    }
}

}  // namespace
