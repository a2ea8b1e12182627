// The touch dispatch manager as the engine sees it: one fixed-priority listener while any node is
// touch-enabled, none once the last one is switched off, its description, and a listener of the
// scripts' own that the manager must leave alone.

#include <gtest/gtest.h>
#include <lua.hpp>

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "host/touch/LuaEventNode.h"
#include "host/touch/LuaNodeManager.h"
#include "host/touch/LuaTouchEventManager.h"
#include "base/Touch.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"

namespace {

using namespace cocos2d;

TEST(LuaTouchEventManager, ListensOnlyWhileNodesAreTouchEnabled) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const std::size_t before = dispatcher->getListenerCount();
    Node* a = Node::create();
    Node* b = Node::create();
    LuaEventNode* ea = LuaNodeManager::getInstance()->getEventNode(a, true);
    LuaEventNode* eb = LuaNodeManager::getInstance()->getEventNode(b, true);
    ASSERT_NE(ea, eb);
    EXPECT_EQ(LuaNodeManager::getInstance()->getEventNode(a, false), ea)
        << "one event node per node";

    ea->setTouchEnabled(true);
    eb->setTouchEnabled(true);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1) << "one listener for all nodes";
    LuaTouchEventManager* manager = LuaTouchEventManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getTouchableNodes().size(), 2u);
    EXPECT_EQ(manager->getDescription(), "<LuaTouchEventManager | tag = -1>");
    EXPECT_TRUE(manager->isRunning()) << "runs without a scene";

    ea->setTouchMode(0);  // still listed once
    EXPECT_EQ(manager->getTouchableNodes().size(), 2u);
    EXPECT_EQ(ea->getTouchMode(), 0);

    ea->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1);
    eb->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->getListenerCount(), before)
        << "the last node switched off ends the manager";

    LuaNodeManager::removeTouchEvent(ea);
    EXPECT_FALSE(ea->isTouchEnabled());
    EXPECT_FALSE(ea->isNodeRunning());
    EXPECT_EQ(LuaNodeManager::getInstance()->getEventNode(a, false), nullptr);
    LuaNodeManager::removeTouchEvent(eb);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Objects are looked up, never created: a node that never reached a script gets no call, and
// its capture counts as refused; once pushed, the same node is answered.
TEST(LuaEventNode, OnlyNodesThatReachedAScriptAreCalled) {
    LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    engine->runString(
        "touch_calls = 0; cc.Node.EventDispatcher = function(node, phase, event)"
        " touch_calls = touch_calls + 1; return event.name == 'began' end");
    Node* node = Node::create();
    LuaEventNode* eventNode = LuaNodeManager::getInstance()->getEventNode(node, true);
    Touch* touch = new Touch();
    touch->setTouchInfo(0, 1, 2);
    EXPECT_FALSE(eventNode->capturingTouchBegan(touch, nullptr));
    engine->stack()->pushRefObject(node, "cc.Node");
    engine->stack()->clearStack();
    EXPECT_TRUE(eventNode->capturingTouchBegan(touch, nullptr));
    EXPECT_FALSE(eventNode->capturingTouchMoved(touch, nullptr)) << "the script answered false";
    lua_State* L = engine->state();
    lua_getglobal(L, "touch_calls");
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    lua_pop(L, 1);
    LuaNodeManager::removeTouchEvent(eventNode);
    touch->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A script that removes every listener takes the manager's one too. The manager keeps its
// listener alive, so when it ends it removes its own and never a script's listener made since
// (one of the same class would otherwise take the freed listener's address).
TEST(LuaTouchEventManager, EndingLeavesTheScriptsListenersAlone) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* node = Node::create();
    node->retain();
    LuaEventNode* eventNode = LuaNodeManager::getInstance()->getEventNode(node, true);
    eventNode->setTouchEnabled(true);
    dispatcher->removeAllEventListeners();
    PoolManager::getInstance()->getCurrentPool()->clear();

    auto* own = EventListenerTouchAllAtOnce::create();
    own->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {};
    dispatcher->addEventListenerWithFixedPriority(own, 1);
    eventNode->setTouchEnabled(false);  // the last node: the manager ends
    EXPECT_TRUE(own->isRegistered());
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);

    dispatcher->removeEventListener(own);
    LuaNodeManager::removeTouchEvent(eventNode);
    node->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace

// A node that reached a script and is destroyed takes its event node out of the touch system:
// nothing answers for its address any more and the manager no longer lists it.
TEST(LuaNodeManager, ADestroyedNodeTakesItsEventNodeWithIt) {
    LuaEngine* engine = host_start_script_engine();
    ASSERT_NE(engine, nullptr);
    Node* other = Node::create();
    LuaEventNode* kept = LuaNodeManager::getInstance()->getEventNode(other, true);
    kept->setTouchEnabled(true);  // the manager stays while the destroyed node leaves it
    auto* node = new Node();
    engine->stack()->pushRefObject(node, "cc.Node");
    engine->stack()->clearStack();
    LuaEventNode* eventNode = LuaNodeManager::getInstance()->getEventNode(node, true);
    eventNode->retain();
    eventNode->setTouchEnabled(true);
    LuaTouchEventManager* manager = LuaTouchEventManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->getTouchableNodes().contains(eventNode));

    const void* address = node;
    node->release();
    EXPECT_EQ(LuaNodeManager::getInstance()->getEventNode(
                  static_cast<Node*>(const_cast<void*>(address)), false),
              nullptr);
    EXPECT_FALSE(eventNode->isTouchEnabled());
    EXPECT_FALSE(manager->getTouchableNodes().contains(eventNode));
    eventNode->release();
    LuaNodeManager::removeTouchEvent(kept);
    PoolManager::getInstance()->getCurrentPool()->clear();
}
