// The director's frame (scheduler, then the pool) and the scheduler's timing rules.

#include <thread>

#include <gtest/gtest.h>

#include "counted_ref.h"

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"

namespace {

using namespace cocos2d;

TEST(Scheduler, IntervalRepeatAndDelay) {
    const struct {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int calls;  // in 10 updates of 0.1 s
    } cases[] = {
        {"every update", 0, Scheduler::kRepeatForever, 0, 10},
        {"every 0.25 s", 0.25f, Scheduler::kRepeatForever, 0, 3},
        {"once", 0, 0, 0, 1},
        {"three times", 0, 2, 0, 3},
        {"after a delay", 0, Scheduler::kRepeatForever, 0.55f, 5},
    };
    for (const auto& c : cases) {
        Scheduler scheduler;
        int calls = 0;
        scheduler.schedule([&](float) { ++calls; }, &calls, c.interval, c.repeat, c.delay, false,
                           "k");
        for (int i = 0; i < 10; ++i) {
            scheduler.update(0.1f);
        }
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(Scheduler, CallbacksMayScheduleAndUnscheduleWhileItRuns) {
    Scheduler scheduler;
    int self = 0, added = 0, target = 0;
    scheduler.schedule(
        [&](float) {
            ++self;
            scheduler.unschedule("self", &target);
            scheduler.schedule([&](float) { ++added; }, &target, 0, false, "added");
        },
        &target, 0, false, "self");
    scheduler.update(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 0);  // scheduled during the update: runs from the next one
    scheduler.update(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(scheduler.isScheduled("added", &target));
    scheduler.pauseTarget(&target);
    scheduler.update(0.1f);
    EXPECT_EQ(added, 1);
    scheduler.resumeTarget(&target);
    scheduler.unscheduleAllForTarget(&target);
    scheduler.update(0.1f);
    EXPECT_EQ(added, 1);
}

TEST(Scheduler, FunctionsFromOtherThreadsRunOnTheNextUpdate) {
    Scheduler scheduler;
    int ran = 0;
    std::thread worker([&] { scheduler.performFunctionInCocosThread([&] { ++ran; }); });
    worker.join();
    EXPECT_EQ(ran, 0);
    scheduler.update(0);
    EXPECT_EQ(ran, 1);
}

TEST(Director, FrameRunsTheSchedulerThenDrainsThePoolAndEndStopsIt) {
    Director* director = Director::getInstance();
    int ticks = 0;
    float elapsed = 0;
    director->getScheduler()->schedule(
        [&](float dt) {
            ++ticks;
            elapsed = dt;
            (new CountedRef())->autorelease();
            if (ticks == 3) {
                director->end();
            }
        },
        &ticks, 0, false, "tick");
    int frames = 0;
    for (; frames < 10 && !director->isEnded(); ++frames) {
        director->mainLoop();
        EXPECT_EQ(CountedRef::live, 0) << "the pool is drained every frame";
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(frames, 4);  // the frame after end() runs nothing and stops
    EXPECT_FLOAT_EQ(elapsed, 1.0f / 60);
    EXPECT_EQ(director->getTotalFrames(), 3u);
    Director::destroyInstance();
    EXPECT_FALSE(Director::getInstance()->isEnded());
    Director::destroyInstance();
}

}  // namespace
