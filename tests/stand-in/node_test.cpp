// The node tree: children retained in order, parent links, lookups, removal.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "test_files.h"
#include "2d/ProtectedNode.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"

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

// The rotation quaternion follows every angle setter, and setting it sets the angles.
TEST(Node, TheRotationQuaternionFollowsTheAngles) {
    Node node;
    const float half = 0.70710678f;
    const struct {
        const char* what;
        void (*turn)(Node&);
        float x, y, z, w;
    } cases[] = {
        {"none", [](Node&) {}, 0, 0, 0, 1},
        {"90 degrees", [](Node& n) { n.setRotation(90); }, 0, 0, -half, half},
        {"then 180", [](Node& n) { n.setRotation(180); }, 0, 0, -1, 0},
        {"about x", [](Node& n) { n.setRotation3D(Vec3(90, 0, 0)); }, half, 0, 0, half},
        {"skewed apart", [](Node& n) { n.setRotationSkewX(30); }, half, 0, 0, half},
        {"skews agree again",
         [](Node& n) {
             n.setRotation3D(Vec3(0, 0, 0));
             n.setRotationSkewY(0);
         },
         0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        c.turn(node);
        const Quaternion& q = node.getRotationQuat();
        EXPECT_NEAR(q.x, c.x, 1e-5f) << c.what;
        EXPECT_NEAR(q.y, c.y, 1e-5f) << c.what;
        EXPECT_NEAR(q.z, c.z, 1e-5f) << c.what;
        EXPECT_NEAR(q.w, c.w, 1e-5f) << c.what;
    }
    node.setRotationQuat(Quaternion(0, 0, -half, half));
    EXPECT_NEAR(node.getRotation(), 90, 1e-3f);
    EXPECT_NEAR(node.getRotationQuat().z, -half, 1e-6f);
}

// A scene spans the window and turns and scales about its centre, while its position stays its
// lower left corner; a transition is such a scene too.
TEST(Scene, SpansTheWindowAboutItsCentre) {
    const Size win = Director::getInstance()->getWinSize();
    ASSERT_GT(win.width, 0);
    Scene* in = Scene::create();
    for (Scene* scene :
         {in, Scene::createWithPhysics(), static_cast<Scene*>(TransitionFade::create(1, in))}) {
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->getContentSize().equals(win));
        EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(scene->getBoundingBox().origin, Vec2(0, 0));
    }
    EXPECT_TRUE(Scene::createWithSize(Size(10, 20))->getContentSize().equals(Size(10, 20)));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Turning cascading on passes the parent's displayed opacity and colour down at once (the
// children were added while it was off); turning it off lets the children show their own.
TEST(Node, CascadingTurnedOnOrOffReachesTheChildrenAtOnce) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setCascadeOpacityEnabled(true);
    child->setCascadeColorEnabled(true);
    parent->setOpacity(100);
    parent->setColor(Color3B(100, 200, 50));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 100 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128 * 100 / 255);
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(100, 200, 50));

    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A child that the removal's own events add stays a child, held and found, so it never names a
// parent that has gone.
TEST(Node, AChildAddedWhileAllAreRemovedStays) {
    Scene* scene = Scene::create();
    scene->retain();
    Node* parent = Node::create();
    scene->addChild(parent);
    scene->onEnter();
    Node* leaving = Node::create();
    parent->addChild(leaving);
    Node* added = Node::create();
    added->retain();
    leaving->setOnExitCallback([parent, added] { parent->addChild(added); });
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 1);
    EXPECT_EQ(added->getParent(), parent);
    EXPECT_TRUE(added->isRunning());
    EXPECT_EQ(leaving->getParent(), nullptr);
    scene->onExit();
    scene->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(added->getParent(), nullptr);  // its parent went with the scene
    added->release();
}

// Children removed from the back, from the front and from the middle leave the others in order;
// a child a script put in the list twice (its parent link cleared, then added again) loses its
// first entry first.
TEST(Node, ChildrenRemovedFromEitherEndLeaveTheOthersInOrder) {
    Node* parent = Node::create();
    parent->retain();
    std::vector<Node*> kept;
    for (int i = 0; i < 2000; ++i) {
        Node* child = Node::create();
        child->setTag(i);
        parent->addChild(child);
        kept.push_back(child);
    }
    for (int i = 1999; i >= 1500; --i) parent->removeChild(kept[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 500; ++i) parent->removeChild(kept[static_cast<std::size_t>(i)]);
    parent->removeChild(kept[1000]);
    kept.erase(kept.begin() + 1500, kept.end());
    kept.erase(kept.begin() + 1000);
    kept.erase(kept.begin(), kept.begin() + 500);
    ASSERT_EQ(parent->getChildrenCount(), static_cast<ssize_t>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(parent->getChildren().at(i), kept[i]) << "child " << i;

    Node* twice = kept[10];
    twice->setParent(nullptr);
    parent->addChild(twice);
    parent->removeChild(twice);
    ASSERT_EQ(parent->getChildrenCount(), static_cast<ssize_t>(kept.size()));
    EXPECT_EQ(parent->getChildren().at(10), kept[11]);
    EXPECT_EQ(parent->getChildren().back(), twice);
    parent->removeChild(twice);
    EXPECT_EQ(parent->getChildrenCount(), static_cast<ssize_t>(kept.size()) - 1);
    EXPECT_EQ(parent->getChildren().back(), kept.back());
    parent->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A parent whose last holder lets it go from a child's exit handler outlives the removal that ran
// the handler (the removal goes on with it) and goes with the frame's autoreleased objects.
TEST(Node, AParentDroppedByItsChildsExitOutlivesTheRemoval) {
    struct Watched : ProtectedNode {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    const struct {
        const char* what;
        bool isProtected;
        std::function<void(ProtectedNode*, Node*)> remove;
    } cases[] = {
        {"removeChild", false, [](ProtectedNode* p, Node* c) { p->removeChild(c); }},
        {"removeAllChildren", false, [](ProtectedNode* p, Node*) { p->removeAllChildren(); }},
        {"removeProtectedChild", true,
         [](ProtectedNode* p, Node* c) { p->removeProtectedChild(c); }},
        {"removeAllProtectedChildren", true,
         [](ProtectedNode* p, Node*) { p->removeAllProtectedChildren(); }},
    };
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    for (const auto& c : cases) {
        bool gone = false;
        Scene* scene = Scene::create();
        scene->retain();
        scene->onEnter();
        auto* parent = new Watched();
        parent->gone = &gone;
        scene->addChild(parent);
        parent->release();  // the scene alone holds it
        Node* child = Node::create();
        if (c.isProtected)
            parent->addProtectedChild(child);
        else
            parent->addChild(child);
        pool->clear();
        child->setOnExitCallback([scene, parent] { scene->removeChild(parent); });
        c.remove(parent, child);
        EXPECT_FALSE(gone) << c.what;
        pool->clear();
        EXPECT_TRUE(gone) << c.what;
        scene->onExit();
        scene->release();
    }
}

// A normalized position is a share of the parent's content size: set before or after the node
// gets its parent, and followed when the parent's size changes, until a position is set.
TEST(Node, ANormalizedPositionIsAShareOfTheParentsSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(100, 40));
    Node* early = Node::create();
    early->setNormalizedPosition(Vec2(0.5f, 0.25f));
    EXPECT_EQ(early->getPosition(), Vec2::ZERO);  // no parent yet
    parent->addChild(early);
    EXPECT_EQ(early->getPosition(), Vec2(50, 10));
    Node* late = Node::create();
    parent->addChild(late);
    late->setNormalizedPosition(Vec2(1, 1));
    EXPECT_EQ(late->getPosition(), Vec2(100, 40));
    EXPECT_EQ(late->getNormalizedPosition(), Vec2(1, 1));

    parent->setContentSize(Size(200, 80));
    EXPECT_EQ(early->getPosition(), Vec2(100, 20));
    EXPECT_EQ(late->getPosition(), Vec2(200, 80));
    late->setPosition(3, 4);
    parent->setContentSize(Size(10, 10));
    EXPECT_EQ(late->getPosition(), Vec2(3, 4));
    EXPECT_EQ(early->getPosition(), Vec2(5, 2.5f));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A transform set by hand places the node until one of its own properties takes a new value:
// from then on its properties place it, as they place a node never given one. A property set to
// the value it has leaves the transform set by hand.
TEST(Node, ATransformSetByHandHoldsUntilAPropertyChanges) {
    const Quaternion turn(Vec3(0, 0, 1), 0.5f);
    const Mat4 additional = Mat4::IDENTITY;
    const struct {
        const char* what;
        std::function<void(Node*)> change;
    } cases[] = {
        {"position", [](Node* n) { n->setPosition(5, 6); }},
        {"position x", [](Node* n) { n->setPositionX(5); }},
        {"position z", [](Node* n) { n->setPositionZ(2); }},
        {"normalized position", [](Node* n) { n->setNormalizedPosition(Vec2(0.5f, 0.5f)); }},
        {"scale", [](Node* n) { n->setScale(2); }},
        {"scale x and y", [](Node* n) { n->setScale(2, 3); }},
        {"scale z", [](Node* n) { n->setScaleZ(2); }},
        {"rotation", [](Node* n) { n->setRotation(30); }},
        {"rotation skew y", [](Node* n) { n->setRotationSkewY(30); }},
        {"3D rotation", [](Node* n) { n->setRotation3D(Vec3(10, 20, 30)); }},
        {"quaternion", [&](Node* n) { n->setRotationQuat(turn); }},
        {"skew y", [](Node* n) { n->setSkewY(10); }},
        {"anchor point", [](Node* n) { n->setAnchorPoint(Vec2(0.5f, 0.5f)); }},
        {"content size", [](Node* n) { n->setContentSize(Size(4, 4)); }},
        {"anchor ignored", [](Node* n) { n->ignoreAnchorPointForPosition(true); }},
        {"additional transform", [&](Node* n) { n->setAdditionalTransform(&additional); }},
    };
    Mat4 byHand;
    Mat4::createTranslation(100, 200, 0, &byHand);
    for (const auto& c : cases) {
        Node* parent = Node::create();
        parent->setContentSize(Size(40, 20));
        Node* placed = Node::create();
        Node* plain = Node::create();
        for (Node* n : {placed, plain}) {
            n->setContentSize(Size(10, 10));
            parent->addChild(n);
        }
        placed->setNodeToParentTransform(byHand);
        EXPECT_EQ(placed->getNodeToParentTransform(), byHand) << c.what;
        c.change(placed);
        c.change(plain);
        EXPECT_EQ(placed->getNodeToParentTransform(), plain->getNodeToParentTransform()) << c.what;
    }
    Node* node = Node::create();
    node->setPosition(5, 6);
    node->setNodeToParentTransform(byHand);
    node->setPosition(5, 6);
    node->setScale(1);
    EXPECT_EQ(node->getNodeToParentTransform(), byHand) << "properties set as they were";
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Sprite, CreateWithFileNeedsAnImage) {
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::create("hero.png"), nullptr);  // no such file here: no sprite
    const std::string file = testFile("bindings/services/fixtures/hero.png");
    Sprite* sprite = Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFileName(), file);
    EXPECT_EQ(sprite->getContentSize().width, 48);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
