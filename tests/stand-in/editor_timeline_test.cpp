// The editor's timelines over frames: key-frame values reach the nodes of the tree by action tag
// and tween between key frames, event frames fire in order (also when a step passes over them),
// the last-frame callback runs, loops start again, and a cloned timeline keeps its tracks.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "2d/ActionManager.h"
#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "editor/timeline/ActionTimeline.h"
#include "editor/timeline/ActionTimelineCache.h"
#include "editor/timeline/ActionTimelineNode.h"

namespace {

using namespace cocostudio::timeline;
using cocos2d::Node;

constexpr float kFrame = 1.0f / 60.0f;

template <class F>
F* at(F* frame, unsigned index) {
    frame->setFrameIndex(index);
    return frame;
}

Timeline* track(int tag, std::initializer_list<Frame*> frames) {
    Timeline* t = Timeline::create();
    t->setActionTag(tag);
    for (Frame* f : frames) t->addFrame(f);
    return t;
}

class TimelineSteps : public ::testing::Test {
protected:
    void SetUp() override {
        root = Node::create();
        root->retain();
        hero = Node::create();
        hero->setUserObject(ActionTimelineData::create(3));
        root->addChild(hero);

        auto* move0 = at(PositionFrame::create(), 0);
        auto* move10 = at(PositionFrame::create(), 10);
        move10->setPosition({100, 50});
        auto* alpha0 = at(AlphaFrame::create(), 0);
        auto* alpha10 = at(AlphaFrame::create(), 10);
        alpha10->setAlpha(55);
        auto* shown = at(VisibleFrame::create(), 0);
        auto* hidden = at(VisibleFrame::create(), 5);
        hidden->setVisible(false);
        auto* z0 = at(ZOrderFrame::create(), 0);
        auto* z6 = at(ZOrderFrame::create(), 6);
        z6->setZOrder(3);
        auto* hit = at(EventFrame::create(), 4);
        hit->setEvent("hit");
        auto* done = at(EventFrame::create(), 8);
        done->setEvent("done");

        action = ActionTimeline::create();
        action->retain();
        action->setDuration(10);
        action->addTimeline(track(3, {move0, move10}));
        action->addTimeline(track(3, {alpha0, alpha10}));
        action->addTimeline(track(3, {shown, hidden}));
        action->addTimeline(track(3, {z0, z6}));
        action->addTimeline(track(3, {hit, done}));
        action->setFrameEventCallFunc([this](Frame* frame) {
            auto* event = dynamic_cast<EventFrame*>(frame);
            events.push_back(event->getEvent() + "@" + std::to_string(action->getCurrentFrame()));
        });
        action->setLastFrameCallFunc([this] { ++lastFrames; });
        root->runAction(action);
        root->resume();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void TearDown() override {
        root->stopAllActions();
        action->release();
        root->release();
    }

    void steps(int count, float each = kFrame) {
        for (int i = 0; i < count; ++i) action->step(each);
    }

    Node* root = nullptr;
    Node* hero = nullptr;
    ActionTimeline* action = nullptr;
    std::vector<std::string> events;
    int lastFrames = 0;
};

TEST_F(TimelineSteps, KeyFrameValuesTweenOverFrames) {
    action->gotoFrameAndPlay(0, false);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(hero->getPosition(), cocos2d::Vec2(0, 0));
    EXPECT_TRUE(hero->isVisible());
    steps(5);
    EXPECT_EQ(action->getCurrentFrame(), 5);
    EXPECT_FLOAT_EQ(hero->getPosition().x, 50);
    EXPECT_FLOAT_EQ(hero->getPosition().y, 25);
    EXPECT_EQ(hero->getOpacity(), 155);
    EXPECT_FALSE(hero->isVisible());
    EXPECT_EQ(hero->getLocalZOrder(), 0);
    steps(1);
    EXPECT_EQ(hero->getLocalZOrder(), 3);
    steps(4);
    EXPECT_EQ(hero->getPosition(), cocos2d::Vec2(100, 50));
    EXPECT_EQ(hero->getOpacity(), 55);
    EXPECT_EQ(lastFrames, 1);
    steps(3);  // played once: it stops on the end frame
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 10);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"hit@4", "done@8"}));
}

// A time speed far below zero takes the frame before the start, held at the least int (the frame
// number was converted from a value beyond int), on the first key frames and without events.
TEST_F(TimelineSteps, AFarNegativeSpeedHoldsTheFrameNumberInRange) {
    action->gotoFrameAndPlay(0, false);
    action->setTimeSpeed(-1e30f);
    steps(2);
    EXPECT_EQ(action->getCurrentFrame(), std::numeric_limits<int>::min());
    EXPECT_EQ(hero->getPosition(), cocos2d::Vec2(0, 0));
    EXPECT_TRUE(events.empty());
}

// Played backwards, each event fires once as the play head goes back over it, in that order, and
// the values follow the frames back.
TEST_F(TimelineSteps, EventsPlayedBackwardsFireOnceEach) {
    action->gotoFrameAndPlay(0, 10, false);
    steps(9);
    events.clear();
    action->setTimeSpeed(-1);
    steps(1);  // 8: "done" is met
    EXPECT_EQ(events, (std::vector<std::string>{"done@8"}));
    steps(2);
    EXPECT_NEAR(hero->getPositionX(), 60, 1e-3);
    steps(4, 2 * kFrame);  // 6 to -2 in long steps
    EXPECT_EQ(events, (std::vector<std::string>{"done@8", "hit@4"}));
    EXPECT_EQ(hero->getPosition(), cocos2d::Vec2(0, 0));
    EXPECT_TRUE(hero->isVisible());
}

// A play head moved by setCurrentFrame plays on from there: the events it jumped over, forwards
// or back, stay quiet; those after it fire as they are met.
TEST_F(TimelineSteps, PlayingOnFromAMovedFrameMeetsOnlyTheEventsAfterIt) {
    action->gotoFrameAndPlay(0, 10, false);
    steps(2);
    action->setCurrentFrame(6);  // over "hit" at 4
    steps(1);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(hero->getPositionX(), 70, 1e-3);
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"done@8"}));
    action->setCurrentFrame(5);  // back past "hit"
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"done@8"}));
    EXPECT_NEAR(hero->getPositionX(), 60, 1e-3);
}

TEST_F(TimelineSteps, EventsPassedOverInOneStepFireInOrderAndLoopsStartAgain) {
    action->gotoFrameAndPlay(0, 10, true);
    steps(1, 9 * kFrame);  // one long step from 0 to 9
    EXPECT_EQ(events, (std::vector<std::string>{"hit@9", "done@9"}));
    steps(2);  // 10, then past the end: the loop starts again at 0
    EXPECT_EQ(lastFrames, 1);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 0);
    EXPECT_EQ(hero->getPosition(), cocos2d::Vec2(0, 0));
    steps(4);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(events.back(), "hit@4");
}

// A loop stepped past its end in one step plays the end frame first: the events it passed and
// the last-frame callback come before it starts again, unless that callback moved (to another
// range or within its own) or stopped it.
TEST_F(TimelineSteps, ALoopSteppedPastItsEndPlaysTheEndFrameFirst) {
    action->gotoFrameAndPlay(0, 10, true);
    steps(1, 3 * kFrame);
    steps(1, 9 * kFrame);  // 3 to 12
    EXPECT_EQ(events, (std::vector<std::string>{"hit@10", "done@10"}));
    EXPECT_EQ(lastFrames, 1);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 0);
    action->setLastFrameCallFunc([this] {
        ++lastFrames;
        action->gotoFrameAndPlay(2, 6, true);
    });
    steps(1, 12 * kFrame);
    EXPECT_EQ(lastFrames, 2);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(action->getStartFrame(), 2);
    EXPECT_EQ(action->getEndFrame(), 6);
    EXPECT_EQ(action->getCurrentFrame(), 2);
    action->setLastFrameCallFunc([this] {
        ++lastFrames;
        action->setCurrentFrame(4);
    });
    steps(1, 12 * kFrame);
    EXPECT_EQ(lastFrames, 3);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 4);  // moved there by the callback: no new start over it
    action->setLastFrameCallFunc([this] { root->stopAction(action); });
    steps(1, 12 * kFrame);
    EXPECT_EQ(action->getCurrentFrame(), 6);
    EXPECT_FLOAT_EQ(hero->getPosition().x, 60);  // left on the end frame
}

TEST_F(TimelineSteps, EventsOutsideThePlayedRangeStayQuiet) {
    action->gotoFrameAndPlay(5, 10, false);
    steps(6);
    EXPECT_EQ(events, (std::vector<std::string>{"done@8"}));
    action->gotoFrameAndPause(2);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_FLOAT_EQ(hero->getPosition().x, 20);
    steps(3);
    EXPECT_EQ(action->getCurrentFrame(), 2);  // paused
}

TEST_F(TimelineSteps, AnimationInfosNameRangesAndCloneKeepsTracks) {
    action->addAnimationInfo(AnimationInfo("walk", 2, 6));
    action->addAnimationInfo(AnimationInfo("walk", 0, 1));  // the first stays
    EXPECT_TRUE(action->IsAnimationInfoExists("walk"));
    action->play("walk", false);
    EXPECT_EQ(action->getStartFrame(), 2);
    EXPECT_EQ(action->getEndFrame(), 6);
    EXPECT_FLOAT_EQ(hero->getPosition().x, 20);
    action->play("missing", true);  // unknown: nothing changes
    EXPECT_EQ(action->getEndFrame(), 6);

    ActionTimeline* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTimelines().size(), 5u);
    EXPECT_EQ(copy->getDuration(), 10);
    EXPECT_EQ(copy->getAnimationInfo("walk").endIndex, 6);
    EXPECT_FALSE(copy->hasLastFrameCallFunc());  // callbacks belong to the original
    auto* frame = copy->getTimelines().at(0)->getFrames().at(1);
    EXPECT_NE(dynamic_cast<PositionFrame*>(frame), nullptr);
    EXPECT_EQ(frame->getTimeline(), copy->getTimelines().at(0));
}

TEST(TimelineFrames, ConstructorsLeaveInitToCreate) {
    EventFrame* made = new EventFrame();
    EXPECT_FALSE(made->isEnterWhenPassed());
    made->init();
    EXPECT_TRUE(made->isEnterWhenPassed());
    made->release();
    EXPECT_TRUE(EventFrame::create()->isEnterWhenPassed());
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(TimelineFrames, TracksHoldTheirNodesAndFramesForgetARemovedTrack) {
    Node* node = Node::create();
    node->retain();
    Timeline* t = Timeline::create();
    t->retain();
    auto* frame = ScaleFrame::create();
    frame->retain();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    t->addFrame(frame);
    t->setNode(node);
    EXPECT_EQ(frame->getNode(), node);
    EXPECT_EQ(node->getReferenceCount(), 3u);  // ours, the track's, the frame's
    t->removeFrame(frame);
    EXPECT_EQ(frame->getTimeline(), nullptr);
    t->release();
    EXPECT_EQ(node->getReferenceCount(), 2u);
    frame->release();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
}

TEST(TimelineCache, ReadsTheJsonFormAndHandsOutCopies) {
    const std::string json = R"({
        "action": { "duration": 20, "speed": 0.5, "timelines": [
            { "frameType": "RotationFrame", "actionTag": 7, "frames": [
                { "frameIndex": 0, "rotation": 0 }, { "frameIndex": 20, "rotation": 90 } ] },
            { "frameType": "ColorFrame", "actionTag": 7, "frames": [
                { "frameIndex": 0, "red": 10, "green": 20, "blue": 30, "tween": false } ] } ] },
        "animationList": [ { "name": "spin", "startIndex": 0, "endIndex": 20 } ] })";
    ActionTimelineCache* cache = ActionTimelineCache::getInstance();
    ActionTimeline* cached = cache->loadAnimationActionWithContent("spin.json", json);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cache->loadAnimationActionWithFile("spin.json"), cached);  // by file name
    EXPECT_EQ(cached->getDuration(), 20);
    EXPECT_FLOAT_EQ(cached->getTimeSpeed(), 0.5f);
    EXPECT_EQ(cached->getTimelines().size(), 2u);
    EXPECT_TRUE(cached->IsAnimationInfoExists("spin"));
    auto* color = dynamic_cast<ColorFrame*>(cached->getTimelines().at(1)->getFrames().at(0));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getColor(), cocos2d::Color3B(10, 20, 30));
    EXPECT_FALSE(color->isTween());

    ActionTimeline* copy = ActionTimelineCache::createAction("spin.json");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cached);
    EXPECT_EQ(copy->getTimelines().size(), 2u);
    EXPECT_EQ(cache->loadAnimationActionWithContent("bad.json", "{ not json"), nullptr);
    EXPECT_EQ(ActionTimelineCache::createAction("none.csb"), nullptr);  // flat buffers: not read
    ActionTimelineCache::destroyInstance();
    EXPECT_EQ(ActionTimelineCache::current(), nullptr);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// An inner-action key frame plays the range, the named animation or the single frame it reads on
// the inner timeline of its node (the action tagged with the node's tag), looping or not as its
// type says; "-- ALL --" names every frame of the inner timeline.
TEST(TimelineCache, InnerActionFramesPlayWhatTheyRead) {
    const struct {
        const char* frame;
        int start, end;
        bool playing;
        int loops;  // stepped past its end, the inner timeline plays again (1) or stops (0)
    } cases[] = {
        {R"("innerActionType": 1, "startFrame": 2, "endFrame": 8)", 2, 8, true, 0},
        {R"("innerActionType": 0, "startFrame": 2, "endFrame": 8)", 2, 8, true, 1},
        {R"("innerActionType": 0, "animationName": "walk", "startFrame": 2, "endFrame": 8)", 10, 20,
         true, 1},
        {R"("innerActionType": 1, "animationName": "-- ALL --", "startFrame": 2, "endFrame": 8)", 0,
         30, true, 0},
        // A range of one frame, and one that ends on the inner timeline's last frame.
        {R"("innerActionType": 1, "startFrame": 6, "endFrame": 6)", 6, 6, true, 0},
        {R"("innerActionType": 0, "startFrame": 25, "endFrame": 30)", 25, 30, true, 1},
        {R"("innerActionType": 2, "singleFrameIndex": 5)", 5, -1, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const std::string json = std::string(R"({ "action": { "duration": 10, "timelines": [
            { "frameType": "InnerActionFrame", "actionTag": 1, "frames": [ { "frameIndex": 0, )") +
                                 c.frame + "} ] } ] } }";
        ActionTimeline* outer =
            ActionTimelineCache::getInstance()->loadAnimationActionWithContent("outer.json", json);
        ASSERT_NE(outer, nullptr);
        auto* frame =
            dynamic_cast<InnerActionFrame*>(outer->getTimelines().at(0)->getFrames().at(0));
        ASSERT_NE(frame, nullptr);
        Node* node = Node::create();
        node->setTag(4);
        ActionTimeline* inner = ActionTimeline::create();
        inner->setDuration(30);
        inner->addAnimationInfo(AnimationInfo("walk", 10, 20));
        inner->setTag(4);
        inner->addTimeline(track(1, {at(PositionFrame::create(), 0)}));  // a timeline that steps
        node->runAction(inner);
        frame->setNode(node);
        frame->onEnter(nullptr, 0);
        EXPECT_EQ(inner->getStartFrame(), c.start);
        if (c.end >= 0) {
            EXPECT_EQ(inner->getEndFrame(), c.end);
        }
        EXPECT_EQ(inner->getCurrentFrame(), c.start);
        EXPECT_EQ(inner->isPlaying(), c.playing);
        if (c.loops >= 0) {
            inner->step(static_cast<float>(c.end - c.start + 1) * kFrame);
            EXPECT_EQ(inner->isPlaying(), c.loops == 1);
            EXPECT_EQ(inner->getCurrentFrame(), c.loops == 1 ? c.start : c.end);
        }
        frame->setNode(nullptr);
        ActionTimelineCache::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// An inner-action frame whose node runs the timeline the frame is on (a scene file's own root),
// or one that plays that timeline in turn, leaves it be: starting it again from there recursed
// until the stack ran out.
TEST(TimelineFrames, AnInnerActionFrameLeavesTheTimelineThatAppliesIt) {
    auto inner_frame = [](unsigned index) {
        auto* frame = at(InnerActionFrame::create(), index);
        frame->setInnerActionType(NoLoopAction);
        frame->setEndFrameIndex(10);
        return frame;
    };
    Node* root = Node::create();
    root->retain();
    root->setTag(5);
    root->setUserObject(ActionTimelineData::create(1));
    Node* other = Node::create();
    other->setTag(6);
    other->setUserObject(ActionTimelineData::create(2));
    root->addChild(other);

    // own: on the root, its inner-action track on the root.
    ActionTimeline* own = ActionTimeline::create();
    own->setDuration(10);
    own->addTimeline(track(1, {inner_frame(0)}));
    root->runAction(own);
    own->gotoFrameAndPlay(0, false);
    EXPECT_TRUE(own->isPlaying());
    own->step(5 * kFrame);
    EXPECT_EQ(own->getCurrentFrame(), 5);
    root->stopAllActions();

    // a, on the root, plays b through the other node; b's inner-action frame would play a.
    ActionTimeline* a = ActionTimeline::create();
    a->setDuration(10);
    a->addTimeline(track(2, {inner_frame(0)}));
    ActionTimeline* b = ActionTimeline::create();
    b->setDuration(10);
    Timeline* onRoot = track(1, {inner_frame(0)});
    b->addTimeline(onRoot);
    root->runAction(a);
    other->runAction(b);
    onRoot->setNode(root);  // b's inner-action track acts on the root, whose timeline is a
    a->gotoFrameAndPlay(3, false);
    EXPECT_EQ(a->getCurrentFrame(), 3);
    EXPECT_EQ(b->getStartFrame(), 0);  // started by a's inner-action frame
    EXPECT_TRUE(b->isPlaying());
    root->stopAllActions();
    other->stopAllActions();
    root->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(TimelineNode, HoldsItsRootAsChildAndItsTimeline) {
    Node* root = Node::create();
    ActionTimeline* action = ActionTimeline::create();
    ActionTimelineNode* node = ActionTimelineNode::create(root, action);
    node->retain();
    EXPECT_EQ(node->getRoot(), root);
    EXPECT_EQ(root->getParent(), node);
    EXPECT_EQ(node->getActionTimeline(), action);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(action->getReferenceCount(), 1u);  // the node's
    node->release();
}

TEST(TimelineNode, RunsItsTimelineOnItsRootFromFrameZeroWhenItEnters) {
    Node* root = Node::create();
    Node* hero = Node::create();
    hero->setUserObject(ActionTimelineData::create(3));
    root->addChild(hero);
    auto* move10 = at(PositionFrame::create(), 10);
    move10->setPosition({100, 50});
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(10);
    action->addTimeline(track(3, {at(PositionFrame::create(), 0), move10}));
    ActionTimelineNode* node = ActionTimelineNode::create(root, action);
    node->retain();
    EXPECT_EQ(root->getNumberOfRunningActions(), 0);

    node->onEnter();
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(root->getNumberOfRunningActions(), 1);
    cocos2d::ActionManager* actions = root->getActionManager();
    for (int i = 0; i < 5; ++i) actions->update(kFrame);
    EXPECT_NEAR(hero->getPositionX(), 50, 1e-3);

    // Entering again starts it over from frame 0, still run once.
    node->onExit();
    node->onEnter();
    EXPECT_EQ(action->getCurrentFrame(), 0);
    EXPECT_EQ(root->getNumberOfRunningActions(), 1);
    node->onExit();
    node->cleanup();
    node->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
