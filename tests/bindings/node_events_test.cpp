// The node tree's life-cycle events as the script engine receives them: enter after the
// children, exit and cleanup, transition events, and removal with and without cleanup.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/ProtectedNode.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/ScriptSupport.h"

namespace {

using cocos2d::Node;

// Logs each node event; `react`, when set, then runs as a script's handler would.
using Reaction = std::function<void(Node*, const std::string&)>;

class RecordingEngine : public cocos2d::ScriptEngineProtocol {
public:
    RecordingEngine(std::vector<std::string>* log, const Reaction* react)
        : _log(log), _react(react) {}
    int dispatchEngineEvent(cocos2d::ScriptEventPacket* packet) override {
        static const char* const words[] = {"enter", "exit", "enterTransitionFinish",
                                            "exitTransitionStart", "cleanup"};
        if (packet->kind != cocos2d::kNodeEvent) return 0;
        auto* payload = static_cast<cocos2d::ScriptTargetPayload*>(packet->payload);
        auto* node = static_cast<Node*>(payload->target);
        const std::string word = words[*static_cast<int*>(payload->value)];
        _log->push_back(node->getName() + ":" + word);
        if (*_react) (*_react)(node, word);
        return 0;
    }

private:
    std::vector<std::string>* _log;
    const Reaction* _react;
};

class NodeEvents : public ::testing::Test {
protected:
    void SetUp() override {
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(
            new RecordingEngine(&log, &react));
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
    Reaction react;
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

    Node* brief = named("brief");  // its enter handler takes it out: no transition end
    react = [brief](Node* node, const std::string& word) {
        if (node == brief && word == "enter") brief->removeFromParent();
    };
    parent->addChild(brief);
    react = nullptr;
    EXPECT_EQ(take(), (std::vector<std::string>{"brief:enter", "brief:exitTransitionStart",
                                                "brief:exit", "brief:cleanup"}));
    EXPECT_FALSE(brief->isRunning());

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

// A handler the walk of a life-cycle event runs may take a child out that the walk has not
// reached yet (a plain or a protected child). The child hears the events its removal gives it,
// once: it does not enter a parent it has left (it stayed running, out of the tree, for good),
// nor exit twice. Only a child taken out while its parent exits, which had no exit from its
// removal, still takes the walk's.
TEST_F(NodeEvents, AChildTakenOutByAHandlerHearsOnlyItsRemoval) {
    enum Walk { kEnter, kRemoveAll, kParentLeaves };
    struct Case {
        const char* what;
        Walk walk;
        bool guarded;  // the children are protected children of a cocos2d::ProtectedNode
        std::vector<std::string> events;
        bool bRuns;
    };
    const std::vector<Case> cases = {
        {"enter", kEnter, false, {"b:cleanup", "a:enter", "p:enter"}, false},
        // (the holder runs when its protected children enter: b's removal exits it)
        {"enter, protected children",
         kEnter,
         true,
         {"p:enter", "b:exitTransitionStart", "b:exit", "b:cleanup", "a:enter"},
         false},
        {"all children removed",
         kRemoveAll,
         false,
         {"a:exitTransitionStart", "b:exitTransitionStart", "b:exit", "b:cleanup", "a:exit",
          "a:cleanup"},
         false},
        {"the parent leaves",
         kParentLeaves,
         false,
         {"a:exitTransitionStart", "b:exitTransitionStart", "p:exitTransitionStart", "b:cleanup",
          "a:exit", "b:exit", "p:exit", "p:cleanup", "a:cleanup"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cocos2d::Scene* scene = cocos2d::Scene::create();
        scene->onEnter();
        Node* p = c.guarded ? cocos2d::ProtectedNode::create() : Node::create();
        p->setName("p");
        Node* a = named("a");
        Node* b = named("b");
        for (Node* child : {a, b}) {
            if (c.guarded)
                static_cast<cocos2d::ProtectedNode*>(p)->addProtectedChild(child);
            else
                p->addChild(child);
        }
        auto take_b_out = [p, b, guarded = c.guarded] {
            if (guarded)
                static_cast<cocos2d::ProtectedNode*>(p)->removeProtectedChild(b, true);
            else
                b->removeFromParent();
        };
        if (c.walk == kEnter) {
            a->setOnEnterCallback(take_b_out);
            take();
            scene->addChild(p);
        } else {
            scene->addChild(p);
            take();
            a->setOnExitCallback(take_b_out);
            if (c.walk == kRemoveAll)
                p->removeAllChildren();
            else
                p->removeFromParent();
        }
        EXPECT_EQ(take(), c.events);
        EXPECT_EQ(b->getParent(), nullptr);
        EXPECT_EQ(b->isRunning(), c.bRuns);
        if (p->getParent()) p->removeFromParent();
        scene->onExit();
        take();
    }

    // The same deep in a tree, where the walk goes on without recursion.
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->onEnter();
    Node* top = Node::create();
    Node* bottom = top;
    for (int level = 0; level < 600; ++level) {
        Node* next = Node::create();
        bottom->addChild(next);
        bottom = next;
    }
    Node* a = named("a");
    Node* b = named("b");
    bottom->addChild(a);
    bottom->addChild(b);
    a->setOnEnterCallback([b] { b->removeFromParent(); });
    take();
    scene->addChild(top);
    std::vector<std::string> named_events;
    for (const std::string& e : take())
        if (e[0] != ':') named_events.push_back(e);
    EXPECT_EQ(named_events, (std::vector<std::string>{"b:cleanup", "a:enter"}));
    EXPECT_FALSE(b->isRunning());
    top->removeFromParent();
    scene->onExit();
}

// A script may clear a child's parent link (setParent(nil)); the child stays in the list and
// still takes its parent's walks.
TEST_F(NodeEvents, AChildWithItsParentLinkClearedStillTakesTheWalks) {
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->onEnter();
    Node* p = named("p");
    Node* a = named("a");
    p->addChild(a);
    a->setParent(nullptr);
    take();
    scene->addChild(p);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:enter", "p:enter"}));
    EXPECT_TRUE(a->isRunning());
    p->removeFromParent();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:exitTransitionStart", "p:exitTransitionStart",
                                                "a:exit", "p:exit", "p:cleanup", "a:cleanup"}));
    EXPECT_FALSE(a->isRunning());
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
