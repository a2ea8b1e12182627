// The event dispatcher's order of scene-graph listeners (the node drawn on top first, by global
// Z order and then by draw order), listeners added again after their node was paused, removal
// by listener kind, listeners of a dispatcher that went, a dispatcher let go by its own listener,
// a layer's listeners on the dispatcher it had before, the touches a one-by-one listener
// claimed while it was out of hearing, listeners added during an event, a touch listener leaving
// from its own callback, the notification node's listeners, a stopped event dispatched again,
// listeners removed one by one and a touch begun after a touch listener went.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Layer.h"
#include "2d/ProtectedNode.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/EventTypes.h"
#include "base/Touch.h"
#include "platform/GLView.h"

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

// A protected node's protected children go as it draws them: those below local Z 0 before it,
// the rest (local Z 0 included) after it and before its own children of the same local Z.
TEST_F(EventDispatcherOrder, ProtectedChildrenGoAsTheirNodeDrawsThem) {
    ProtectedNode* holder = ProtectedNode::create();
    Node* below = Node::create();
    Node* level = Node::create();
    Node* child = Node::create();
    Node* childBelow = Node::create();
    scene->addChild(holder);
    holder->addProtectedChild(below, -1);
    holder->addProtectedChild(level, 0);
    holder->addChild(child, 0);
    holder->addChild(childBelow, -1);
    for (auto [node, name] : {std::pair<Node*, const char*>{holder, "holder"},
                              {below, "below"},
                              {level, "level"},
                              {child, "child"},
                              {childBelow, "childBelow"}})
        listen(node, name);
    EXPECT_EQ(dispatch(), "child,level,holder,below,childBelow");
}

// A scene pushed over the running one (built before, so the scene graph did not change since the
// last event) has its listeners in its own draw order, not in the order they were added.
TEST_F(EventDispatcherOrder, ScenePushedOverTheRunningOneGoesInItsOwnDrawOrder) {
    listen(scene, "first scene");
    Scene* pushed = Scene::create();
    Node* lower = Node::create();
    Node* upper = Node::create();
    pushed->addChild(lower, 0);
    pushed->addChild(upper, 1);
    listen(lower, "lower");
    listen(upper, "upper");
    EXPECT_EQ(dispatch(), "first scene");
    director->pushScene(pushed);
    director->mainLoop();
    ASSERT_TRUE(upper->isRunning());
    EXPECT_EQ(dispatch(), "upper,lower");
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
// event's name, never by kind, and removal by name takes custom listeners only.
TEST_F(EventDispatcherOrder, RemovalByKindLeavesCustomListeners) {
    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](int, Event*) {};
    events->addEventListenerWithFixedPriority(keys, 1);
    events->addEventListenerWithFixedPriority(listener("custom"), 1);
    events->removeEventListenersForType(EventListener::Type::CUSTOM);
    EXPECT_EQ(dispatch(), "custom");
    // and removal by a custom event's name leaves a listener of another kind under that id
    events->removeCustomEventListeners(EventListenerKeyboard::LISTENER_ID);
    EXPECT_TRUE(keys->isRegistered());
    events->removeEventListenersForType(EventListener::Type::KEYBOARD);
    EXPECT_FALSE(keys->isRegistered());
    EXPECT_EQ(dispatch(), "custom");
}

// A listener whose dispatcher went is no longer registered: another dispatcher takes it.
TEST_F(EventDispatcherOrder, ListenerOfADispatcherThatWentJoinsAnother) {
    Node* node = Node::create();
    scene->addChild(node);
    for (bool fixed : {true, false}) {
        EventListenerCustom* l = listener("joined");
        l->retain();
        auto* gone = new EventDispatcher();
        if (fixed) {
            gone->addEventListenerWithFixedPriority(l, 1);
        } else {
            gone->addEventListenerWithSceneGraphPriority(l, node);
        }
        gone->release();
        EXPECT_FALSE(l->isRegistered()) << fixed;
        EXPECT_EQ(l->getAssociatedNode(), nullptr) << fixed;
        events->addEventListenerWithFixedPriority(l, 1);
        EXPECT_EQ(dispatch(), "joined") << fixed;
        events->removeEventListener(l);
        l->release();
    }
}

// A listener may drop the last reference to the dispatcher calling it (a script replacing the
// director's dispatcher, or letting go of one of its own): the dispatcher finishes the event, its
// later listeners heard, and goes after it.
TEST_F(EventDispatcherOrder, DispatcherLetGoByItsListenerGoesAfterTheEvent) {
    struct Counted : EventDispatcher {
        bool* gone;
        explicit Counted(bool* flag) : gone(flag) {}
        ~Counted() override { *gone = true; }
    };
    for (bool touch : {false, true}) {
        bool gone = false, goneInCall = true;
        int later = 0;
        auto* dispatcher = new Counted(&gone);
        auto letGo = [&] {
            dispatcher->release();
            goneInCall = gone;
        };
        if (touch) {
            auto* first = EventListenerTouchOneByOne::create();
            first->onTouchBegan = [&](Touch*, Event*) { return letGo(), false; };
            auto* second = EventListenerTouchOneByOne::create();
            second->onTouchBegan = [&](Touch*, Event*) { return ++later, false; };
            dispatcher->addEventListenerWithFixedPriority(first, 1);
            dispatcher->addEventListenerWithFixedPriority(second, 2);
            Touch* finger = new Touch();
            finger->setTouchInfo(1, 10, 10);
            EventTouch event;
            event.setTouches({finger});
            dispatcher->dispatchEvent(&event);
            finger->release();
        } else {
            dispatcher->addEventListenerWithFixedPriority(
                EventListenerCustom::create("e", [&](EventCustom*) { letGo(); }), 1);
            dispatcher->addEventListenerWithFixedPriority(
                EventListenerCustom::create("e", [&](EventCustom*) { ++later; }), 2);
            dispatcher->dispatchCustomEvent("e");
        }
        EXPECT_FALSE(goneInCall) << "touch " << touch;
        EXPECT_TRUE(gone) << "touch " << touch;
        EXPECT_EQ(later, 1) << "touch " << touch;
    }
}

// A layer's input listeners leave the dispatcher they were added to when the layer turns its
// input off or goes, even after the layer was given another dispatcher: a touch listener of a
// fixed priority left behind would call the layer after it went.
TEST_F(EventDispatcherOrder, LayerListenersLeaveTheDispatcherTheyJoined) {
    auto* first = new EventDispatcher();
    auto* second = new EventDispatcher();
    Layer* layer = Layer::create();
    layer->retain();
    layer->setEventDispatcher(first);
    layer->setTouchPriority(5);
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    ASSERT_EQ(first->getListenerCount(), 2u);
    layer->setEventDispatcher(second);
    layer->setKeyboardEnabled(false);
    EXPECT_EQ(first->getListenerCount(), 1u) << "the keyboard listener left";
    layer->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(first->getListenerCount(), 0u) << "the touch listener went with the layer";
    first->release();
    second->release();
}

// A one-by-one listener that claimed a touch and was then disabled, paused, removed or taken out
// of the scene until the touch ended never hears of a later touch it refused: a finished claim is
// no claim on the next finger, even when the window hands out the same touch object address.
TEST_F(EventDispatcherOrder, FinishedClaimIsNoClaimOnALaterTouch) {
    GLView* view = GLViewImpl::createWithRect("claims", Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    const struct {
        const char* what;
        void (*away)(EventDispatcher*, EventListener*, Node*);
        void (*back)(EventDispatcher*, EventListener*, Node*);
    } cases[] = {
        {"disabled", [](EventDispatcher*, EventListener* l, Node*) { l->setEnabled(false); },
         [](EventDispatcher*, EventListener* l, Node*) { l->setEnabled(true); }},
        {"paused with its node", [](EventDispatcher*, EventListener*, Node* n) { n->pause(); },
         [](EventDispatcher*, EventListener*, Node* n) { n->resume(); }},
        {"removed and added again",
         [](EventDispatcher* d, EventListener* l, Node*) { d->removeEventListener(l); },
         [](EventDispatcher* d, EventListener* l, Node* n) {
             d->addEventListenerWithSceneGraphPriority(l, n);
         }},
        {"its node out of the scene",
         [](EventDispatcher*, EventListener*, Node* n) { n->removeFromParentAndCleanup(false); },
         [](EventDispatcher*, EventListener*, Node* n) {
             Director::getInstance()->getRunningScene()->addChild(n);
         }},
    };
    for (const auto& c : cases) {
        Node* node = Node::create();
        node->retain();
        scene->addChild(node);
        auto* l = EventListenerTouchOneByOne::create();
        l->retain();
        bool accept = true;
        std::vector<std::string> log;
        auto note = [&log](const char* what) {
            return [&log, what](Touch* t, Event*) {
                log.push_back(what + std::to_string(t->getID()));
            };
        };
        l->onTouchBegan = [&](Touch* t, Event*) {
            log.push_back("began" + std::to_string(t->getID()));
            return accept;
        };
        l->onTouchMoved = note("moved");
        l->onTouchEnded = note("ended");
        events->addEventListenerWithSceneGraphPriority(l, node);

        intptr_t first[] = {1}, second[] = {2};
        float x[] = {10}, y[] = {10};
        view->handleTouchesBegin(1, first, x, y);
        c.away(events, l, node);
        view->handleTouchesEnd(1, first, x, y);
        c.back(events, l, node);
        accept = false;
        view->handleTouchesBegin(1, second, x, y);
        view->handleTouchesMove(1, second, x, y);
        view->handleTouchesEnd(1, second, x, y);
        EXPECT_EQ(testing::PrintToString(log),
                  testing::PrintToString(std::vector<std::string>{"began0", "began0"}))
            << c.what;
        events->removeEventListener(l);
        l->release();
        node->removeFromParent();
        node->release();
    }
}

// A touch that ended while the dispatcher was off leaves no claim behind once a touch begins under
// its id: the ended touch is let go, and the new touch under the id is heard once from began to
// end.
TEST_F(EventDispatcherOrder, ClaimOnATouchEndedUnheardGoesWhenItsIdBeginsAgain) {
    GLView* view = GLViewImpl::createWithRect("unheard", Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    Node* node = Node::create();
    scene->addChild(node);
    auto* l = EventListenerTouchOneByOne::create();
    std::vector<std::string> log;
    Touch* firstTouch = nullptr;
    l->onTouchBegan = [&](Touch* t, Event*) {
        if (!firstTouch) {
            firstTouch = t;
            t->retain();
        }
        log.push_back("began" + std::to_string(t->getID()));
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        log.push_back("moved" + std::to_string(t->getID()));
    };
    l->onTouchEnded = [&](Touch* t, Event*) {
        log.push_back("ended" + std::to_string(t->getID()));
    };
    events->addEventListenerWithSceneGraphPriority(l, node);

    intptr_t id[] = {1};
    float x[] = {10}, y[] = {10};
    view->handleTouchesBegin(1, id, x, y);
    events->setEnabled(false);
    view->handleTouchesEnd(1, id, x, y);
    events->setEnabled(true);
    view->handleTouchesBegin(1, id, x, y);
    ASSERT_NE(firstTouch, nullptr);
    EXPECT_EQ(firstTouch->getReferenceCount(), 1u) << "the ended touch is held by the test alone";
    view->handleTouchesMove(1, id, x, y);
    view->handleTouchesEnd(1, id, x, y);
    EXPECT_EQ(testing::PrintToString(log), testing::PrintToString(std::vector<std::string>{
                                               "began0", "began0", "moved0", "ended0"}));
    firstTouch->release();
    events->removeEventListener(l);
    node->removeFromParent();
}

// A listener added while an event is dispatched joins when the outermost dispatch ends: an event
// dispatched from a handler does not reach it yet, and setPriority does not find it yet.
TEST_F(EventDispatcherOrder, ListenerAddedDuringAnEventJoinsAfterTheOutermost) {
    EventListenerCustom* late = listener("late");
    late->retain();
    bool nested = false;
    auto* outer = EventListenerCustom::create("e", [&](EventCustom*) {
        heard.push_back("outer");
        if (nested || late->isRegistered()) return;
        events->addEventListenerWithFixedPriority(late, 2);
        events->setPriority(late, -2);  // not found yet: it keeps 2
        nested = true;
        events->dispatchCustomEvent("e");
        nested = false;
    });
    events->addEventListenerWithFixedPriority(outer, 1);
    EXPECT_EQ(dispatch(), "outer,outer");
    EXPECT_EQ(dispatch(), "outer,late");
    events->removeEventListener(outer);
    events->removeEventListener(late);
    late->release();
}

// A one-by-one listener that leaves the dispatcher from its own callback neither claims the touch
// nor swallows it: the listeners after it hear the touch.
TEST_F(EventDispatcherOrder, TouchListenerLeavingInItsCallbackNeitherClaimsNorSwallows) {
    GLView* view = GLViewImpl::createWithRect("leaving", Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    std::vector<std::string> log;
    auto* leaving = EventListenerTouchOneByOne::create();
    leaving->setSwallowTouches(true);
    leaving->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("leaving began");
        events->removeEventListener(leaving);
        return true;
    };
    leaving->onTouchEnded = [&](Touch*, Event*) { log.push_back("leaving ended"); };
    auto* below = EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("below began");
        return true;
    };
    below->onTouchEnded = [&](Touch*, Event*) { log.push_back("below ended"); };
    events->addEventListenerWithFixedPriority(leaving, -2);
    events->addEventListenerWithFixedPriority(below, -1);

    intptr_t id[] = {1};
    float x[] = {10}, y[] = {10};
    view->handleTouchesBegin(1, id, x, y);
    // Back before the touch ends, it hears no end of a touch it never claimed.
    events->addEventListenerWithFixedPriority(leaving, -2);
    view->handleTouchesEnd(1, id, x, y);
    EXPECT_EQ(testing::PrintToString(log), testing::PrintToString(std::vector<std::string>{
                                               "leaving began", "below began", "below ended"}));
    events->removeEventListener(leaving);
    events->removeEventListener(below);
}

// The notification node runs outside the running scene: its listeners are heard after those of
// every node of the scene, whatever its global Z order, and before fixed priorities above 0.
TEST_F(EventDispatcherOrder, NotificationNodeListenersComeAfterTheScene) {
    Node* top = Node::create();
    scene->addChild(top);
    Node* notification = Node::create();
    notification->setGlobalZOrder(10);
    director->setNotificationNode(notification);
    ASSERT_TRUE(notification->isRunning());
    listen(notification, "notification");
    listen(top, "scene");
    events->addEventListenerWithFixedPriority(listener("fixed"), 1);
    EXPECT_EQ(dispatch(), "scene,notification,fixed");
    director->setNotificationNode(nullptr);
    EXPECT_EQ(dispatch(), "scene,fixed");
}

// An event is looked at after each listener: one dispatched again after a listener stopped it
// stays stopped and reaches the first listener only.
TEST_F(EventDispatcherOrder, StoppedEventDispatchedAgainReachesTheFirstListener) {
    auto* first = EventListenerCustom::create("e", [this](EventCustom* event) {
        heard.push_back("first");
        event->stopPropagation();
    });
    events->addEventListenerWithFixedPriority(first, 1);
    events->addEventListenerWithFixedPriority(listener("second"), 2);
    EventCustom event("e");
    for (const char* round : {"fresh", "stopped"}) {
        heard.clear();
        events->dispatchEvent(&event);
        EXPECT_EQ(testing::PrintToString(heard),
                  testing::PrintToString(std::vector<std::string>{"first"}))
            << round;
    }
}

// An event's current target is the listener's node during its call and nothing once dispatched
// (a script may keep the event past the node).
TEST_F(EventDispatcherOrder, EventHasNoCurrentTargetOnceDispatched) {
    Node* node = Node::create();
    scene->addChild(node);
    Node* during = nullptr;
    events->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("e", [&](EventCustom* e) { during = e->getCurrentTarget(); }),
        node);
    EventCustom event("e");
    events->dispatchEvent(&event);
    EXPECT_EQ(during, node);
    EXPECT_EQ(event.getCurrentTarget(), nullptr);
}

// Listeners removed one by one, by their node, with their node and re-added: the others keep
// their order, each listener is heard once, and the count follows.
TEST_F(EventDispatcherOrder, ListenersRemovedOneByOneLeaveTheOthersInOrder) {
    constexpr int kCount = 300;
    std::vector<EventListenerCustom*> fixed;
    std::vector<Node*> nodes;
    for (int i = 0; i < kCount; ++i) {
        fixed.push_back(listener("f" + std::to_string(i)));
        events->addEventListenerWithFixedPriority(fixed.back(), 1 + i % 5);
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
        listen(nodes.back(), "n" + std::to_string(i));
    }
    for (EventListenerCustom* l : fixed) l->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    std::vector<bool> fixedIn(kCount, true), nodeIn(kCount, true);
    std::vector<int> readded;
    auto expected = [&] {
        std::string joined;
        auto add = [&joined](const std::string& name) {
            joined += (joined.empty() ? "" : ",") + name;
        };
        for (int i = kCount - 1; i >= 0; --i)  // the later drawn on top
            if (nodeIn[i]) add("n" + std::to_string(i));
        for (int priority = 1; priority <= 5; ++priority) {
            for (int i = 0; i < kCount; ++i)
                if (fixedIn[i] && 1 + i % 5 == priority) add("f" + std::to_string(i));
            if (priority == 5)
                for (int i : readded) add("f" + std::to_string(i));
        }
        return joined;
    };
    std::size_t listening = 2 * kCount;
    for (int round = 0; round < 3; ++round) {
        for (int i = round; i < kCount; i += 3 + round) {
            if (fixedIn[i]) {
                events->removeEventListener(fixed[i]);
                fixedIn[i] = false;
                --listening;
            }
            if (!nodeIn[i]) continue;
            nodeIn[i] = false;
            --listening;
            if (i % 2)
                events->removeEventListenersForTarget(nodes[i]);
            else
                nodes[i]->removeFromParent();  // the node goes, and its listener with it
        }
        // One removed listener comes back, after every listener of its priority.
        const int back = round * 7 + 3;
        if (!fixedIn[back]) {
            events->addEventListenerWithFixedPriority(fixed[back], 5);
            readded.push_back(back);
            ++listening;
        }
        EXPECT_EQ(events->getListenerCount(), listening) << "round " << round;
        EXPECT_EQ(dispatch(), expected()) << "round " << round;
    }
    for (EventListenerCustom* l : fixed) {
        events->removeEventListener(l);
        l->release();
    }
}

// A touch listener removed (and let go) from a custom event's handler, before a touch begins
// from the same handler: the touch's look at earlier claims passes over it.
TEST_F(EventDispatcherOrder, TouchBegunAfterATouchListenerWentFromAHandler) {
    GLView* view = GLViewImpl::createWithRect("went", Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    Node* node = Node::create();
    scene->addChild(node);
    auto* gone = EventListenerTouchOneByOne::create();
    gone->onTouchBegan = [](Touch*, Event*) { return true; };
    events->addEventListenerWithSceneGraphPriority(gone, node);
    auto* stays = EventListenerTouchOneByOne::create();
    int began = 0;
    stays->onTouchBegan = [&began](Touch*, Event*) {
        ++began;
        return true;
    };
    events->addEventListenerWithFixedPriority(stays, 1);
    PoolManager::getInstance()->getCurrentPool()->clear();  // the dispatcher holds them alone
    intptr_t id[] = {1};
    float x[] = {10}, y[] = {10};
    auto* handler = EventListenerCustom::create("e", [&](EventCustom*) {
        events->removeEventListener(gone);
        view->handleTouchesBegin(1, id, x, y);
        view->handleTouchesEnd(1, id, x, y);
    });
    events->addEventListenerWithFixedPriority(handler, 1);
    dispatch();
    EXPECT_EQ(began, 1);
    events->removeEventListener(stays);
    events->removeEventListener(handler);
}

}  // namespace

namespace {

using namespace cocos2d;

// Priority 0 belongs to the scene graph: a fixed listener asking for it is refused with a log
// line, never heard, and stays free to be added with another priority.
TEST_F(EventDispatcherOrder, FixedPriorityZeroIsARefusalTheLogSays) {
    EventListenerCustom* refused = listener("zero");
    testing::internal::CaptureStdout();
    events->addEventListenerWithFixedPriority(refused, 0);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("refused a listener of fixed priority 0"), std::string::npos) << logged;
    EXPECT_FALSE(refused->isRegistered());
    EXPECT_EQ(dispatch(), "");
    events->addEventListenerWithFixedPriority(refused, 1);
    EXPECT_EQ(dispatch(), "zero");
    events->setPriority(refused, 0);  // nor is it given later
    EXPECT_EQ(refused->getFixedPriority(), 1);
}

}  // namespace
