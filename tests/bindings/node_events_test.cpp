// The node tree's life-cycle events as the script engine receives them: enter after the
// children, exit and cleanup, transition events, and removal with and without cleanup.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/ScriptSupport.h"

namespace {

using cocos2d::Node;

class RecordingEngine : public cocos2d::ScriptEngineProtocol {
public:
    explicit RecordingEngine(std::vector<std::string>* log) : _log(log) {}
    int dispatchEngineEvent(cocos2d::ScriptEventPacket* packet) override {
        static const char* const words[] = {"enter", "exit", "enterTransitionFinish",
                                            "exitTransitionStart", "cleanup"};
        if (packet->kind != cocos2d::kNodeEvent) return 0;
        auto* payload = static_cast<cocos2d::ScriptTargetPayload*>(packet->payload);
        auto* node = static_cast<Node*>(payload->target);
        _log->push_back(node->getName() + ":" + words[*static_cast<int*>(payload->value)]);
        return 0;
    }

private:
    std::vector<std::string>* _log;
};

class NodeEvents : public ::testing::Test {
protected:
    void SetUp() override {
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(new RecordingEngine(&log));
    }
    void TearDown() override {
        cocos2d::ScriptEngineManager::destroyInstance();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    Node* named(const char* name) {
        Node* n = Node::create();
        n->setName(name);
        return n;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

TEST_F(NodeEvents, EnterAndExitWalkTheTree) {
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->setName("scene");
    Node* parent = named("parent");
    parent->addChild(named("child"));
    scene->addChild(parent);
    scene->onEnter();
    // First the scene's default camera (its first child, unnamed).
    EXPECT_EQ(take(),
              (std::vector<std::string>{":enter", "child:enter", "parent:enter", "scene:enter"}));
    EXPECT_TRUE(parent->isRunning());
    scene->onEnterTransitionDidFinish();
    take();

    Node* late = named("late");
    parent->addChild(late);  // joining a running tree enters at once
    EXPECT_EQ(take(), (std::vector<std::string>{"late:enter", "late:enterTransitionFinish"}));

    late->removeFromParentAndCleanup(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"late:exitTransitionStart", "late:exit"}));

    parent->removeFromParent();  // with cleanup, children included
    EXPECT_EQ(take(), (std::vector<std::string>{"child:exitTransitionStart",
                                                "parent:exitTransitionStart", "child:exit",
                                                "parent:exit", "parent:cleanup", "child:cleanup"}));
    EXPECT_FALSE(parent->isRunning());
    scene->onExit();
    take();
}

// A child that joins while its parent has entered but not yet finished its transition (added
// from an enter handler, as scenes build themselves) hears enterTransitionFinish once, with
// its parent's.
TEST_F(NodeEvents, AChildAddedBeforeTheTransitionFinishesHearsItOnce) {
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->setName("scene");
    Node* layer = named("layer");
    scene->addChild(layer);
    layer->setOnEnterCallback([this, layer] { layer->addChild(named("built")); });
    scene->onEnter();
    EXPECT_EQ(take(),
              (std::vector<std::string>{":enter", "built:enter", "layer:enter", "scene:enter"}));
    Node* early = named("early");
    layer->addChild(early);
    EXPECT_EQ(take(), (std::vector<std::string>{"early:enter"}));
    scene->onEnterTransitionDidFinish();
    EXPECT_EQ(take(), (std::vector<std::string>{
                          ":enterTransitionFinish", "built:enterTransitionFinish",
                          "early:enterTransitionFinish", "layer:enterTransitionFinish",
                          "scene:enterTransitionFinish"}));
    scene->onExit();
}

TEST_F(NodeEvents, ScriptCodeRemovingSiblingsDuringExitIsSafe) {
    // A child whose exit removes its sibling: the copy of the child list keeps the walk valid.
    cocos2d::Scene* scene = cocos2d::Scene::create();
    Node* a = named("a");
    Node* b = named("b");
    scene->addChild(a);
    scene->addChild(b);
    scene->onEnter();
    a->setOnExitCallback([b] { b->removeFromParent(); });
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0);
    scene->onExit();
}

TEST_F(NodeEvents, TreeRefusesBadChildren) {
    Node* parent = named("p");
    Node* child = named("c");
    parent->addChild(child, 0, 3);
    parent->addChild(child);    // already has a parent
    parent->addChild(parent);   // itself
    parent->addChild(nullptr);  // nothing
    EXPECT_EQ(parent->getChildrenCount(), 1);
    EXPECT_EQ(parent->getChildByTag(3), child);
    EXPECT_EQ(parent->getChildByName(""), nullptr);
    parent->setUserObject(child);
    EXPECT_EQ(parent->getUserObject(), child);
    parent->removeChildByTag(99);  // logged, nothing removed
    EXPECT_EQ(parent->getChildrenCount(), 1);
}

}  // namespace
