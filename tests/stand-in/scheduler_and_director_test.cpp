// The director's frame (scheduler, then the pool) and the scheduler's timing rules.

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "counted_ref.h"

#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ActionManager.h"
#include "2d/Node.h"
#include "2d/ProtectedNode.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/ScriptSupport.h"
#include "base/SharedRetain.h"
#include "physics/PhysicsBody.h"

namespace {

using namespace cocos2d;

TEST(Scheduler, IntervalRepeatAndDelay) {
    const struct {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int calls;  // in 10 updates of 0.1 s, the first of which only starts the clock
    } cases[] = {
        {"every update", 0, Scheduler::kRepeatForever, 0, 9},
        {"every 0.25 s", 0.25f, Scheduler::kRepeatForever, 0, 3},
        {"once", 0, 0, 0, 1},
        {"three times", 0, 2, 0, 3},
        {"after a delay", 0, Scheduler::kRepeatForever, 0.55f, 4},
        {"after a delay the updates reach exactly", 0, Scheduler::kRepeatForever, 0.2f, 8},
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
    scheduler.update(0.1f);  // starts the clock
    EXPECT_EQ(self, 0);
    scheduler.update(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 0);  // scheduled during the update: its clock starts with the next one
    scheduler.update(0.1f);
    EXPECT_EQ(added, 0);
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

// A timer's first update only starts its clock (its elapsed time goes from "not started" to 0):
// from the next update on it gathers the updates' times and fires. A paused timer's clock starts
// with its first update after it is resumed; one scheduled during an update starts with the next
// update. Per-frame updates run from their first update.
TEST(Scheduler, ATimersFirstUpdateOnlyStartsItsClock) {
    struct Call {
        int update;
        float elapsed;
    };
    Scheduler scheduler;
    std::map<std::string, std::vector<Call>> calls;
    int update = 0;
    int keys[6];
    const auto log = [&](const std::string& name) {
        return [&calls, &update, name](float dt) { calls[name].push_back({update, dt}); };
    };
    scheduler.schedule(log("every update"), &keys[0], 0, false, "t");
    scheduler.schedule(log("every 0.25 s"), &keys[1], 0.25f, false, "t");
    scheduler.schedule(log("paused"), &keys[2], 0, true, "t");
    scheduler.schedule(log("once"), &keys[3], 0, 0, 0, false, "t");
    scheduler.schedule(log("after 0.15 s"), &keys[4], 0, 0, 0.15f, false, "t");
    scheduler.scheduleUpdate(log("per frame"), &keys[5], 0, false, "t");
    scheduler.schedule(
        [&](float) {
            if (update == 3) scheduler.schedule(log("from a callback"), &keys[0], 0, false, "u");
        },
        &calls, 0, false, "t");
    for (update = 1; update <= 8; ++update) {
        if (update == 5) scheduler.resumeTarget(&keys[2]);
        scheduler.update(0.1f);
    }
    const std::map<std::string, std::vector<int>> expected = {
        {"every update", {2, 3, 4, 5, 6, 7, 8}},
        {"every 0.25 s", {4, 7}},
        {"paused", {6, 7, 8}},  // resumed before update 5, which starts its clock
        {"once", {2}},
        {"after 0.15 s", {3}},
        {"per frame", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"from a callback", {5, 6, 7, 8}},  // scheduled during update 3
    };
    for (const auto& [name, updates] : expected) {
        std::vector<int> got;
        for (const Call& c : calls[name]) got.push_back(c.update);
        EXPECT_EQ(got, updates) << name;
    }
    // The first call is given the time gathered since the clock started, not since scheduling.
    for (const char* name : {"every update", "once", "paused", "from a callback", "per frame"}) {
        EXPECT_FLOAT_EQ(calls[name].at(0).elapsed, 0.1f) << name;
    }
    EXPECT_NEAR(calls["every 0.25 s"].at(0).elapsed, 0.3f, 1e-5f);
    // A delayed one is given the time gathered past its delay.
    EXPECT_NEAR(calls["after 0.15 s"].at(0).elapsed, 0.05f, 1e-5f);

    // Paused after its clock started, a timer keeps the time it gathered: no new start.
    Scheduler other;
    std::vector<float> given;
    other.schedule([&](float dt) { given.push_back(dt); }, &given, 0.25f, false, "t");
    other.update(0.1f);  // starts the clock
    other.update(0.1f);
    other.pauseTarget(&given);
    other.update(0.1f);
    other.resumeTarget(&given);
    other.update(0.1f);
    EXPECT_TRUE(given.empty());
    other.update(0.1f);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_NEAR(given[0], 0.3f, 1e-5f);
}

// A per-frame callback scheduled again at its priority, by an earlier callback of the frame,
// keeps its place and runs in that frame with the callback it was given last.
TEST(Scheduler, PerFrameEntryScheduledAgainKeepsItsPlace) {
    Scheduler scheduler;
    std::string order;
    int first = 0, second = 0;
    scheduler.scheduleUpdate(
        [&](float) {
            order += 'a';
            scheduler.scheduleUpdate([&](float) { order += 'B'; }, &second, 0, false, "u");
        },
        &first, 0, false, "u");
    scheduler.scheduleUpdate([&](float) { order += 'b'; }, &second, 0, false, "u");
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(order, "aBaB");
}

// Callbacks a node's own code schedules (a scroll view's fling, a stepper's repeat while held)
// capture the node. Given another scheduler, the node left them in the old one, which ran them
// after the node went; cleaned up, it kept them, so a stepper removed while held repeated again
// once put back.
TEST(Scheduler, ANodeCleanedUpOrGivenAnotherSchedulerKeepsNoCallbackThere) {
    const struct {
        const char* name;
        void (*leave)(Node* node, Scheduler* other);
    } cases[] = {
        {"another scheduler", [](Node* node, Scheduler* other) { node->setScheduler(other); }},
        {"cleaned up", [](Node* node, Scheduler*) { node->cleanup(); }},
    };
    for (const auto& c : cases) {
        auto* first = new Scheduler();
        auto* other = new Scheduler();
        auto* node = new Node();
        node->setScheduler(first);
        int calls = 0;
        first->schedule([&](float) { ++calls; }, node, 0, false, "frames");
        c.leave(node, other);
        first->update(0.1f);
        EXPECT_FALSE(first->isScheduled("frames", node)) << c.name;
        EXPECT_EQ(calls, 0) << c.name;
        node->release();
        first->release();
        other->release();
    }
}

// A timed callback scheduled again under its target and key stays one entry: it takes the new
// interval and is called once per interval, never twice, and unscheduling it leaves nothing
// running.
TEST(Scheduler, TimedCallbackScheduledAgainTakesTheNewIntervalAndStaysOne) {
    Scheduler scheduler;
    int calls = 0;
    const auto count = [&](float) { ++calls; };
    scheduler.schedule(count, &calls, 10, false, "t");
    scheduler.schedule(count, &calls, 0, false, "t");
    scheduler.update(0.1f);  // starts the clock
    for (int i = 0; i < 3; ++i) scheduler.update(0.1f);
    EXPECT_EQ(calls, 3) << "every update, once";
    scheduler.unschedule("t", &calls);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 3);
}

// The script handler of a per-frame entry belongs to the entry. Scheduled again at another
// priority with the same handler (a node's update moved by the engine, as a scroll view's
// entering does), the entry moves and keeps the handler alive; a handler replaced goes at once;
// the entry's paused state is the one given last.
TEST(Scheduler, PerFrameEntryScheduledAgainKeepsItsHandlerAndTakesItsPausedState) {
    struct Releases : ScriptEngineProtocol {
        std::vector<int>* released;
        explicit Releases(std::vector<int>* r) : released(r) {}
        void releaseHandler(int handler) override { released->push_back(handler); }
    };
    std::vector<int> released;
    ScriptEngineManager::getInstance()->setScriptEngine(new Releases(&released));
    {
        Scheduler scheduler;
        int calls = 0;
        const auto count = [&](float) { ++calls; };
        scheduler.scheduleUpdate(count, &calls, 1, true, "u", 7);
        scheduler.update(0.1f);
        EXPECT_EQ(calls, 0) << "paused";
        scheduler.scheduleUpdate(count, &calls, 1, false, "u", 7);
        scheduler.update(0.1f);
        EXPECT_EQ(calls, 1) << "resumed by the same priority";
        scheduler.scheduleUpdate(count, &calls, 2, false, "u", 7);  // moved with its handler
        EXPECT_TRUE(released.empty());
        scheduler.update(0.1f);
        EXPECT_EQ(calls, 2);
        scheduler.scheduleUpdate(count, &calls, 2, false, "u", 8);
        EXPECT_EQ(released, std::vector<int>{7});
        scheduler.scheduleUpdate(count, &calls, 3, false, "u", 9);
        EXPECT_EQ(released, (std::vector<int>{7, 8}));
        scheduler.unschedule("u", &calls);
        EXPECT_EQ(released, (std::vector<int>{7, 8, 9}));
    }
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

// A callback that unschedules many entries (a scene taken down from a timer) leaves the entries
// after it in the update to be called in it: none is passed over while the scheduler runs.
TEST(Scheduler, CallbackUnschedulingManyEntriesPassesOverNoneAfterIt) {
    Scheduler scheduler;
    int targets[100], others[20];
    int dropped = 0, after = 0;
    for (int& target : targets)
        scheduler.schedule([&](float) { ++dropped; }, &target, 0, false, "t");
    scheduler.schedule(
        [&](float) {
            for (int& target : targets) scheduler.unscheduleAllForTarget(&target);
        },
        &dropped, 0, false, "t");
    for (int& other : others) scheduler.schedule([&](float) { ++after; }, &other, 0, false, "t");
    scheduler.update(0.1f);  // starts the clocks
    scheduler.update(0.1f);
    EXPECT_EQ(dropped, 100);
    EXPECT_EQ(after, 20);
    scheduler.update(0.1f);
    EXPECT_EQ(dropped, 100);
    EXPECT_EQ(after, 40);
}

// A time scale that is no finite number is refused: the frames' time stays a number and the
// scale a script set before holds.
TEST(Scheduler, TimeScaleThatIsNoFiniteNumberIsRefused) {
    Scheduler scheduler;
    float elapsed = -1;
    scheduler.schedule([&](float dt) { elapsed = dt; }, &elapsed, 0, false, "t");
    scheduler.update(0.1f);  // starts the clock
    scheduler.setTimeScale(2);
    for (float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
        scheduler.setTimeScale(bad);
        EXPECT_EQ(scheduler.getTimeScale(), 2) << bad;
        scheduler.update(0.1f);
        EXPECT_FLOAT_EQ(elapsed, 0.2f) << bad;
    }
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
    EXPECT_EQ(ticks, 3);   // on frames 2 to 4: the first only starts the timer's clock
    EXPECT_EQ(frames, 5);  // the frame after end() runs nothing and stops
    EXPECT_FLOAT_EQ(elapsed, 1.0f / 60);
    EXPECT_EQ(director->getTotalFrames(), 4u);
    Director::destroyInstance();
    EXPECT_FALSE(Director::getInstance()->isEnded());
    Director::destroyInstance();
}

// An interval that is not a number, infinite or negative is refused: the frames keep the last
// one, so their time stays finite and moving forwards.
TEST(Director, RefusesAnIntervalThatIsNotAFiniteNonNegativeNumber) {
    Director* director = Director::getInstance();
    director->setAnimationInterval(0.1);
    float elapsed = -1;
    director->getScheduler()->schedule([&](float dt) { elapsed = dt; }, &elapsed, 0, false, "t");
    director->mainLoop();  // starts the timer's clock
    for (double bad : {std::nan(""), -1.0 / 60, HUGE_VAL, -HUGE_VAL}) {
        director->setAnimationInterval(bad);
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.1) << bad;
        director->mainLoop();
        EXPECT_FLOAT_EQ(elapsed, 0.1f) << bad;
    }
    director->setAnimationInterval(0);  // as fast as frames come: allowed
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0);
    Director::destroyInstance();
}

// A paused director steps no physics: a falling body's node keeps its place over the paused
// frames and falls on once the director resumes.
TEST(Director, PausedDirectorStepsNoPhysics) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::createWithPhysics();
    Node* node = Node::create();
    node->setPosition(100, 1000);
    node->setPhysicsBody(PhysicsBody::create(1.0f));
    scene->addChild(node);
    director->runWithScene(scene);
    for (int i = 0; i < 3; ++i) director->mainLoop();
    const float y = node->getPositionY();
    EXPECT_LT(y, 1000);
    director->pause();
    for (int i = 0; i < 3; ++i) director->mainLoop();
    EXPECT_EQ(node->getPositionY(), y);
    director->resume();
    for (int i = 0; i < 3; ++i) director->mainLoop();
    EXPECT_LT(node->getPositionY(), y);
    Director::destroyInstance();
}

// A callback may replace the director's scheduler or action manager while that one runs it,
// dropping its last reference: the frame finishes on the old one, which goes after it, and the
// next frames run on the new one.
TEST(Director, SchedulerAndActionManagerReplacedByTheirOwnCallbacksFinishTheFrame) {
    Director* director = Director::getInstance();
    int ticks = 0, later = 0;
    Scheduler* replacement = nullptr;
    director->getScheduler()->schedule(
        [&](float) {
            ++ticks;
            replacement = new Scheduler();
            replacement->schedule([&](float) { ++later; }, &later, 0, false, "later");
            director->setScheduler(replacement);
            replacement->release();
        },
        &ticks, 0, false, "swap");
    director->getScheduler()->schedule([&](float) { ++ticks; }, &replacement, 0, false, "after");
    // Frame 1 starts the timers' clocks, frame 2 swaps, frame 3 starts the new one's clock.
    for (int i = 0; i < 4; ++i) director->mainLoop();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(later, 1);
    Director::destroyInstance();

    director = Director::getInstance();
    Node* node = Node::create();
    node->retain();
    ActionManager* manager = nullptr;
    node->runAction(Sequence::createWithTwoActions(CallFunc::create([&] {
                                                       manager = new ActionManager();
                                                       director->setActionManager(manager);
                                                       node->setActionManager(manager);
                                                       manager->release();
                                                   }),
                                                   MoveBy::create(1, Vec2(10, 0))));
    node->runAction(MoveBy::create(1, Vec2(0, 10)));
    node->resume();
    director->mainLoop();
    EXPECT_EQ(node->getActionManager(), manager);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->runAction(MoveBy::create(0.1f, Vec2(5, 0)));
    node->resume();
    for (int i = 0; i < 10; ++i) director->mainLoop();
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    node->release();
    Director::destroyInstance();
}

// A worker that queues functions for the main thread is stopped when the director ends or goes,
// or stops running its scheduler (another replaces it): asked to stop, waited for, and what it
// queued (and what the main thread queued) is dropped unrun, releasing the objects the functions
// hold there and then. A worker still registered when it has finished is unregistered by its
// last function.
TEST(Director, EndingStopsTheWorkersAndDropsTheirQueuedFunctions) {
    for (const char* how : {"end", "destroy", "replace the scheduler"}) {
        Director* director = Director::getInstance();
        Scheduler* scheduler = director->getScheduler();
        std::atomic<bool> stop{false};
        int ran = 0, joins = 0;
        // Queues a function that holds the only reference to a new object.
        const auto queueHolding = [&] {
            auto* object = new CountedRef();
            std::shared_ptr<Ref> held = shared_retain<Ref>(object);
            object->release();
            scheduler->performFunctionInCocosThread([&ran, held] { ++ran; });
        };
        std::thread worker([&] {
            while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            queueHolding();
        });
        scheduler->registerWorker([&] { stop = true; },
                                  [&] {
                                      ++joins;
                                      worker.join();
                                  });
        queueHolding();
        const std::string way = how;
        if (way == "destroy") {
            Director::destroyInstance();
        } else if (way == "end") {
            director->end();
            director->mainLoop();
        } else {
            auto* other = new Scheduler();
            director->setScheduler(other);
            other->release();
        }
        EXPECT_EQ(joins, 1) << how;
        EXPECT_FALSE(worker.joinable()) << how;
        EXPECT_EQ(ran, 0) << how;
        EXPECT_EQ(CountedRef::live, 0) << how << ": the dropped functions released what they held";
        Director::destroyInstance();
        EXPECT_EQ(joins, 1) << "a stopped worker is stopped once";
    }

    // A worker whose last function ran unregisters in it: ending stops nothing more.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    int cancels = 0;
    const unsigned int id = scheduler->registerWorker([&] { ++cancels; }, [] {});
    scheduler->performFunctionInCocosThread([&] { scheduler->unregisterWorker(id); });
    Director::getInstance()->setScheduler(scheduler);  // its own scheduler again: no change
    Director::getInstance()->mainLoop();
    Director::destroyInstance();
    EXPECT_EQ(cancels, 0);
}

}  // namespace

namespace {

// An action runs once at a time on a target: a second run is refused while it runs, and it may
// run again once removed or finished; one action may run on two targets.
TEST(ActionManagerRuns, AnActionRunsAgainOnceItLeftItsTarget) {
    auto* manager = new ActionManager();
    auto* a = new Node();
    auto* b = new Node();
    auto* action = new DelayTime();
    action->initWithDuration(0.5f);
    auto* keeper = new DelayTime();  // keeps each target in the manager throughout
    keeper->initWithDuration(100.0f);
    manager->addAction(keeper, a, false);
    manager->addAction(keeper, b, false);
    manager->addAction(action, a, false);
    manager->addAction(action, a, false);  // refused
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(a), 2);
    manager->addAction(action, b, false);
    EXPECT_TRUE(manager->isRunningAction(action, b));
    manager->removeAction(action);  // from b, the target it started with last
    EXPECT_FALSE(manager->isRunningAction(action, b));
    EXPECT_TRUE(manager->isRunningAction(action, a));
    manager->addAction(action, b, false);
    EXPECT_TRUE(manager->isRunningAction(action, b));
    manager->removeAction(action);
    manager->addAction(action, a, false);                 // still running there: refused
    manager->removeAllActionsByTag(action->getTag(), a);  // not a's own any more: it stays
    EXPECT_TRUE(manager->isRunningAction(action, a));
    manager->removeActionByTag(action->getTag(), a);  // nor the keeper, which is b's
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(a), 2);
    for (int round = 0; round < 2; ++round) {
        manager->addAction(action, a, false);
        EXPECT_TRUE(manager->isRunningAction(action, a)) << "round " << round;
        manager->update(1.0f);
        manager->update(1.0f);  // it finishes and leaves
        EXPECT_FALSE(manager->isRunningAction(action, a)) << "round " << round;
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(a), 1) << "round " << round;
    }
    manager->removeAllActions();
    keeper->release();
    action->release();
    b->release();
    a->release();
    manager->release();
}

// A node the manager lets go may clean up other targets as it ends (a widget's protected
// children), whose elements come after its own: removing every action, and the end of a frame
// whose step finished a node's last action, go on over a whole list.
TEST(ActionManagerRuns, ANodeLetGoCleaningUpLaterTargetsLeavesTheListWhole) {
    for (const bool byFrame : {false, true}) {
        auto* manager = new ActionManager();
        auto longAction = [] { return DelayTime::create(100.0f); };
        ProtectedNode* parent = ProtectedNode::create();
        Node* child = Node::create();
        Node* other = Node::create();
        other->retain();
        parent->addProtectedChild(child);
        for (Node* node : {static_cast<Node*>(parent), child, other})
            node->setActionManager(manager);
        parent->runAction(byFrame ? static_cast<Action*>(DelayTime::create(0.5f)) : longAction());
        child->runAction(longAction());
        other->runAction(longAction());
        PoolManager::getInstance()->getCurrentPool()->clear();  // the manager alone holds parent
        if (byFrame) {
            manager->update(1.0f);  // parent's action ends: parent goes, and cleans up its child
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 1);
        } else {
            manager->removeAllActions();
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0);
        }
        other->runAction(longAction());
        manager->update(1.0f);
        EXPECT_TRUE(other->getNumberOfRunningActions() >= 1) << (byFrame ? "frame" : "remove all");
        manager->removeAllActions();
        other->release();
        manager->release();
    }
}

}  // namespace
