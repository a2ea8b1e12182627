// The editor's older action system: actions read from the editor's animation object, played by
// name over the scheduler's frames on the node of their action tag, with the callback run when
// every node is done; frames make their kind's interval actions.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "2d/ActionEase.h"
#include "2d/ActionInterval.h"
#include "2d/Node.h"
#include "2d/TweenFunction.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "editor/actions/ActionObject.h"

namespace {

using namespace cocostudio;
using cocos2d::Node;

class EditorActions : public ::testing::Test {
protected:
    void SetUp() override {
        root = Node::create();
        root->retain();
        hero = Node::create();
        hero->setTag(5);
        root->addChild(hero);
        root->onEnter();  // running, as in a running scene: actions start unpaused
        rapidjson::Document doc;
        doc.Parse(R"({ "actionlist": [
            { "name": "show", "loop": false, "unittime": 0.1, "actionnodelist": [
                { "ActionTag": 5, "actionframelist": [
                    { "frameid": 0, "positionx": 0, "positiony": 0, "opacity": 255 },
                    { "frameid": 10, "positionx": 100, "positiony": 40, "opacity": 55 } ] } ] },
            { "name": "spin", "loop": true, "unittime": 0.1, "actionnodelist": [
                { "ActionTag": 5, "actionframelist": [
                    { "frameid": 0, "rotation": 0 }, { "frameid": 2, "rotation": 90 } ] } ] } ] })");
        ActionManagerEx::getInstance()->initWithDictionary("ui/hero.json", doc, root);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void TearDown() override {
        ActionManagerEx::destroyInstance();
        root->onExit();
        root->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void frames(int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i)
            cocos2d::Director::getInstance()->getScheduler()->update(dt);
    }

    Node* root = nullptr;
    Node* hero = nullptr;
};

TEST_F(EditorActions, PlayByNameMovesTheTaggedNodeAndCallsBackOnce) {
    ActionManagerEx* manager = ActionManagerEx::getInstance();
    EXPECT_EQ(manager->getActionByName("hero.json", "missing"), nullptr);
    int called = 0;
    auto* done = cocos2d::CallFunc::create([&called] { ++called; });
    ActionObject* show = manager->playActionByName("other/hero.json", "show", done);
    ASSERT_NE(show, nullptr);  // files go by their last path component
    EXPECT_STREQ(show->getName(), "show");
    EXPECT_TRUE(show->isPlaying());
    EXPECT_FLOAT_EQ(show->getTotalTime(), 1.0f);
    frames(10);                                 // half way
    EXPECT_NEAR(hero->getPosition().x, 50, 6);  // one frame of start-up lag at most
    EXPECT_NEAR(hero->getPosition().y, 20, 3);
    EXPECT_NEAR(hero->getOpacity(), 155, 12);
    frames(12);
    EXPECT_FLOAT_EQ(hero->getPosition().x, 100);
    EXPECT_EQ(hero->getOpacity(), 55);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(show->isPlaying());
    frames(5);
    EXPECT_EQ(called, 1);
}

TEST_F(EditorActions, LoopingActionsStartAgainUntilStopped) {
    ActionObject* spin = ActionManagerEx::getInstance()->playActionByName("hero.json", "spin");
    ASSERT_NE(spin, nullptr);
    frames(5);  // 0.25 s: one turn of 0.2 s done, the next begun
    EXPECT_TRUE(spin->isPlaying());
    EXPECT_EQ(ActionManagerEx::getInstance()->stopActionByName("hero.json", "spin"), spin);
    EXPECT_FALSE(spin->isPlaying());
    const float rotation = hero->getRotation();
    frames(5);
    EXPECT_FLOAT_EQ(hero->getRotation(), rotation);
}

// What the finish function does to its own action holds: a looping action stopped or paused by
// it stays so, and a one-shot action played again by it plays on and calls it again at its end.
TEST_F(EditorActions, TheFinishFunctionDecidesWhatItsActionDoesNext) {
    enum class Then { Stop, Pause, PlayAgain };
    const struct {
        const char* name;
        Then then;
        bool playing;
        int calls;
    } cases[] = {
        {"spin", Then::Stop, false, 1},
        {"spin", Then::Pause, false, 1},
        {"show", Then::PlayAgain, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionObject* action = ActionManagerEx::getInstance()->getActionByName("hero.json", c.name);
        ASSERT_NE(action, nullptr);
        int calls = 0;
        action->play(cocos2d::CallFunc::create([&] {
            if (++calls > 1) return;
            if (c.then == Then::Stop) action->stop();
            if (c.then == Then::Pause) action->pause();
            if (c.then == Then::PlayAgain) action->play();
        }));
        frames(24);  // 1.2 s: past one turn of spin (0.2 s) and one play of show (1 s)
        EXPECT_EQ(action->isPlaying(), c.playing);
        frames(24);  // show played again is done
        EXPECT_EQ(calls, c.calls);
        action->stop();
    }
}

TEST_F(EditorActions, UpdateToFrameByTimeSetsValuesBetweenFrames) {
    ActionObject* show = ActionManagerEx::getInstance()->getActionByName("hero.json", "show");
    show->updateToFrameByTime(0.25f);
    EXPECT_NEAR(hero->getPosition().x, 25, 0.01);
    EXPECT_FLOAT_EQ(show->getCurrentTime(), 0.25f);
}

TEST_F(EditorActions, NumbersBeyondIntInTheFileAreHeldToInt) {
    rapidjson::Document doc;
    doc.Parse(R"({ "actionlist": [ { "name": "far", "unittime": 0.5, "actionnodelist": [
        { "ActionTag": 5, "actionframelist": [
            { "frameid": -1e20, "rotation": 0, "tweenType": 1e20, "opacity": -1e20 },
            { "frameid": 1e20, "rotation": 90, "colorr": 1e20 } ] },
        { "ActionTag": 1e20, "actionframelist": [ { "frameid": 1, "scalex": 2 } ] } ] } ] })");
    ActionManagerEx::getInstance()->initWithDictionary("far.json", doc, root);
    ActionObject* far = ActionManagerEx::getInstance()->playActionByName("far.json", "far");
    ASSERT_NE(far, nullptr);
    EXPECT_FLOAT_EQ(far->getTotalTime(), static_cast<float>(2147483647) * 0.5f);
    frames(2);
    EXPECT_TRUE(far->isPlaying());
}

TEST(EditorActionFrames, EachKindMakesItsAction) {
    ActionMoveFrame move;
    move.setPosition({3, 4});
    EXPECT_NE(dynamic_cast<cocos2d::MoveTo*>(move.getAction(1)), nullptr);
    ActionRotationFrame from, to;
    from.setRotation(10);
    to.setRotation(40);
    EXPECT_NE(dynamic_cast<cocos2d::RotateBy*>(to.getAction(1, &from)), nullptr);
    EXPECT_NE(dynamic_cast<cocos2d::RotateTo*>(to.getAction(1)), nullptr);
    ActionFadeFrame fade;
    fade.setEasingType(1);  // sine in: the action comes eased
    EXPECT_NE(dynamic_cast<cocos2d::ActionEase*>(fade.getAction(1)), nullptr);
    ActionFrame plain;
    EXPECT_EQ(plain.getAction(1), nullptr);
    EXPECT_EQ(plain.getFrameType(), 0);  // typed 0 as the move frame is, with no action of its own
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Half way, a move eased by its frame's parameters: the custom Bezier curve (0, 0, 0, 1) has gone
// an eighth of the way, elastic-in the way of its period; without parameters the custom easing is
// linear and elastic-in takes the period 0.3.
TEST(EditorActionFrames, CustomAndElasticEasingsTakeTheirParameters) {
    const struct {
        int easing;
        std::vector<float> parameter;
        float x;
    } cases[] = {
        {-1, {0, 0, 0, 1}, 12.5f},
        {-1, {}, 50},
        {22, {0.6f}, 100 * cocos2d::tweenfunc::elasticEaseIn(0.5f, 0.6f)},
        {22, {}, 100 * cocos2d::tweenfunc::elasticEaseIn(0.5f, 0.3f)},
    };
    for (auto c : cases) {
        ActionMoveFrame move;
        move.setPosition({100, 0});
        move.setEasingType(c.easing);
        move.setEasingParameter(c.parameter);
        Node* node = Node::create();
        cocos2d::ActionInterval* action = move.getAction(1);
        ASSERT_NE(action, nullptr);
        action->startWithTarget(node);
        action->update(0.5f);
        EXPECT_NEAR(node->getPosition().x, c.x, 1e-3)
            << "easing " << c.easing << " with " << c.parameter.size() << " parameter(s)";
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
