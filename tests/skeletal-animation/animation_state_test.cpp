#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
using skeleton_test::RuntimeTest;

std::vector<std::string> g_log;
// What the item listeners do on a start notification of animation "a" (beyond logging).
void (*g_onStartA)(spAnimationState*, int) = nullptr;

const char* kKinds[] = {"start", "end", "complete", "event"};

std::string describe(const char* who, spAnimationState* state, int track, spTrackEventType type,
                     int loopCount) {
    const spTrackItem* item = spAnimationState_currentItem(state, track);
    std::string text =
        std::string(who) + " " + kKinds[type] + " " + (item ? item->animation->name : "-");
    if (type == SP_TRACK_COMPLETE) text += " " + std::to_string(loopCount);
    return text;
}

void stateListener(spAnimationState* state, int track, spTrackEventType type, spEvent*,
                   int loopCount) {
    g_log.push_back(describe("state", state, track, type, loopCount));
}

void itemListener(spAnimationState* state, int track, spTrackEventType type, spEvent*,
                  int loopCount) {
    g_log.push_back(describe("item", state, track, type, loopCount));
    const spTrackItem* item = spAnimationState_currentItem(state, track);
    if (type == SP_TRACK_START && g_onStartA && item && std::string(item->animation->name) == "a") {
        auto action = g_onStartA;
        g_onStartA = nullptr;
        action(state, track);
    }
}

// New items come with the logging listener, so that their own start notification is seen too.
spTrackItem* makeListenedItem(spAnimationState* state) {
    spTrackItem* item = spTrackItem_new(state);
    if (item) item->listener = itemListener;
    return item;
}

std::string manyEvents() {
    std::string keys;
    for (int i = 0; i < 100; ++i)
        keys += std::string(i ? "," : "") + R"({"time": 0.5, "name": "e"})";
    return keys;
}

class AnimationStateTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_log.clear();
        g_onStartA = nullptr;
        ASSERT_NE(read(R"({"bones": [{"name": "root"}], "events": {"e": {}}, "animations": {
        "a": {"bones": {"root": {"rotate": [{"time": 0, "angle": 90}, {"time": 2, "angle": 90}]}}},
        "b": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
        "c": {"bones": {"root": {"rotate": [{"time": 1, "angle": 0}]}}},
        "ev": {"events": [{"time": 0, "name": "e"}, {"time": 1, "name": "e"}]},
        "many": {"events": [)" +
                       manyEvents() + "]}}}"),
                  nullptr)
            << error();
        mixes_ = spAnimationStateData_new(data_);
        state_ = spAnimationState_new(mixes_);
        state_->listener = stateListener;
        skeleton_ = spSkeleton_new(data_);
    }

    void TearDown() override {
        spAnimationState_destroy(state_);
        spAnimationStateData_destroy(mixes_);
        spSkeleton_destroy(skeleton_);
        RuntimeTest::TearDown();
    }

    void step(float delta) {
        spAnimationState_advance(state_, delta);
        spAnimationState_poseSkeleton(state_, skeleton_);
    }

    const char* current(int track = 0) {
        const spTrackItem* item = spAnimationState_currentItem(state_, track);
        return item ? item->animation->name : "-";
    }

    spAnimationStateData* mixes_ = nullptr;
    spAnimationState* state_ = nullptr;
    spSkeleton* skeleton_ = nullptr;
};

TEST_F(AnimationStateTest, NonLoopingItemCompletesThenEnds) {
    spAnimationState_playNamed(state_, 0, "b", 0);
    step(0.5f);
    step(0.5f);  // time reaches 1
    step(0.1f);  // the advance after that pose stops the track
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"state start b", "state complete b 1", "state end b"}));
    EXPECT_STREQ(current(), "-");
}

TEST_F(AnimationStateTest, LoopingItemReportsTheLoopCount) {
    spAnimationState_playNamed(state_, 0, "b", 1);
    step(0.9f);
    step(1.15f);  // 0.9 -> 2.05: one completion, two loops done
    EXPECT_EQ(g_log, (std::vector<std::string>{"state start b", "state complete b 2"}));
}

TEST_F(AnimationStateTest, QueuedItemWaitsForItsDelay) {
    spAnimationStateData_storeMixNamed(mixes_, "a", "b", 0.5f);
    spAnimationState_playNamed(state_, 0, "a", 0);
    spTrackItem* queued = spAnimationState_enqueueNamed(state_, 0, "b", 0, 0);
    ASSERT_NE(queued, nullptr);
    EXPECT_FLOAT_EQ(queued->delay, 1.5f);  // end of a, less the mix
    const char* expected[] = {"a", "a", "a", "b"};
    for (const char* name : expected) {
        step(0.5f);
        EXPECT_STREQ(current(), name);
    }
    EXPECT_STREQ(spAnimationState_currentItem(state_, 0)->previous->animation->name,
                 "a");  // fading from it
}

// Regression: while an item that does not loop held its end for a queued item's delay, each pose
// read its last time past the end as a wrap and fired all its events again.
TEST_F(AnimationStateTest, ItemHoldingItsEndForAQueuedItemFiresItsEventsOnce) {
    spAnimationState_playNamed(state_, 0, "ev", 0);  // events at 0 and 1, duration 1
    spAnimationState_enqueueNamed(state_, 0, "b", 0, 2);
    for (int i = 0; i < 25; ++i) step(0.1f);  // to 2.5: b comes in once 2 s have passed
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"state start ev", "state event ev", "state event ev",
                                        "state complete ev 1", "state end ev", "state start b"}));
    EXPECT_STREQ(current(), "b");
}

TEST_F(AnimationStateTest, EnqueueOnAnEmptyTrackPlaysAtOnceWithoutStart) {
    spAnimationState_enqueueNamed(state_, 2, "b", 0, 0);
    EXPECT_STREQ(current(2), "b");
    EXPECT_EQ(state_->tracksCount, 3);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(AnimationStateTest, CrossFadeBlendsByMixTime) {
    spAnimationStateData_storeMixNamed(mixes_, "a", "b", 1);
    spAnimationState_playNamed(state_, 0, "a", 1);
    step(0.1f);
    EXPECT_FLOAT_EQ(skeleton_->bones[0]->rotation, 90);
    spAnimationState_playNamed(state_, 0, "b", 1);
    step(0.5f);
    EXPECT_FLOAT_EQ(skeleton_->bones[0]->rotation, 45);  // a posed, then b blended at 0.5
    step(0.6f);
    EXPECT_EQ(spAnimationState_currentItem(state_, 0)->previous, nullptr);  // the fade is over
    EXPECT_FLOAT_EQ(skeleton_->bones[0]->rotation, 0);
}

TEST_F(AnimationStateTest, ReplacingAFreshFadeFadesFromTheOlderItem) {
    spAnimationStateData_storeMixNamed(mixes_, "a", "b", 1);
    spAnimationStateData_storeMixNamed(mixes_, "b", "c", 1);
    spAnimationState_playNamed(state_, 0, "a", 1);
    step(0.1f);
    spAnimationState_playNamed(state_, 0, "b", 1);
    step(0.2f);  // b is less than half faded in
    spTrackItem* c = spAnimationState_playNamed(state_, 0, "c", 1);
    ASSERT_NE(c->previous, nullptr);
    EXPECT_STREQ(c->previous->animation->name, "a");

    spAnimationState_playNamed(state_, 0, "b", 1);  // c -> b: no mix stored, c and a are dropped
    EXPECT_EQ(spAnimationState_currentItem(state_, 0)->previous, nullptr);
    spAnimationStateData_storeMixNamed(mixes_, "b", "c", 0.2f);
    step(0.15f);  // more than half of 0.2
    c = spAnimationState_playNamed(state_, 0, "c", 1);
    EXPECT_STREQ(c->previous->animation->name, "b");
}

TEST_F(AnimationStateTest, ItemListenerRunsBeforeTheStateListener) {
    state_->makeItem = makeListenedItem;
    spAnimationState_playNamed(state_, 0, "ev", 0);
    step(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"item start ev", "state start ev", "item event ev",
                                               "state event ev"}));
}

TEST_F(AnimationStateTest, ListenerThatReplacesTheItemStopsItsNotifications) {
    state_->makeItem = makeListenedItem;
    g_onStartA = [](spAnimationState* state, int track) {
        spAnimationState_playNamed(state, track, "b", 0);
    };
    spTrackItem* a = spAnimationState_playNamed(state_, 0, "a", 0);
    EXPECT_EQ(a, nullptr);  // it was replaced before play returned
    EXPECT_STREQ(current(), "b");
    EXPECT_EQ(g_log, (std::vector<std::string>{"item start a", "item end a", "state end a",
                                               "item start b", "state start b"}));
}

// Regression: a listener that played on the track while it was being stopped left the track
// pointing at a freed item.
TEST_F(AnimationStateTest, PlayingFromAnEndNotificationOfStopKeepsTheNewItem) {
    spAnimationState_playNamed(state_, 0, "a", 0);
    static bool played;
    played = false;
    state_->listener = [](spAnimationState* state, int track, spTrackEventType type, spEvent*,
                          int) {
        if (type == SP_TRACK_END && !played) {
            played = true;
            spAnimationState_playNamed(state, track, "c", 0);
        }
    };
    spAnimationState_stopTrack(state_, 0);
    EXPECT_STREQ(current(), "c");
    step(0.5f);
}

// A listener that plays on its own track whenever an item ends, as a script's end handler may:
// each item ends once, and the listener's item wins over the one being switched in.
TEST_F(AnimationStateTest, EndListenerThatPlaysOnItsTrackEndsEachItemOnce) {
    state_->listener = [](spAnimationState* state, int track, spTrackEventType type, spEvent*,
                          int loopCount) {
        stateListener(state, track, type, nullptr, loopCount);
        if (type == SP_TRACK_END) spAnimationState_playNamed(state, track, "b", 0);
    };
    spAnimationState_playNamed(state_, 0, "a", 1);
    EXPECT_EQ(spAnimationState_playNamed(state_, 0, "c", 0), nullptr);
    EXPECT_STREQ(current(), "b");
    step(1);     // b completes
    step(0.1f);  // and ends: the listener plays it again
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"state start a", "state end a", "state start b",
                                        "state complete b 1", "state end b", "state start b"}));
    EXPECT_STREQ(current(), "b");
}

// An end listener that queues on its track while a queued item takes over, as a script's end
// handler may: its item goes after the one coming in, not with the one ending.
TEST_F(AnimationStateTest, ItemQueuedWhileAQueuedItemTakesOverFollowsIt) {
    state_->listener = [](spAnimationState* state, int track, spTrackEventType type, spEvent*,
                          int) {
        if (type == SP_TRACK_END &&
            std::string(spAnimationState_currentItem(state, track)->animation->name) == "b")
            spAnimationState_enqueueNamed(state, track, "c", 0, 0);
    };
    spAnimationState_playNamed(state_, 0, "b", 0);
    spAnimationState_enqueueNamed(state_, 0, "a", 0, 0);
    for (int i = 0; i < 3; ++i) step(0.5f);  // b reaches its end, a comes in
    EXPECT_STREQ(current(), "a");
    const spTrackItem* next = spAnimationState_currentItem(state_, 0)->next;
    ASSERT_NE(next, nullptr) << "the item queued by the end listener was dropped";
    EXPECT_STREQ(next->animation->name, "c");
    for (int i = 0; i < 5; ++i) step(0.5f);  // a (2 s) ends, c comes in
    EXPECT_STREQ(current(), "c");
}

// Items recycled last-disposed-first, as malloc hands out a block just freed.
std::vector<spTrackItem*> g_recycled;

spTrackItem* makeRecycledItem(spAnimationState* state) {
    spTrackItem* fresh = spTrackItem_new(state);
    if (!fresh || g_recycled.empty()) return fresh;
    spTrackItem* item = g_recycled.back();
    g_recycled.pop_back();
    *item = *fresh;
    spFree(fresh);
    return item;
}

void recycleItem(spTrackItem* item) {
    if (item->previous) item->state->disposeItem(item->previous);
    g_recycled.push_back(item);
}

// Regression: a listener that cleared the track and played on it from an event notification gave
// the new item the old one's memory; the pose took it for the old item and went on delivering the
// old animation's events and completion to it, and marked its first pose as done.
TEST_F(AnimationStateTest, ReplacementIsSeenWhenTheNewItemTakesTheOldOnesMemory) {
    state_->makeItem = makeRecycledItem;
    state_->disposeItem = recycleItem;
    state_->listener = [](spAnimationState* state, int track, spTrackEventType type, spEvent*,
                          int loopCount) {
        stateListener(state, track, type, nullptr, loopCount);
        if (type == SP_TRACK_EVENT && g_log.size() == 2) {
            spAnimationState_stopTrack(state, track);
            spAnimationState_playNamed(state, track, "ev", 0);
        }
    };
    spAnimationState_playNamed(state_, 0, "many", 0);
    step(1);  // passes the hundred events of "many"
    step(0.5f);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"state start many", "state event many", "state end many",
                                        "state start ev", "state event ev"}));
    spAnimationState_stopAllTracks(state_);
    for (spTrackItem* item : g_recycled) spFree(item);
    g_recycled.clear();
}

TEST_F(AnimationStateTest, StopAllTracksEmptiesEveryTrack) {
    spAnimationState_playNamed(state_, 0, "a", 1);
    spAnimationState_playNamed(state_, 1, "b", 1);
    g_log.clear();
    spAnimationState_stopAllTracks(state_);
    EXPECT_EQ(g_log, (std::vector<std::string>{"state end a", "state end b"}));
    EXPECT_EQ(spAnimationState_currentItem(state_, 0), nullptr);
    EXPECT_EQ(state_->tracksCount, 0);
    EXPECT_EQ(spAnimationState_playNamed(state_, 0, "ghost", 0),
              nullptr);  // unknown names play nothing
    EXPECT_NE(spAnimationState_playNamed(state_, 1, "b", 0), nullptr);  // tracks regrow
}

spAnimationState* g_state;
spSkeleton* g_skeleton;

TEST_F(AnimationStateTest, AllocationFailuresLeaveTheStateUsable) {
    spAnimationStateData_storeMixNamed(mixes_, "a", "b", 0.5f);
    g_state = state_;
    g_skeleton = skeleton_;
    skeleton_test::forEachFailedAllocation([](long) {
        spAnimationState_playNamed(g_state, 0, "a", 1);
        spAnimationState_enqueueNamed(g_state, 0, "b", 0, 0);
        spAnimationState_playNamed(g_state, 3, "many", 0);
        for (int i = 0; i < 4; ++i) {
            spAnimationState_advance(g_state, 0.5f);
            spAnimationState_poseSkeleton(g_state, g_skeleton);
        }
        spAnimationState_stopAllTracks(g_state);
    });
}

int g_eventCount = 0;

TEST_F(AnimationStateTest, OnePoseDeliversMoreThanSixtyFourEvents) {
    state_->listener = [](spAnimationState*, int, spTrackEventType type, spEvent*, int) {
        if (type == SP_TRACK_EVENT) ++g_eventCount;
    };
    g_eventCount = 0;
    spAnimationState_playNamed(state_, 0, "many", 0);
    step(1);
    EXPECT_EQ(g_eventCount, 100);
}

size_t g_largestRequest = 0;

// Track indices come from scripts: one far beyond any layering of animations is refused instead
// of growing the track array to it (and walking it every frame).
TEST_F(AnimationStateTest, TrackIndicesBeyondTheLastTrackAreRefused) {
    g_largestRequest = 0;
    spSetAlloc([](size_t size) -> void* {
        if (size > g_largestRequest) g_largestRequest = size;
        return size > (1u << 20) ? nullptr : std::malloc(size);
    });
    for (int track : {INT_MAX, 100000000, SP_MAX_TRACKS}) {
        SCOPED_TRACE(track);
        EXPECT_EQ(spAnimationState_playNamed(state_, track, "a", 1), nullptr);
        EXPECT_EQ(spAnimationState_enqueueNamed(state_, track, "b", 0, 0), nullptr);
        EXPECT_EQ(spAnimationState_currentItem(state_, track), nullptr);
        spAnimationState_stopTrack(state_, track);
    }
    EXPECT_LE(g_largestRequest, 1u << 20) << "no track array was sized for them";
    EXPECT_EQ(state_->tracksCount, 0);

    EXPECT_NE(spAnimationState_playNamed(state_, SP_MAX_TRACKS - 1, "b", 0), nullptr);
    EXPECT_NE(spAnimationState_playNamed(state_, 0, "a", 1), nullptr);
    step(0.5f);
    spSetAlloc(nullptr);
    EXPECT_STREQ(current(0), "a");
    EXPECT_STREQ(current(SP_MAX_TRACKS - 1), "b");
    EXPECT_EQ(state_->tracksCount, SP_MAX_TRACKS);
}

// Loop counts reach scripts as ints: a count past either end of the int range reports that end.
TEST_F(AnimationStateTest, LoopCountsBeyondTheIntRangeStopAtItsEnds) {
    struct Case {
        float timeScale;
        const char* expected;
    } cases[] = {{1, "state complete b 2147483647"}, {-1, "state complete b -2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        g_log.clear();
        state_->timeScale = 1;
        spAnimationState_playNamed(state_, 0, "b", 1);  // 1 s
        step(0.5f);
        state_->timeScale = c.timeScale;
        step(3e9f);  // to 3e9 or -3e9 s (the half second is lost to rounding): a wrap
        EXPECT_EQ(g_log, (std::vector<std::string>{"state start b", c.expected}));
        spAnimationState_stopTrack(state_, 0);
    }
}

// Items that a state hands out come back to its disposer once each: the node's disposer releases
// the script handlers of an item with it.
std::set<spTrackItem*> g_liveItems;

spTrackItem* makeCountedItem(spAnimationState* state) {
    spTrackItem* item = spTrackItem_new(state);
    if (item) g_liveItems.insert(item);
    return item;
}

void disposeCountedItem(spTrackItem* item) {
    EXPECT_EQ(g_liveItems.erase(item), 1u) << "an item was disposed twice";
    spTrackItem_destroy(item);  // disposes the item it fades from through the state
}

TEST_F(AnimationStateTest, EveryItemIsDisposedOnce) {
    g_liveItems.clear();
    state_->makeItem = makeCountedItem;
    state_->disposeItem = disposeCountedItem;
    spAnimationStateData_storeMixNamed(mixes_, "a", "b", 1);
    spAnimationStateData_storeMixNamed(mixes_, "b", "a", 1);
    spAnimationState_playNamed(state_, 0, "a", 1);
    step(0.1f);
    spAnimationState_playNamed(state_, 0, "b", 1);  // fades from a
    step(0.1f);
    spAnimationState_playNamed(state_, 0, "a", 1);  // a fresh fade: from the older a, b goes
    spAnimationState_enqueueNamed(state_, 0, "b", 0, 0);
    spAnimationState_enqueueNamed(state_, 0, "c", 0, 0);
    spAnimationState_playNamed(state_, 0, "b", 0);  // the queue goes
    spAnimationState_playNamed(state_, 1, "ev", 0);
    spAnimationState_enqueueNamed(state_, 1, "b", 0, 0.5f);
    for (int i = 0; i < 30; ++i) step(0.1f);  // the fades end; ev hands over to b, which ends
    EXPECT_STREQ(current(0), "-");
    EXPECT_STREQ(current(1), "-");
    spAnimationState_playNamed(state_, 2, "a", 1);
    spAnimationState_stopTrack(state_, 2);
    spAnimationState_playNamed(state_, 3, "c", 1);
    spAnimationState_enqueueNamed(state_, 3, "a", 1, 5);
    EXPECT_EQ(g_liveItems.size(), 2u);
    spAnimationState_destroy(state_);
    state_ = nullptr;
    EXPECT_TRUE(g_liveItems.empty()) << g_liveItems.size() << " items were never disposed";
}

}  // namespace
