/*
 * Tests the runtime's timelines against a small skeleton read from text: a root bone, slot "s", a
 * default skin with mesh "m" and region "r", and one event "e". TimelineTest builds a skeleton
 * over that data and collects fired events in a buffer. It also owns every timeline passed through
 * keep, destroying them before the base TearDown releases data, reader and atlas. Each test
 * applies a timeline between a last time and a time, with an alpha, then checks bone, slot,
 * draw-order or event state.
 */
#include <string>
#include <vector>

#include "test_support.h"

namespace {
using skeleton_test::RuntimeTest;
using skeleton_test::withRoot;

class TimelineTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The ASSERT ends SetUp when reading fails and prints the reader's error; the mesh's four
        // vertex floats match the deform timeline's size below.
        ASSERT_NE(read(withRoot(R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "mesh",
        "vertices": [0, 0, 1, 1], "uvs": [0, 0, 1, 1], "triangles": []}, "r": {"path": "head"}}}}, "events": {"e": {}})")),
                  nullptr)
            << error();
        skeleton_ = spSkeleton_new(data_);
        // withRoot declares a single bone and slot, so index 0 of each is the root and "s".
        bone_ = skeleton_->bones[0];
        slot_ = skeleton_->slots[0];
    }

    void TearDown() override {
        // The skeleton goes before RuntimeTest::TearDown destroys the data it was built from.
        spSkeleton_destroy(skeleton_);
        spEventBuffer_release(&events_);
        for (spTimeline* t : timelines_) spTimeline_destroy(t);
        RuntimeTest::TearDown();
    }

    template <typename T>
    T* keep(T* timeline) {
        // Only timelines passed here are destroyed in TearDown; the timelines added to an
        // animation below are not passed here.
        timelines_.push_back((spTimeline*)timeline);
        return timeline;
    }

    void apply(const void* timeline, float lastTime, float time, float alpha = 1) {
        spTimeline_apply((const spTimeline*)timeline, skeleton_, lastTime, time, &events_, alpha);
    }

    // Event timeline with one key per time, each event's int value its key index.
    spEventTimeline* eventsAt(const std::vector<float>& times) {
        spEventTimeline* timeline = keep(spTimeline_newEvent((int)times.size()));
        for (size_t i = 0; i < times.size(); ++i) {
            spEvent* event = spEvent_new(data_->events[0]);
            event->intValue = (int)i;
            spTimeline_setEventKey(timeline, (int)i, times[i], event);
        }
        return timeline;
    }

    std::vector<int> fired() {
        std::vector<int> out;
        for (int i = 0; i < events_.count; ++i) out.push_back(events_.events[i]->intValue);
        // Resetting count empties the buffer without freeing it, so each check sees only the
        // events fired since the previous call.
        events_.count = 0;
        return out;
    }

    spSkeleton* skeleton_ = nullptr;
    spBone* bone_ = nullptr;
    spSlot* slot_ = nullptr;
    spEventBuffer events_ = {};
    std::vector<spTimeline*> timelines_;
};

TEST_F(TimelineTest, BezierTableSamplesTheCurve) {
    spRotateTimeline* timeline = keep(spTimeline_newRotate(2));
    spCurveTimeline* curve = &timeline->super;
    // Control points are (0.25, 0) and (0.75, 1). Slot 0 holds the type, then x, y pairs sampled
    // at t = 0.1 to 0.9. At t = 0.1, x = 3·0.81·0.1·0.25 + 3·0.9·0.01·0.75 + 0.001 = 0.082 and y =
    // 3·0.9·0.01 + 0.001 = 0.028, so sample k sits at indices 2k − 1 and 2k.
    spCurveTimeline_makeBezier(curve, 0, 0.25f, 0, 0.75f, 1);
    EXPECT_EQ(curve->curves[0], SP_CURVE_BEZIER);
    EXPECT_NEAR(curve->curves[1], 0.082f, 1e-6);  // the curve at t = 0.1
    EXPECT_NEAR(curve->curves[2], 0.028f, 1e-6);
    EXPECT_NEAR(curve->curves[17], 0.918f, 1e-5);  // at t = 0.9
    EXPECT_NEAR(curve->curves[18], 0.972f, 1e-5);
    // The curve is symmetric, so 0.5 maps to 0.5. Below the first sample the percent follows the
    // line from the origin; above the last it runs from (0.918, 0.972) toward (1, 1).
    EXPECT_NEAR(spCurveTimeline_curvePercent(curve, 0, 0.5f), 0.5f, 1e-5);
    EXPECT_NEAR(spCurveTimeline_curvePercent(curve, 0, 0.05f), 0.028f * 0.05f / 0.082f, 1e-6);
    EXPECT_NEAR(spCurveTimeline_curvePercent(curve, 0, 0.95f),
                0.972f + 0.028f * (0.95f - 0.918f) / 0.082f, 1e-5);
    // A stepped interval gives 0 for any percent, and a linear one returns the percent unchanged.
    spCurveTimeline_makeStepped(curve, 0);
    EXPECT_EQ(spCurveTimeline_curvePercent(curve, 0, 0.7f), 0);
    spCurveTimeline_makeLinear(curve, 0);
    EXPECT_EQ(spCurveTimeline_curvePercent(curve, 0, 0.7f), 0.7f);
}

TEST_F(TimelineTest, SearchFindsTheKeyAfterTheTime) {
    const float times[] = {0, 1, 2, 3};
    struct Case {
        float time;
        int position;
    } cases[] = {{0.5f, 1}, {1, 2}, {1.5f, 2}, {2.5f, 3}, {2.99f, 3}};
    // The result is the first index whose entry is greater than the time, so a time equal to key 1
    // gives position 2.
    for (const Case& c : cases)
        EXPECT_EQ(spTimeline_search(times, 4, c.time, 1), c.position) << c.time;
    const float pairs[] = {0, 10, 1, 20};
    // With stride 2 the times sit at even indices of time, value pairs, and 0.5 lands on the
    // second pair's time at index 2.
    EXPECT_EQ(spTimeline_search(pairs, 4, 0.5f, 2), 2);
}

TEST_F(TimelineTest, RotationTakesTheShortWayRound) {
    spRotateTimeline* timeline = keep(spTimeline_newRotate(2));
    timeline->boneIndex = 0;
    spTimeline_setRotateKey(timeline, 0, 0, 170);
    spTimeline_setRotateKey(timeline, 1, 1, -170);
    // From 170 to −170 the difference is −340, taken as +20, so a quarter gives 175 and half gives
    // 180 rather than passing through 0.
    apply(timeline, 0, 0.25f);
    EXPECT_FLOAT_EQ(bone_->rotation, 175);
    bone_->rotation = 0;
    apply(timeline, 0, 0.5f);
    EXPECT_FLOAT_EQ(bone_->rotation, 180);
    bone_->rotation = 0;
    apply(timeline, 0, 1);
    EXPECT_FLOAT_EQ(bone_->rotation, -170);
}

TEST_F(TimelineTest, SteppedIntervalHoldsTheFirstValueAndAlphaBlendsHalfway) {
    spTranslateTimeline* timeline = keep(spTimeline_newTranslate(2));
    timeline->boneIndex = 0;
    spTimeline_setTranslateKey(timeline, 0, 0, 0, 0);
    spTimeline_setTranslateKey(timeline, 1, 1, 10, 20);
    spCurveTimeline_makeStepped(&timeline->super, 0);
    // Stepped, x holds 0 just before the next key and reaches 10 only at time 1.
    apply(timeline, 0, 0.99f);
    EXPECT_EQ(bone_->x, 0);
    apply(timeline, 0, 1);
    EXPECT_EQ(bone_->x, 10);
    bone_->x = 4;
    bone_->y = 0;
    // Past the last key, alpha 0.5 moves halfway from the current value: x from 4 to 10 gives 7,
    // and y from 0 to 20 gives 10.
    apply(timeline, 0, 5, 0.5f);
    EXPECT_EQ(bone_->x, 7);
    EXPECT_EQ(bone_->y, 10);
    bone_->x = 4;
    apply(timeline, 0, -1);  // before the first key: nothing
    EXPECT_EQ(bone_->x, 4);

    spScaleTimeline* scale = keep(spTimeline_newScale(1));
    scale->boneIndex = 0;
    spTimeline_setScaleKey(scale, 0, 0, 2, 4);
    bone_->scaleX = bone_->scaleY = 1;
    apply(scale, 0, 1, 0.5f);  // halfway to the setup scale times the key
    // Half the way from 1 to 2 and to 4 gives 1.5 and 2.5.
    EXPECT_EQ(bone_->scaleX, 1.5f);
    EXPECT_EQ(bone_->scaleY, 2.5f);

    spColorTimeline* color = keep(spTimeline_newColor(1));
    color->slotIndex = 0;
    spTimeline_setColorKey(color, 0, 0, 0, 0, 0, 0);
    apply(color, 0, 1, 0.5f);
    // The key is all zeros, so halfway from 1 leaves r and a at 0.5.
    EXPECT_EQ(slot_->r, 0.5f);
    EXPECT_EQ(slot_->a, 0.5f);
}

TEST_F(TimelineTest, EventsFireOnceAndAcrossTheLoopEnd) {
    spAnimation* animation = spAnimation_new("loop", 1);
    spEventTimeline* timeline = spTimeline_newEvent(4);
    const float times[] = {0, 0.5f, 1.95f, 2};
    for (int i = 0; i < 4; ++i) {
        spEvent* event = spEvent_new(data_->events[0]);
        event->intValue = i;
        spTimeline_setEventKey(timeline, i, times[i], event);
    }
    ASSERT_TRUE(spAnimation_addTimeline(animation, &timeline->super));
    // The duration is taken from the last event key's time.
    EXPECT_EQ(animation->duration, 2);
    spAnimation_pose(animation, skeleton_, 1.9f, 2.1f, 1, &events_);  // wraps to 1.9 -> 0.1
    // Events come out in time order: the keys at 1.95 and 2 before the loop end, then the key at 0
    // after it.
    EXPECT_EQ(fired(), (std::vector<int>{2, 3, 0}));
    spAnimation_pose(animation, skeleton_, -1, 0, 1, &events_);  // a new animation starts
    EXPECT_EQ(fired(), (std::vector<int>{0}));
    spAnimation_pose(animation, skeleton_, 0, 0.5f, 1, &events_);
    // The interval excludes its start, so going from 0 fires only the key at 0.5.
    EXPECT_EQ(fired(), (std::vector<int>{1}));
    spAnimation_pose(animation, skeleton_, 0.5f, 0.6f, 1, &events_);
    EXPECT_EQ(fired(), (std::vector<int>{}));
    spAnimation_pose(animation, skeleton_, 0.5f, 1.9f, 1, nullptr);  // no output wanted
    spAnimation_destroy(animation);
}

// Regression: a looping animation whose duration divides 1 (the -1 of an item not posed yet wrapped
// to -0) did not fire its events at 0 in its first cycle.
TEST_F(TimelineTest, EventAtZeroFiresWhenALoopStartsWhateverItsDuration) {
    for (float duration : {2.0f, 1.5f, 1.0f, 0.5f, 0.25f}) {
        spAnimation* animation = spAnimation_new("loop", 1);
        spEventTimeline* timeline = spTimeline_newEvent(2);
        const float times[] = {0, duration};
        for (int i = 0; i < 2; ++i) {
            spEvent* event = spEvent_new(data_->events[0]);
            event->intValue = i;
            spTimeline_setEventKey(timeline, i, times[i], event);
        }
        ASSERT_TRUE(spAnimation_addTimeline(animation, &timeline->super));
        // Starting from −1 makes the key at 0 fire in the first cycle.
        spAnimation_pose(animation, skeleton_, -1, 0.01f, 1, &events_);
        EXPECT_EQ(fired(), (std::vector<int>{0})) << "duration " << duration;
        spAnimation_pose(animation, skeleton_, 0.01f, duration * 0.5f, 1, &events_);
        EXPECT_EQ(fired(), (std::vector<int>{})) << "duration " << duration;
        spAnimation_pose(animation, skeleton_, duration * 0.5f, duration + 0.01f, 1, &events_);
        // Crossing the end fires the key at the duration, then the wrap fires the key at 0 again.
        EXPECT_EQ(fired(), (std::vector<int>{1, 0})) << "duration " << duration;
        spAnimation_destroy(animation);
    }
}

TEST_F(TimelineTest, KeysAtTheSameTimeAllFire) {
    spEventTimeline* timeline = eventsAt({0, 1, 1, 1, 2});
    apply(timeline, 0.5f, 1.5f);
    // All three keys at 1 fall inside (0.5, 1.5] and fire in key order.
    EXPECT_EQ(fired(), (std::vector<int>{1, 2, 3}));
    apply(timeline, 1, 2);  // the keys at the last time fired before
    EXPECT_EQ(fired(), (std::vector<int>{4}));
}

// Regression: the pose's event buffer held 64 events and the 65th was written past its end.
TEST_F(TimelineTest, EventBufferGrowsPastSixtyFourEvents) {
    spEventTimeline* timeline = eventsAt(std::vector<float>(200, 0.25f));
    apply(timeline, -1, 1);
    // All 200 keys lie between −1 and 1, and the last entry holding 199 shows that key order was
    // kept.
    ASSERT_EQ(events_.count, 200);
    EXPECT_EQ(events_.events[199]->intValue, 199);
}

TEST_F(TimelineTest, AttachmentKeysAttachOnceAndOnWrap) {
    spAttachmentTimeline* timeline = keep(spTimeline_newAttachment(2));
    timeline->slotIndex = 0;
    spTimeline_setAttachmentKey(timeline, 0, 0.5f, "r");
    spTimeline_setAttachmentKey(timeline, 1, 1, nullptr);
    // The region that the name "r" resolves to in slot 0 of the default skin, compared by pointer
    // below.
    spAttachment* region = spSkin_lookup(data_->defaultSkin, 0, "r");
    // No key lies in (0, 0.25], so the slot stays empty.
    apply(timeline, 0, 0.25f);
    EXPECT_EQ(slot_->attachment, nullptr);
    apply(timeline, 0.25f, 0.75f);
    EXPECT_EQ(slot_->attachment, region);
    apply(timeline, 0.75f, 1.5f);
    EXPECT_EQ(slot_->attachment, nullptr);  // a null name hides the attachment
    apply(timeline, 1.5f, 0.75f);           // wrapped: the key at 0.5 is applied again
    EXPECT_EQ(slot_->attachment, region);
    apply(timeline, 1.5f,
          0.25f);  // wrapped before the first key; the last key was applied before 1.5
    EXPECT_EQ(slot_->attachment, region);
    apply(timeline, 0.75f,
          0.25f);  // wrapped before the first key: the run to the end applies the last key
    EXPECT_EQ(slot_->attachment, nullptr);
}

TEST_F(TimelineTest, DeformLeavesAHiddenAttachmentAlone) {
    auto* mesh = (spMeshAttachment*)spSkin_lookup(data_->defaultSkin, 0, "m");
    spDeformTimeline* timeline = keep(spTimeline_newDeform(2, 4));
    timeline->slotIndex = 0;
    timeline->attachment = &mesh->super;
    const float a[4] = {0, 0, 0, 0}, b[4] = {2, 4, 6, 8};
    spTimeline_setDeformKey(timeline, 0, 0, a);
    spTimeline_setDeformKey(timeline, 1, 1, b);
    // The timeline's attachment is not on the slot, so no deform is written.
    apply(timeline, 0, 0.5f);
    EXPECT_EQ(slot_->deformCount, 0);  // the slot shows no attachment
    spSlot_attach(slot_, &mesh->super);
    apply(timeline, 0, 0.5f, 0.5f);  // a fresh buffer takes the full value whatever the alpha
    ASSERT_EQ(slot_->deformCount, 4);
    // Halfway between 0 and 8 is 4.
    EXPECT_EQ(slot_->deform[3], 4);
    apply(timeline, 0, 1, 0.5f);
    // At time 1 the key is 8, and alpha 0.5 moves the buffer from 4 halfway to it, giving 6.
    EXPECT_EQ(slot_->deform[3], 6);
    apply(timeline, 0, -1);
    EXPECT_EQ(slot_->deformCount, 0);
}

TEST_F(TimelineTest, DrawOrderAndIkKeys) {
    spDrawOrderTimeline* order = keep(spTimeline_newDrawOrder(2, 1));
    const int same[1] = {0};
    // The key at 0 maps draw position 0 to slot 0, which restores the entry nulled below; the key
    // at 1 passes null.
    spTimeline_setDrawOrderKey(order, 0, 0, same);
    spTimeline_setDrawOrderKey(order, 1, 1, nullptr);
    skeleton_->drawOrder[0] = nullptr;
    apply(order, 0, 0.5f);
    EXPECT_EQ(skeleton_->drawOrder[0], slot_);

    spIkTimeline* ik = keep(spTimeline_newIk(2));
    ik->ikConstraintIndex = 3;  // the skeleton has no constraints: nothing happens
    spTimeline_setIkKey(ik, 0, 0, 1, -1);
    spTimeline_setIkKey(ik, 1, 1, 0, 1);
    // No expectation follows: the call only has to return.
    apply(ik, 0, 0.5f);
}

}  // namespace
