// The node tree: children retained in order, parent links, lookups, removal.

#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"

namespace {

using namespace cocos2d;

TEST(Node, ChildrenAreRetainedFoundAndReleased) {
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    Node* parent = Node::create();
    Sprite* a = Sprite::create();
    Node* b = Node::create();
    parent->retain();
    a->retain();
    parent->addChild(a, 2, 7);
    parent->addChild(b, 1, "b");
    parent->addChild(a);       // already has a parent: refused
    parent->addChild(parent);  // itself: refused
    pool->clear();

    ASSERT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(parent->getChildren().at(0), a);
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(a->getLocalZOrder(), 2);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByName("b"), b);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 2u);

    a->removeFromParent();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->release();  // releases b with it
    a->setPosition(3, 4);
    EXPECT_EQ(a->getPositionX(), 3);
    EXPECT_EQ(a->getPositionY(), 4);
    a->release();
}

TEST(Sprite, CreateWithFileNeedsAnImage) {
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::create("hero.png"), nullptr);  // no such file here: no sprite
    const std::string file = "../bindings/services/fixtures/hero.png";
    Sprite* sprite = Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFileName(), file);
    EXPECT_EQ(sprite->getContentSize().width, 48);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
