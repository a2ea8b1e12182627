// Node classes whose behaviour a script sees only over time or through references: the motion
// streak's ribbon points, and what parallax, protected and clipping nodes hold and let go.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "2d/ActionInterval.h"
#include "2d/ClippingNode.h"
#include "2d/MotionStreak.h"
#include "2d/ParallaxNode.h"
#include "2d/ProtectedNode.h"
#include "base/AutoreleasePool.h"

namespace {

using namespace cocos2d;

template <class T>
T* kept(T* object) {
    object->retain();
    return object;
}

// Each step moves the streak (or not) and lets time pass; the ribbon then holds that many points.
TEST(MotionStreak, PointsFollowTheMovementAndFadeOut) {
    MotionStreak* streak = kept(MotionStreak::create(0.5f, 10.0f, 4.0f, Color3B::RED, nullptr));
    EXPECT_TRUE(streak->isFastMode());
    EXPECT_FALSE(streak->isStartingPositionInitialized());
    EXPECT_EQ(streak->getMaxPoints(), 32u);  // a point a frame at 60 frames a second, and 2

    struct Step {
        bool move;
        float x;
        float dt;
        size_t points;
    };
    const Step steps[] = {
        {false, 0, 0.1f, 0},    // not started: nothing
        {true, 0, 0.1f, 1},     // the first position starts the ribbon
        {true, 5, 0.1f, 1},     // less than the minimum segment from the last point
        {true, 20, 0.1f, 2},    // far enough
        {false, 20, 0.35f, 1},  // the first point has faded out (0.55 s)
        {false, 20, 0.3f, 1},   // the last one too; a new one starts where the streak is
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.move) streak->setPosition(s.x, 0.0f);
        streak->update(s.dt);
        EXPECT_EQ(streak->getPoints().size(), s.points) << "step " << i;
        ++i;
    }
    EXPECT_EQ(streak->getPoints().back().position, Vec2(20.0f, 0.0f));
    streak->reset();
    EXPECT_TRUE(streak->getPoints().empty());
    EXPECT_TRUE(streak->isStartingPositionInitialized());
    streak->release();
}

// An action moving the streak leads its ribbon from the place it was led to; the node stays put.
TEST(MotionStreak, ActionsLeadTheRibbonNotTheNode) {
    MotionStreak* streak = kept(MotionStreak::create(1.0f, 1.0f, 4.0f, Color3B::RED, nullptr));
    streak->setPosition(10.0f, 20.0f);
    MoveBy* move = kept(MoveBy::create(1.0f, Vec2(30.0f, 0.0f)));
    move->startWithTarget(streak);
    move->update(0.5f);
    EXPECT_EQ(streak->getPosition(), Vec2(25.0f, 20.0f));
    EXPECT_EQ(streak->getPosition3D(), Vec3(25.0f, 20.0f, 0.0f));
    streak->update(0.1f);
    EXPECT_EQ(streak->getPoints().back().position, Vec2(25.0f, 20.0f));
    EXPECT_EQ(streak->convertToWorldSpace(Vec2::ZERO), Vec2::ZERO);
    move->release();
    streak->release();
}

// At a bend, fast mode keeps the pair a point was given when it was added (across the way in);
// otherwise the pair is laid again along the bisector of the ways in and out. A place by the
// point before the last adds no point even when far from the last.
TEST(MotionStreak, FastModeKeepsEachPairAsLaidWhenAdded) {
    const float h = 2.0f, d = h * std::sqrt(0.5f);
    for (bool fast : {true, false}) {
        MotionStreak* streak = kept(MotionStreak::create(1.0f, 5.0f, 2 * h, Color3B::RED, nullptr));
        streak->setFastMode(fast);
        for (Vec2 at : {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(6, 2)}) {
            streak->setPosition(at);
            streak->update(1.0f / 60);
        }
        const auto& points = streak->getPoints();
        ASSERT_EQ(points.size(), 3u) << "(6, 2) lies within 5 times root 2 of (10, 0)";
        const Vec2* bend = points[1].side;
        const Vec2 lower = fast ? Vec2(10, -h) : Vec2(10 + d, -d);
        const Vec2 upper = fast ? Vec2(10, h) : Vec2(10 - d, d);
        const bool either =
            (bend[0].fuzzyEquals(lower, 1e-4f) && bend[1].fuzzyEquals(upper, 1e-4f)) ||
            (bend[0].fuzzyEquals(upper, 1e-4f) && bend[1].fuzzyEquals(lower, 1e-4f));
        EXPECT_TRUE(either) << (fast ? "fast" : "laid again") << ": " << bend[0].x << ","
                            << bend[0].y << " " << bend[1].x << "," << bend[1].y;
        streak->release();
    }
}

TEST(MotionStreak, OddFadeTimesKeepTheRibbonBounded) {
    for (float fade : {0.0f, -1.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        MotionStreak* streak = kept(MotionStreak::create(fade, -1.0f, 5.0f, Color3B::RED, nullptr));
        EXPECT_GE(streak->getMaxPoints(), 2u) << fade;
        EXPECT_LE(streak->getMaxPoints(), 65536u) << fade;
        EXPECT_EQ(streak->getMinSegment(), 1.0f) << "a fifth of the stroke";
        streak->setPosition(1.0f, 1.0f);
        streak->update(0.1f);
        EXPECT_LE(streak->getPoints().size(), 1u) << fade;
        streak->release();
    }
}

// Every node class lets its held nodes go with it: nothing outlives the holder.
TEST(NodeClasses, HeldNodesAreReleasedWithTheirHolder) {
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    Node* stencil = kept(Node::create());
    Node* layer = kept(Node::create());
    Node* shield = kept(Node::create());

    ClippingNode* clip = kept(ClippingNode::create(stencil));
    ParallaxNode* parallax = kept(ParallaxNode::create());
    parallax->addChild(layer, 1, Vec2(0.5f, 0.5f), Vec2(1.0f, 2.0f));
    ProtectedNode* holder = kept(ProtectedNode::create());
    holder->addProtectedChild(shield, 3, 9);
    pool->clear();

    EXPECT_EQ(stencil->getReferenceCount(), 2u);
    EXPECT_EQ(layer->getReferenceCount(), 2u);  // the child list; the parallax entry holds none
    EXPECT_EQ(shield->getReferenceCount(), 2u);
    EXPECT_EQ(shield->getParent(), holder);

    clip->setStencil(clip);  // itself: refused, it would hold itself
    EXPECT_EQ(clip->getStencil(), stencil);
    clip->release();
    parallax->release();
    holder->release();
    EXPECT_EQ(stencil->getReferenceCount(), 1u);
    EXPECT_EQ(layer->getReferenceCount(), 1u);
    EXPECT_EQ(shield->getReferenceCount(), 1u);
    EXPECT_EQ(shield->getParent(), nullptr);
    EXPECT_EQ(layer->getParent(), nullptr);
    stencil->release();
    layer->release();
    shield->release();
}

// A stencil that contains its clipping node is visited and entered once per pass, not forever.
TEST(ClippingNode, AStencilHoldingItsClippingNodeEndsItsPass) {
    Node* stencil = kept(Node::create());
    ClippingNode* clip = kept(ClippingNode::create(stencil));
    stencil->addChild(clip);
    clip->onEnter();
    clip->visit();
    clip->onExit();
    EXPECT_GE(stencil->getDrawCount(), 1);
    EXPECT_FALSE(stencil->isRunning());
    stencil->removeAllChildren();
    clip->release();
    stencil->release();
}

// A stencil replaced during one of its own life-cycle steps leaves the scene, and the new one
// follows the clipping node: running while it runs, out with it.
TEST(ClippingNode, AStencilReplacedInItsOwnLifeStepHandsOverToTheNewOne) {
    enum Step { kEnter, kEntered, kExitStarts, kExit };
    for (Step step : {kEnter, kEntered, kExitStarts, kExit}) {
        Node* old = kept(Node::create());
        Node* next = kept(Node::create());
        ClippingNode* clip = kept(ClippingNode::create(old));
        auto replace = [clip, next] { clip->setStencil(next); };
        if (step == kEnter) old->setOnEnterCallback(replace);
        if (step == kEntered) old->setonEnterTransitionDidFinishCallback(replace);
        if (step == kExitStarts) old->setonExitTransitionDidStartCallback(replace);
        if (step == kExit) old->setOnExitCallback(replace);
        clip->onEnter();
        clip->onEnterTransitionDidFinish();
        if (step == kEnter || step == kEntered) {
            ASSERT_EQ(clip->getStencil(), next) << step;
            EXPECT_FALSE(old->isRunning()) << step;
            EXPECT_TRUE(next->isRunning()) << step;
        }
        clip->onExitTransitionDidStart();
        clip->onExit();
        EXPECT_EQ(clip->getStencil(), next) << step;
        EXPECT_FALSE(old->isRunning()) << step;
        EXPECT_FALSE(next->isRunning()) << step;
        clip->release();
        old->release();
        next->release();
    }
}

}  // namespace
