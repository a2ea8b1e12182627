// Actions stepping with time in the stand-in engine: composition (spawn, speed, targeted),
// follow, frame animation, progress, splines there and back, and scene transitions that finish
// after their duration and hand the incoming scene on. Script-facing transition forms run with a
// native scene handed to Lua, since scripts make scenes through bindings of their own.

#include <cmath>
#include <algorithm>
#include <functional>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "../binding_fixture.h"
#include "2d/Action.h"
#include "2d/ActionCatmullRom.h"
#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ActionManager.h"
#include "2d/ActionMotion.h"
#include "2d/ActionProgressTimer.h"
#include "2d/ActionTint.h"
#include "2d/Animation.h"
#include "2d/Node.h"
#include "2d/ProgressTimer.h"
#include "2d/Transition.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "host/conversions/LuaBasicConversions.h"

namespace {

using namespace cocos2d;

class Steps : public ::testing::Test {
protected:
    void TearDown() override {
        manager->removeAllActions();
        manager->release();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The first step starts the clock; each later one adds dt.
    void run(Action* action, Node* target, int steps, float dt = 0.1f) {
        manager->addAction(action, target, false);
        advance(steps, dt);
    }
    void advance(int steps, float dt = 0.1f) {
        for (int i = 0; i < steps; ++i) manager->update(dt);
    }
    ActionManager* manager = new ActionManager();
    Node* node = Node::create();
};

TEST_F(Steps, SpawnRunsBothAndPadsTheShorter) {
    auto* spawn =
        Spawn::createWithTwoActions(MoveBy::create(1, Vec2(100, 0)), RotateBy::create(0.5f, 90));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    run(spawn, node, 6);  // t = 0.5
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    advance(5);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

TEST_F(Steps, SpeedScalesStepsAndTargetedActionMovesItsOwnTarget) {
    run(Speed::create(MoveBy::create(1, Vec2(100, 0)), 2), node, 4);  // inner elapsed 0.6
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    // A negative speed winds the inner clock back past its start: the action stays at its start.
    Node* held = Node::create();
    run(Speed::create(MoveBy::create(1, Vec2(100, 0)), -2), held, 4);
    EXPECT_FLOAT_EQ(held->getPositionX(), 0);

    Node* other = Node::create();
    run(TargetedAction::create(other, MoveBy::create(0.2f, Vec2(0, 10))), node, 3);
    EXPECT_NEAR(other->getPositionY(), 10, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
}

// A targeted action given another forced target while it runs keeps a hold on the node its
// inner action goes on moving, until it stops: that node may have no other owner.
TEST_F(Steps, TargetedActionHoldsTheNodeItsActionRunsOnUntilItStops) {
    Node* first = Node::create();
    first->retain();  // the test's own hold, to read the counts by
    const unsigned int own = first->getReferenceCount();
    auto* targeted = TargetedAction::create(first, MoveBy::create(0.4f, Vec2(10, 0)));
    run(targeted, node, 2);  // t = 0.25
    targeted->setForcedTarget(Node::create());
    EXPECT_GT(first->getReferenceCount(), own) << "held while its action runs";
    advance(4);
    EXPECT_NEAR(first->getPositionX(), 10, 1e-3) << "moved to the end by the inner action";
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(first->getReferenceCount(), own) << "let go once the action stopped";
    first->release();
}

TEST_F(Steps, FollowKeepsTheFollowedNodeCentredInsideItsBoundary) {
    Node* hero = Node::create();
    hero->onEnter();  // a followed node that stops running ends the follow
    hero->setPosition(100, 100);
    auto* follow = Follow::create(hero);
    run(follow, node, 1);
    const Size win = Director::getInstance()->getWinSize();
    EXPECT_FLOAT_EQ(node->getPositionX(), win.width / 2 - 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), win.height / 2 - 100);

    Node* layer = Node::create();
    run(Follow::create(hero, Rect(0, 0, win.width * 2, win.height * 2)), layer, 1);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0);  // clamped: the world's left edge stays on screen
    hero->onExit();
    advance(1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

TEST_F(Steps, AnimateShowsEachFrameForItsDelayUnitsAndLoops) {
    Vector<AnimationFrame*> frames;
    for (float units : {1.0f, 2.0f, 1.0f})
        frames.pushBack(AnimationFrame::createWith(nullptr, units, ValueMap()));
    auto* animate = Animate::create(Animation::create(frames, 0.1f, 2));  // 0.4 s a loop
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    struct Seen {
        int steps;
        int frame;
    };
    manager->addAction(animate, node, false);
    // Frames start at 0, 0.1 and 0.3 s of each 0.4 s loop; steps of 0.05 s look between them.
    for (const Seen& s :
         {Seen{2, 0}, Seen{2, 1}, Seen{2, 1}, Seen{2, 2}, Seen{2, 0}, Seen{2, 1}, Seen{4, 2}}) {
        advance(s.steps, 0.05f);
        EXPECT_EQ(animate->getCurrentFrameIndex(), s.frame);
    }
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// The animation's frames may be replaced after the animate was made, before it runs or by a
// frame-displayed listener while it runs: it shows only the frames there are.
TEST_F(Steps, AnimateShowsOnlyTheFramesItsAnimationStillHas) {
    Vector<AnimationFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.pushBack(AnimationFrame::createWith(nullptr, 1, ValueMap{{"i", Value(i)}}));
    Animation* animation = Animation::create(frames, 0.1f, 1);
    auto* animate = Animate::create(animation);
    animation->setFrames(Vector<AnimationFrame*>{frames.at(0)});
    run(animate, node, 4);
    EXPECT_EQ(animate->getCurrentFrameIndex(), 0);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);

    animation->setFrames(frames);
    std::vector<int> shown;
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        AnimationFrameDisplayedNotification, [&](EventCustom* e) {
            const auto* info = static_cast<AnimationFrame::DisplayedEventInfo*>(e->getUserData());
            shown.push_back(info->userInfo->at("i").asInt());
            if (shown.back() == 1) animation->setFrames(Vector<AnimationFrame*>{frames.at(0)});
        });
    run(Animate::create(animation), node, 1);
    advance(1, 1.0f);  // the second and third frames are due in one step
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
}

// A frame with user information tells the listeners of the frame-displayed event when it shows,
// with its target and information; frames without any send nothing. The index reads 0 before
// the first frame shows.
TEST_F(Steps, AnimateSendsTheUserInfoOfEachFrameItShows) {
    Vector<AnimationFrame*> frames;
    frames.pushBack(AnimationFrame::createWith(nullptr, 1, ValueMap{{"hit", Value(1)}}));
    frames.pushBack(AnimationFrame::createWith(nullptr, 1, ValueMap()));
    frames.pushBack(AnimationFrame::createWith(nullptr, 1, ValueMap{{"hit", Value(3)}}));
    auto* animate = Animate::create(Animation::create(frames, 0.1f, 2));
    EXPECT_EQ(animate->getCurrentFrameIndex(), 0);
    std::vector<int> hits;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener(AnimationFrameDisplayedNotification, [&](EventCustom* e) {
        const auto* info = static_cast<AnimationFrame::DisplayedEventInfo*>(e->getUserData());
        EXPECT_EQ(info->target, node);
        hits.push_back(info->userInfo->at("hit").asInt());
    });
    // Frames start at 0, 0.1 and 0.2 s of each 0.3 s loop.
    run(animate, node, 6, 0.05f);  // 0.25 s
    EXPECT_EQ(hits, (std::vector<int>{1, 3}));
    advance(6, 0.05f);
    EXPECT_EQ(hits, (std::vector<int>{1, 3, 1, 3}));
    advance(2, 0.05f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);

    // A listener may remove the animation and its target: the frames due in the same step are
    // still sent.
    hits.clear();
    Node* parent = Node::create();
    parent->addChild(node);
    events->addCustomEventListener(AnimationFrameDisplayedNotification,
                                   [&](EventCustom*) { node->removeFromParentAndCleanup(true); });
    Vector<AnimationFrame*> late{frames.at(1), frames.at(2), frames.at(0)};  // -, 3, 1
    run(Animate::create(Animation::create(late, 0.1f, 1)), node, 1);
    EXPECT_TRUE(hits.empty());
    advance(1, 1.0f);  // both frames with information are due at once
    EXPECT_EQ(hits, (std::vector<int>{3, 1}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

// Eases that overshoot (back, elastic) or give no number (an elastic of period 0) hand the
// actions they wrap progress beyond 0..1: a spline holds it to its ends, an animation to its
// frames.
TEST_F(Steps, ProgressBeyondZeroToOneIsHeldToThePathAndTheFrames) {
    PointArray* points = PointArray::create(3);
    for (const Vec2& p : {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)}) points->addControlPoint(p);
    auto* spline = CatmullRomTo::create(1, points);
    Vector<AnimationFrame*> frames;
    for (int i = 0; i < 2; ++i) frames.pushBack(AnimationFrame::createWith(nullptr, 1, ValueMap()));
    auto* animate = Animate::create(Animation::create(frames, 0.1f, 4));
    spline->startWithTarget(node);
    animate->startWithTarget(node);
    spline->update(-3);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    spline->update(2);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    for (const float t : {-3.0f, 2.0f, -1e30f, 1e30f, std::nanf("")}) {
        SCOPED_TRACE(t);
        spline->update(t);
        animate->update(t);
        EXPECT_GE(animate->getCurrentFrameIndex(), 0);
        EXPECT_LT(animate->getCurrentFrameIndex(), 2);
    }
}

TEST_F(Steps, ProgressActionsDriveTimersOnlyAndClamp) {
    auto* timer = ProgressTimer::create(nullptr);
    timer->setPercentage(20);
    run(ProgressTo::create(1, 120), timer, 6);  // 20 + 100 * 0.5
    EXPECT_NEAR(timer->getPercentage(), 70, 1e-3);
    advance(5);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);

    // A plain node is no timer: nothing is changed and nothing breaks.
    run(ProgressFromTo::create(1, 0, 100), node, 11);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

// Seeded progress actions and their reverses, stepped over frames of seeded lengths, against the
// percentage they give: from the start (the timer's own for ProgressTo) to the end by the
// elapsed share of the duration, held to 0..100 by the timer.
TEST_F(Steps, SeededProgressActionsFollowTheirModelOverFrames) {
    std::mt19937 random(1712);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int trial = 0; trial < 60; ++trial) {
        const int kind = trial % 3;  // to, from-to, the reverse of a from-to
        const float start = uniform(-10, 110), from = uniform(-20, 120), to = uniform(-20, 120);
        const float duration = uniform(0.1f, 2), dt = uniform(0.01f, 0.3f);
        auto* timer = ProgressTimer::create(nullptr);
        timer->setPercentage(start);
        const float held = std::clamp(start, 0.0f, 100.0f);
        ActionInterval* action =
            kind == 0   ? static_cast<ActionInterval*>(ProgressTo::create(duration, to))
            : kind == 1 ? ProgressFromTo::create(duration, from, to)
                        : ProgressFromTo::create(duration, to, from)->reverse();
        ASSERT_NE(action, nullptr);
        const float first = kind == 0 ? held : from;
        manager->addAction(action, timer, false);
        for (int frame = 0; frame * dt < duration + 3 * dt; ++frame) {
            manager->update(dt);
            const float share = std::min(1.0f, frame * dt / duration);
            const float want = std::clamp(first + (to - first) * share, 0.0f, 100.0f);
            ASSERT_NEAR(timer->getPercentage(), want, 0.05f)
                << "trial " << trial << " kind " << kind << " frame " << frame << " from " << first
                << " to " << to << " over " << duration << " by " << dt;
        }
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(timer), 0) << "trial " << trial;
    }
}

// Seeded tints over frames against their model: TintTo from the node's colour at its start,
// TintBy (and its reverse) by 16-bit deltas; each channel the whole part of its value, taken to
// a byte by its low 8 bits as the engine's casts do.
TEST_F(Steps, SeededTintsFollowTheirModelOverFrames) {
    std::mt19937 random(2612);
    auto whole = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto byte = [](float v) { return static_cast<int>(static_cast<uint8_t>(static_cast<int>(v))); };
    for (int trial = 0; trial < 60; ++trial) {
        const int kind = trial % 3;  // to, by, the reverse of a by
        const int start[] = {whole(0, 255), whole(0, 255), whole(0, 255)};
        const int goal[] = {whole(0, 255), whole(0, 255), whole(0, 255)};
        const int delta[] = {whole(-600, 600), whole(-600, 600), whole(-600, 600)};
        const float duration = std::uniform_real_distribution<float>(0.1f, 2)(random);
        node->setColor(Color3B(start[0], start[1], start[2]));
        ActionInterval* action =
            kind == 0
                ? static_cast<ActionInterval*>(TintTo::create(duration, goal[0], goal[1], goal[2]))
            : kind == 1 ? TintBy::create(duration, delta[0], delta[1], delta[2])
                        : TintBy::create(duration, -delta[0], -delta[1], -delta[2])->reverse();
        ASSERT_NE(action, nullptr);
        manager->addAction(action, node, false);
        for (int frame = 0; frame * 0.1f < duration + 0.3f; ++frame) {
            manager->update(0.1f);
            const float share = std::min(1.0f, frame * 0.1f / duration);
            const Color3B got = node->getColor();
            const int shown[] = {got.r, got.g, got.b};
            for (int c = 0; c < 3; ++c) {
                const float value = kind == 0 ? start[c] + (goal[c] - start[c]) * share
                                              : start[c] + delta[c] * share;
                // Values within a hair of a whole number may round either way.
                if (std::fabs(value - std::round(value)) < 1e-3f) continue;
                EXPECT_EQ(shown[c], byte(value)) << "trial " << trial << " kind " << kind
                                                 << " frame " << frame << " channel " << c;
            }
        }
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0) << "trial " << trial;
    }
}

TEST_F(Steps, BlinkRestoresVisibilityAndInstantsApplyAtOnce) {
    run(Blink::create(1, 2), node, 2);  // t = 0.1 of slices of 0.5: hidden
    EXPECT_FALSE(node->isVisible());
    advance(10);
    EXPECT_TRUE(node->isVisible());

    Node* parent = Node::create();
    parent->addChild(node);
    run(Sequence::createWithTwoActions(Place::create(Vec2(5, 6)), RemoveSelf::create(false)), node,
        2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_EQ(node->getParent(), nullptr);

    // Taken out without cleanup, a node keeps its other actions; with cleanup they stop.
    for (const bool cleanup : {false, true}) {
        Node* child = Node::create();
        parent->addChild(child);
        child->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
        run(RemoveSelf::create(cleanup), child, 1);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0 : 1) << "cleanup " << cleanup;
    }
}

// Ending or stopping a decorator stops the blink inside it, which shows the node again as the
// blink found it; a blink its sequence jumps over ends so too.
TEST_F(Steps, DecoratorsEndedOrStoppedStopTheBlinkInside) {
    const std::pair<const char*, std::function<Action*()>> rows[] = {
        {"sequence, blink second",
         [] {
             return Sequence::createWithTwoActions(DelayTime::create(0.05f), Blink::create(1, 2));
         }},
        {"sequence, blink first",
         [] { return Sequence::createWithTwoActions(Blink::create(1, 2), DelayTime::create(1)); }},
        {"spawn, blink first",
         [] { return Spawn::createWithTwoActions(Blink::create(1, 2), DelayTime::create(1)); }},
        {"spawn, blink second",
         [] { return Spawn::createWithTwoActions(DelayTime::create(1), Blink::create(1, 2)); }},
        {"repeat", [] { return Repeat::create(Blink::create(1, 2), 2); }},
        {"speed", [] { return Speed::create(Blink::create(1, 2), 1); }},
        {"ease", [] { return EaseSineIn::create(Blink::create(1, 2)); }},
    };
    for (const auto& [name, make] : rows) {
        // Stopped 0.1 s in, while the blink hides the node.
        node->setVisible(true);
        Action* action = make();
        action->startWithTarget(node);
        action->step(0);
        action->step(0.1f);
        EXPECT_FALSE(node->isVisible()) << name << ": hidden by the blink";
        action->stop();
        EXPECT_TRUE(node->isVisible()) << name << ": stopped";

        // Run to its end: the blink's last step hides the node, its end shows it again.
        run(make(), node, 1);
        advance(1, 2.5f);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0) << name;
        EXPECT_TRUE(node->isVisible()) << name << ": ended";
    }

    // Jumped over: the inner sequence starts past its blink.
    run(Sequence::createWithTwoActions(
            DelayTime::create(0.1f),
            Sequence::createWithTwoActions(Blink::create(1, 2), DelayTime::create(1))),
        node, 1);
    advance(1, 1.7f);
    EXPECT_TRUE(node->isVisible()) << "a blink jumped over";
}

// An action of no duration after a long one still runs to its end: past a few seconds the long
// one's share of the sequence rounds to all of it.
TEST_F(Steps, SequenceEndsAnActionOfNoDurationAfterALongOne) {
    for (const float first : {0.5f, 2.0f, 100.0f}) {
        node->setPosition(0, 0);
        run(Sequence::createWithTwoActions(MoveBy::create(first, Vec2(10, 0)),
                                           MoveBy::create(0, Vec2(0, 5))),
            node, 1);
        advance(1, first + 1);
        EXPECT_FLOAT_EQ(node->getPositionX(), 10) << "after " << first << " s";
        EXPECT_FLOAT_EQ(node->getPositionY(), 5) << "after " << first << " s";
    }
}

TEST_F(Steps, SplineByAndItsReverseComeBackToTheStart) {
    auto* points = PointArray::create(3);
    for (const Vec2& p : {Vec2(0, 0), Vec2(50, 20), Vec2(100, 0)}) points->addControlPoint(p);
    node->setPosition(10, 10);
    auto* there = CatmullRomBy::create(1, points);
    ASSERT_NE(there, nullptr);
    run(Sequence::createWithTwoActions(there, there->reverse()), node, 22);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
    EXPECT_EQ(CardinalSplineTo::create(1, nullptr, 0), nullptr);
    EXPECT_EQ(CardinalSplineTo::create(1, PointArray::create(0), 0), nullptr);
}

// A spline step after which something else moved the target carries the path along by every
// such move so far; a step after none puts the target back on the path. Both kinds of spline,
// each beside a twin on a node nothing else moves.
TEST_F(Steps, SplineCarriesThePathAlongOnlyAfterOtherMoves) {
    auto* points = PointArray::create(3);
    for (const Vec2& p : {Vec2(0, 0), Vec2(50, 20), Vec2(100, 0)}) points->addControlPoint(p);
    const std::pair<const char*, CardinalSplineTo*> splines[] = {
        {"catmull-rom to", CatmullRomTo::create(1, points)},
        {"cardinal by", CardinalSplineBy::create(1, points, 0.2f)}};
    for (const auto& [name, spline] : splines) {
        SCOPED_TRACE(name);
        Node* moved = Node::create();
        Node* still = Node::create();
        manager->addAction(spline->clone(), still, false);
        run(spline, moved, 2);  // t = 0.1
        const auto expectOffset = [&](float x, float y) {
            EXPECT_NEAR(moved->getPositionX() - still->getPositionX(), x, 1e-3);
            EXPECT_NEAR(moved->getPositionY() - still->getPositionY(), y, 1e-3);
        };
        expectOffset(0, 0);
        moved->setPosition(moved->getPosition() + Vec2(7, 0));
        advance(1);
        expectOffset(7, 0);
        advance(1);
        expectOffset(0, 0);
        moved->setPosition(moved->getPosition() + Vec2(0, 3));
        advance(1);
        expectOffset(7, 3);
        manager->removeAllActions();
    }
}

// An inner action whose step gives its holder another inner action (as a call-function's script
// may) finishes that step before it goes: it must not be freed under itself.
class ReplacedWhileStepping : public ActionInterval {
public:
    static inline bool destroyed = false;
    static inline bool destroyedInItsStep = false;
    std::function<void()> replace;
    ReplacedWhileStepping() { initWithDuration(1); }
    ~ReplacedWhileStepping() override { destroyed = true; }
    void update(float) override {
        if (!replace) return;
        const auto run = std::exchange(replace, nullptr);
        run();
        destroyedInItsStep = destroyed;
    }
};

TEST_F(Steps, InnerActionReplacedFromItsOwnStepFinishesTheStep) {
    const std::function<Action*(ReplacedWhileStepping*)> holders[] = {
        [](ReplacedWhileStepping* inner) -> Action* {
            auto* speed = Speed::create(inner, 1);
            inner->replace = [speed] { speed->setInnerAction(DelayTime::create(1)); };
            return speed;
        },
        [](ReplacedWhileStepping* inner) -> Action* {
            auto* repeat = RepeatForever::create(inner);
            inner->replace = [repeat] { repeat->setInnerAction(DelayTime::create(1)); };
            return repeat;
        },
        [](ReplacedWhileStepping* inner) -> Action* {
            auto* repeat = Repeat::create(inner, 3);
            inner->replace = [repeat] { repeat->setInnerAction(DelayTime::create(1)); };
            return repeat;
        },
    };
    for (size_t i = 0; i < std::size(holders); ++i) {
        SCOPED_TRACE(i);
        ReplacedWhileStepping::destroyed = ReplacedWhileStepping::destroyedInItsStep = false;
        auto* inner = new ReplacedWhileStepping();
        Action* holder = holders[i](inner);
        inner->release();  // the holder's reference alone
        run(holder, node, 2);
        EXPECT_TRUE(ReplacedWhileStepping::destroyed);
        EXPECT_FALSE(ReplacedWhileStepping::destroyedInItsStep);
        manager->removeAllActions();
    }
}

TEST(Transitions, FinishAfterTheirDurationAndShowTheIncomingScene) {
    auto* in = Scene::create();
    auto* transition = TransitionFade::create(0.5f, in, Color3B::RED);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr), nullptr);
    transition->retain();
    in->setVisible(false);
    transition->onEnter();  // as the director does when the transition becomes its scene
    EXPECT_TRUE(in->isRunning());
    Director* director = Director::getInstance();
    for (int i = 0; i < 20; ++i) director->mainLoop();  // 0.33 s
    EXPECT_FALSE(transition->isFinished());
    for (int i = 0; i < 20; ++i) director->mainLoop();
    EXPECT_TRUE(transition->isFinished());
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(transition->getOutScene()->isVisible());
    transition->onExit();
    transition->release();
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Transitions, MovesBringTheIncomingSceneInFromTheirEdge) {
    Director* director = Director::getInstance();
    const float w = director->getWinSize().width;
    struct Case {
        TransitionScene* transition;
        float startX;
    };
    auto* fromRight = Scene::create();
    auto* fromLeft = Scene::create();
    const Case cases[] = {
        {TransitionMoveInR::create(1, fromRight), w},
        {TransitionSlideInL::create(1, fromLeft), -(w - 0.5f)},
    };
    for (const Case& c : cases) c.transition->retain();
    for (const Case& c : cases) c.transition->onEnter();
    for (int i = 0; i < 16; ++i)
        director->mainLoop();  // 0.25 s: eased out at rate 2, 0.5 of the way
    for (const Case& c : cases) {
        const float x = c.transition->getInScene()->getPositionX();
        EXPECT_NEAR(x, c.startX * 0.5f, 0.02f * w);
    }
    for (int i = 0; i < 50; ++i) director->mainLoop();
    for (const Case& c : cases) {
        EXPECT_TRUE(c.transition->isFinished());
        EXPECT_NEAR(c.transition->getInScene()->getPositionX(), 0, 1e-3);
        c.transition->onExit();
        c.transition->release();
    }
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

class TransitionRows : public bindings_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        scene = Scene::create();
        object_to_luaval<Scene>(L, "cc.Scene", scene);
        lua_setglobal(L, "scene");
    }
    Scene* scene = nullptr;
};

TEST_F(TransitionRows, CreateFormsAndTheEaseInterface) {
    struct Case {
        const char* rule;
        const char* code;
        const char* value;
    };
    const Case cases[] = {
        {"plain create under its own type",
         "return tolua.type(cc.TransitionMoveInR:create(1, scene))", "cc.TransitionMoveInR"},
        {"fade with a colour",
         "return tolua.type(cc.TransitionFade:create(1, scene, {r = 1, g = 2, b = 3}))",
         "cc.TransitionFade"},
        {"flip with an orientation", "return tolua.type(cc.TransitionFlipX:create(1, scene, 1))",
         "cc.TransitionFlipX"},
        {"page turn",
         "return cc.TransitionPageTurn:create(1, scene, true):initWithDuration(2, scene, false)",
         "true"},
        {"ease through an inherited key",
         "return tolua.type(cc.TransitionMoveInR:create(1, "
         "scene):easeActionWithAction(cc.DelayTime:create(1)))",
         "cc.EaseOut"},
        {"the interface's own key reaches a transition through its dynamic type",
         "return "
         "tolua.type(cc.TransitionEaseScene.easeActionWithAction(cc.TransitionSlideInT:create(1, "
         "scene), cc.DelayTime:create(1)))",
         "cc.EaseOut"},
        {"split ease",
         "return tolua.type(cc.TransitionSplitRows:create(1, "
         "scene):easeActionWithAction(cc.DelayTime:create(1)))",
         "cc.EaseInOut"},
        {"the subclass's own action",
         "return tolua.type(cc.TransitionSlideInB:create(1, scene):action())", "cc.MoveBy"},
        {"tile fade action",
         "return cc.TransitionFadeBL:create(2, scene):actionWithSize({width = 3, height = "
         "3}):getDuration()",
         "2"},
        {"finish shows the incoming scene",
         "local t = cc.TransitionScene:create(1, scene); scene:setVisible(false); t:finish();"
         " return scene:isVisible()",
         "true"},
        {"a page turn answers its base's functions",
         "local t = cc.TransitionPageTurn:create(1, scene, false);"
         " return tostring(t.finish ~= nil and t.hideOutShowIn ~= nil)",
         "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(eval(c.code), c.value);
    }
    EXPECT_EQ(
        run("cc.TransitionMoveInR:create(1, scene):easeActionWithAction(cc.Node:create())"),
        "invalid arguments in function 'lua_cocos2dx_TransitionMoveInL_easeActionWithAction'");
    EXPECT_EQ(
        run("cc.TransitionEaseScene.easeActionWithAction(cc.TransitionCrossFade:create(1, scene), "
            "cc.DelayTime:create(1))"),
        "invalid arguments in function 'lua_cocos2dx_TransitionEaseScene_easeActionWithAction'");
}

}  // namespace
