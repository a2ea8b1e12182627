// The action manager stepping actions with time: sequences, repeats, call-func actions, removal
// while stepping, pause and resume, and the manager keeping its targets alive.

#include <vector>

#include <gtest/gtest.h>

#include "2d/ActionEase.h"
#include "2d/ActionGrid.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ActionManager.h"
#include "2d/Node.h"
#include "2d/NodeGrid.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"

namespace {

using namespace cocos2d;

class ActionSteps : public ::testing::Test {
protected:
    void TearDown() override {
        manager->removeAllActions();
        manager->release();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) manager->update(dt);
    }
    ActionManager* manager = new ActionManager();
    Node* node = Node::create();
};

TEST_F(ActionSteps, SequenceRunsItsPartsInTurnAndCallsBack) {
    std::vector<float> seen;
    auto* seq = Sequence::create(Vector<FiniteTimeAction*>{
        MoveBy::create(0.5f, Vec2(10, 0)),
        CallFunc::create([&] { seen.push_back(node->getPositionX()); }),
        MoveBy::create(0.5f, Vec2(0, 10)),
    });
    manager->addAction(seq, node, false);
    run(1);  // first tick
    run(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    run(6);
    EXPECT_EQ(seen, (std::vector<float>{10}));
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

// A list of one action is paired with an empty instant: it lasts exactly as long, runs the action
// to its end, and copies and reverses like it.
TEST_F(ActionSteps, OneActionListsLastAsLongAsTheirAction) {
    auto* seq = Sequence::create(Vector<FiniteTimeAction*>{MoveBy::create(0.5f, Vec2(10, 0))});
    auto* spawn = Spawn::create(Vector<FiniteTimeAction*>{RotateBy::create(0.5f, 90)});
    for (FiniteTimeAction* a :
         std::vector<FiniteTimeAction*>{seq, spawn->reverse(), seq->clone(), seq->reverse()})
        EXPECT_EQ(a->getDuration(), 0.5f);
    manager->addAction(seq, node, false);
    manager->addAction(spawn, node, false);
    run(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

TEST_F(ActionSteps, RepeatEndsOnItsLastValue) {
    manager->addAction(Repeat::create(RotateBy::create(0.2f, 90), 3), node, false);
    run(1);
    run(6);
    EXPECT_FLOAT_EQ(node->getRotation(), 270);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

TEST_F(ActionSteps, RotationsTurnTheShortWayAndIn3D) {
    node->setRotation(350);
    manager->addAction(RotateTo::create(0.2f, 10), node, false);
    run(4);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 370);  // 20 degrees on, not 340 back

    Node* other = Node::create();
    manager->addAction(RotateBy::create(0.2f, Vec3(10, 20, 30)), other, false);
    run(4);
    const Vec3 r = other->getRotation3D();
    EXPECT_FLOAT_EQ(r.x + r.y + r.z, 60);
}

TEST_F(ActionSteps, PauseHoldsAndResumeGoesOn) {
    Node* held = Node::create();  // paused before all are: resuming them leaves it paused
    manager->addAction(FadeTo::create(1.0f, 0), held, true);
    manager->addAction(FadeTo::create(1.0f, 0), node, true);
    run(5);
    EXPECT_EQ(node->getOpacity(), 255);
    manager->resumeTarget(node);
    run(6);
    EXPECT_EQ(node->getOpacity(), 127);
    Vector<Node*> paused = manager->pauseAllRunningActions();
    ASSERT_EQ(paused.size(), 1u);
    run(5);
    EXPECT_EQ(node->getOpacity(), 127);
    manager->resumeTargets(paused);
    run(5);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(held->getOpacity(), 255);
}

// Removal by tag: one removal takes the first action of that tag, the other every one.
TEST_F(ActionSteps, RemovalByTagTakesTheFirstOrEveryActionOfTheTag) {
    for (bool every : {false, true}) {
        for (int k = 0; k < 3; ++k) {
            auto* move = MoveBy::create(10, Vec2(1, 0));
            move->setTag(k == 1 ? 4 : 3);
            manager->addAction(move, node, false);
        }
        if (every)
            manager->removeAllActionsByTag(3, node);
        else
            manager->removeActionByTag(3, node);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), every ? 1 : 2) << every;
        ASSERT_NE(manager->getActionByTag(4, node), nullptr) << every;
        manager->removeAllActionsFromTarget(node);
    }
}

// An action's call may remove every action of its own target or of another target the update
// has yet to step or has stepped: the update goes on, stepping every other target once.
TEST_F(ActionSteps, ActionsMayRemoveEveryActionOfATargetWhileStepping) {
    const struct {
        const char* what;
        int removed;  // 0 before, 1 its own target, 2 after
    } cases[] = {{"a target stepped before", 0}, {"its own target", 1}, {"a target after it", 2}};
    for (const auto& c : cases) {
        Node* nodes[3] = {Node::create(), Node::create(), Node::create()};
        manager->addAction(MoveBy::create(1, Vec2(10, 0)), nodes[0], false);
        manager->addAction(
            Sequence::createWithTwoActions(
                CallFunc::create([&] { manager->removeAllActionsFromTarget(nodes[c.removed]); }),
                MoveBy::create(1, Vec2(10, 0))),
            nodes[1], false);
        manager->addAction(MoveBy::create(1, Vec2(10, 0)), nodes[2], false);
        run(1);  // first tick
        run(1);
        for (int k = 0; k < 3; ++k) {
            if (k == c.removed) continue;
            EXPECT_FLOAT_EQ(nodes[k]->getPositionX(), 1) << c.what << ": node " << k;
        }
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(nodes[c.removed]), 0) << c.what;
        manager->removeAllActions();
    }
}

TEST_F(ActionSteps, ActionsMayRemoveActionsWhileStepping) {
    auto* long_move = MoveBy::create(10, Vec2(100, 0));
    long_move->setTag(7);
    manager->addAction(long_move, node, false);
    manager->addAction(CallFunc::create([&] { manager->removeAllActionsFromTarget(node); }), node,
                       false);
    manager->addAction(ScaleTo::create(1, 2), node, false);
    run(3);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(manager->getActionByTag(7, node), nullptr);
}

TEST_F(ActionSteps, ManagerKeepsItsTargetAlive) {
    Node* target = Node::create();
    target->retain();
    manager->addAction(DelayTime::create(0.3f), target, false);
    EXPECT_EQ(target->getReferenceCount(), 3u);  // the pool, this test, the manager
    run(5);
    EXPECT_EQ(target->getReferenceCount(), 2u);  // finished: the manager let go
    target->release();
}

// An action kept after its run points at its node only while the node lives: once it goes, the
// action's targets read null, for inner actions and actions started by hand too.
TEST_F(ActionSteps, ActionsKeptAfterTheirNodeGoesLetItGo) {
    Node* gone = Node::create();
    auto* inner = MoveBy::create(1, Vec2(10, 0));
    auto* seq = Sequence::createWithTwoActions(inner, DelayTime::create(1));
    auto* byHand = RotateBy::create(1, 90);
    const std::vector<Action*> kept{inner, seq, byHand};
    for (Action* a : kept) a->retain();
    manager->addAction(seq, gone, false);
    run(2);
    byHand->startWithTarget(gone);
    manager->removeAllActionsFromTarget(gone);  // removal does not stop: the targets stay
    EXPECT_EQ(seq->getTarget(), gone);
    EXPECT_EQ(inner->getOriginalTarget(), gone);
    // A grid effect started by hand on a node grid that then goes, and stepped after.
    NodeGrid* gridGone = NodeGrid::create();
    auto* waves = Waves3D::create(1, Size(4, 4), 2, 5);
    waves->retain();
    waves->startWithTarget(gridGone);
    PoolManager::getInstance()->getCurrentPool()->clear();  // the nodes go
    for (Action* a : kept) {
        EXPECT_EQ(a->getTarget(), nullptr);
        EXPECT_EQ(a->getOriginalTarget(), nullptr);
        a->release();
    }
    waves->update(0.5f);  // nothing left to change
    EXPECT_EQ(waves->getOriginalTarget(), nullptr);
    waves->release();
}

// A repeat never takes an inner action that holds the repeat itself, directly or deeper down:
// it would run inside itself for ever. It keeps the inner action it had.
TEST_F(ActionSteps, RepeatsRefuseInnerActionsThatHoldThem) {
    auto* delay = DelayTime::create(0.1f);
    auto* forever = RepeatForever::create(delay);
    auto* twice = Repeat::create(delay, 2);
    const std::vector<FiniteTimeAction*> holding{
        forever,
        Sequence::createWithTwoActions(DelayTime::create(1), forever),
        Spawn::createWithTwoActions(EaseIn::create(forever, 2), DelayTime::create(1)),
        TargetedAction::create(node, Repeat::create(forever, 3)),
    };
    for (FiniteTimeAction* a : holding) {
        forever->setInnerAction(static_cast<ActionInterval*>(a));
        twice->setInnerAction(Sequence::createWithTwoActions(twice, a));
    }
    EXPECT_EQ(forever->getInnerAction(), delay);
    EXPECT_EQ(twice->getInnerAction(), delay);
    manager->addAction(forever, node, false);
    manager->addAction(twice, node, false);
    run(4);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
}

// Removing all of a node's actions of a tag takes what removing one of them at a time would:
// the actions whose original target is the node, not one a script aimed at another node.
TEST_F(ActionSteps, RemovingAllActionsOfATagTakesOnlyTheTargetsOwn) {
    Node* other = Node::create();
    std::vector<Action*> actions;
    for (int tag : {3, 3, 3, 4}) {
        actions.push_back(DelayTime::create(1));
        actions.back()->setTag(tag);
        manager->addAction(actions.back(), node, false);
    }
    actions[1]->setOriginalTarget(other);
    manager->removeAllActionsByTag(3, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2);
    EXPECT_EQ(manager->getActionByTag(3, node), actions[1]);
}

// Fades set as their own reverse or as each other's, in a loop of any length, go with their
// last holder; a fade whose reverse went fades to its own fixed opacity, one that is its own
// reverse to where it started last (never: 0).
TEST_F(ActionSteps, FadesInALoopOfReversesGoWithTheirLastHolder) {
    const struct {
        size_t length;
        uint8_t opacity;  // the last fade's, run from 0
    } cases[] = {{1, 0}, {2, 255}, {3, 255}};
    for (const auto& [length, opacity] : cases) {
        PoolManager::getInstance()->getCurrentPool()->clear();
        const size_t before = Ref::getLiveObjectCount();
        std::vector<FadeIn*> fades;
        for (size_t i = 0; i < length; ++i) fades.push_back(FadeIn::create(1));
        for (size_t i = 0; i < length; ++i) fades[i]->setReverseAction(fades[(i + 1) % length]);
        fades.back()->retain();  // its reverse, the first fade, is held by the pool alone
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(Ref::getLiveObjectCount(), before + 1) << length;
        Node* target = Node::create();
        target->setOpacity(0);
        fades.back()->startWithTarget(target);
        fades.back()->update(1);
        EXPECT_EQ(target->getOpacity(), opacity) << length;
        fades.back()->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(Ref::getLiveObjectCount(), before) << length;
    }
}

TEST_F(ActionSteps, FadeInReadsItsReverseFade) {
    // The reverse fade stays alive while it is set: it is read when the fade starts.
    auto* in = FadeIn::create(1);
    in->retain();
    {
        auto* out = FadeOut::create(1);
        in->setReverseAction(out);
        out->startWithTarget(node);  // remembers the opacity it started from
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    node = Node::create();
    node->setOpacity(10);
    manager->addAction(in, node, false);
    run(1);
    run(10);
    EXPECT_EQ(node->getOpacity(), 255);
    in->release();
}

}  // namespace
