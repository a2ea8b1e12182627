// The touch dispatch manager as the engine sees it: one fixed-priority listener while any node is
// touch-enabled, none once the last one is switched off, and its description.

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "host/touch/LuaEventNode.h"
#include "host/touch/LuaNodeManager.h"
#include "host/touch/LuaTouchEventManager.h"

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
    EXPECT_EQ(LuaNodeManager::getInstance()->getEventNode(a, false), ea) << "one event node per node";

    ea->setTouchEnabled(true);
    eb->setTouchEnabled(true);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1) << "one listener for all nodes";
    LuaTouchEventManager* manager = LuaTouchEventManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getTouchableNodes().size(), 2u);
    EXPECT_EQ(manager->getDescription(), "<LuaTouchEventManager | tag = -1>");
    EXPECT_TRUE(manager->isRunning()) << "runs without a scene";

    ea->setTouchMode(0);  // registered again, still listed once
    EXPECT_EQ(manager->getTouchableNodes().size(), 2u);
    EXPECT_EQ(ea->getTouchMode(), 0);

    ea->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1);
    eb->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->getListenerCount(), before) << "the last node switched off ends the manager";

    LuaNodeManager::removeTouchEvent(ea);
    EXPECT_FALSE(ea->isTouchEnabled());
    EXPECT_FALSE(ea->isNodeRunning());
    EXPECT_EQ(LuaNodeManager::getInstance()->getEventNode(a, false), nullptr);
    LuaNodeManager::removeTouchEvent(eb);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
