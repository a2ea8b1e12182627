// The event dispatcher's order of scene-graph listeners (the node drawn on top first, by global
// Z order and then by draw order), listeners added again after their node was paused, and
// removal by listener kind.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"

namespace {

using namespace cocos2d;

struct EventDispatcherOrder : ::testing::Test {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    EventDispatcher* events = director->getEventDispatcher();
    std::vector<std::string> heard;

    void SetUp() override {
        director->runWithScene(scene);
        director->mainLoop();  // the scene runs from the next frame
        ASSERT_TRUE(scene->isRunning());
    }
    void TearDown() override {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    EventListenerCustom* listener(const std::string& name) {
        return EventListenerCustom::create("e",
                                           [this, name](EventCustom*) { heard.push_back(name); });
    }
    void listen(Node* node, const std::string& name) {
        events->addEventListenerWithSceneGraphPriority(listener(name), node);
    }
    std::string dispatch() {
        heard.clear();
        events->dispatchCustomEvent("e");
        std::string joined;
        for (const std::string& name : heard) joined += (joined.empty() ? "" : ",") + name;
        return joined;
    }
};

// The renderer draws by global Z order first, so a node of a higher global Z is on top of every
// node of a lower one wherever it stands in the tree; within one global Z the later drawn is on
// top (a child below local Z 0 is drawn before its parent).
TEST_F(EventDispatcherOrder, SceneGraphListenersGoTopmostFirst) {
    Node* c = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* d = Node::create();
    Node* e = Node::create();
    scene->addChild(c, 0);
    scene->addChild(a, 0);
    scene->addChild(b, 1);
    b->addChild(d, -1);
    scene->addChild(e, 2);
    for (auto [node, name] :
         {std::pair<Node*, const char*>{a, "a"}, {b, "b"}, {c, "c"}, {d, "d"}, {e, "e"}})
        listen(node, name);

    const struct {
        const char* what;
        void (*change)(Node* c, Node* e);
        const char* order;
    } cases[] = {
        {"draw order alone", [](Node*, Node*) {}, "e,b,d,a,c"},
        {"the first drawn raised above the rest", [](Node* c, Node*) { c->setGlobalZOrder(5); },
         "c,e,b,d,a"},
        {"the last drawn lowered under the rest", [](Node*, Node* e) { e->setGlobalZOrder(-3); },
         "c,b,d,a,e"},
        {"raised again to the others' level",
         [](Node* c, Node* e) {
             c->setGlobalZOrder(0);
             e->setGlobalZOrder(0);
         },
         "e,b,d,a,c"},
        {"a global Z that is no number counts as 0",
         [](Node* c, Node*) { c->setGlobalZOrder(std::nanf("")); }, "e,b,d,a,c"},
    };
    for (const auto& step : cases) {
        step.change(c, e);
        EXPECT_EQ(dispatch(), step.order) << step.what;
    }
}

// A listener paused with its node hears events again once it is added anew, with a fixed
// priority or to a running node.
TEST_F(EventDispatcherOrder, ListenerAddedAgainAfterItsNodePausedIsHeard) {
    const struct {
        const char* what;
        bool fixed;
    } cases[] = {{"with a fixed priority", true}, {"to another running node", false}};
    for (const auto& c : cases) {
        Node* paused = Node::create();
        Node* other = Node::create();
        scene->addChild(paused);
        scene->addChild(other);
        EventListenerCustom* l = listener("again");
        events->addEventListenerWithSceneGraphPriority(l, paused);
        paused->pause();
        EXPECT_EQ(dispatch(), "") << c.what;
        l->retain();
        events->removeEventListener(l);
        if (c.fixed) {
            events->addEventListenerWithFixedPriority(l, 1);
        } else {
            events->addEventListenerWithSceneGraphPriority(l, other);
        }
        l->release();
        EXPECT_EQ(dispatch(), "again") << c.what;
        events->removeEventListener(l);
    }
}

// Removal by kind takes the listeners of that kind only; custom listeners are removed by their
// event's name, never by kind.
TEST_F(EventDispatcherOrder, RemovalByKindLeavesCustomListeners) {
    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](int, Event*) {};
    events->addEventListenerWithFixedPriority(keys, 1);
    events->addEventListenerWithFixedPriority(listener("custom"), 1);
    events->removeEventListenersForType(EventListener::Type::CUSTOM);
    EXPECT_EQ(dispatch(), "custom");
    events->removeEventListenersForType(EventListener::Type::KEYBOARD);
    EXPECT_FALSE(keys->isRegistered());
    EXPECT_EQ(dispatch(), "custom");
}

}  // namespace
