// Components on a node: the node's update runs each enabled component's update in the order they
// were added (also when an update removes components), and a controller schedules its owner's
// update so that its components run every frame. A render component holds no node that holds it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Component.h"
#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "editor/components/Components.h"

namespace {

using namespace cocos2d;

// Logs its name for each update; may remove a component of its owner on its first update.
class LoggedComponent : public Component {
public:
    static LoggedComponent* create(const std::string& name, std::vector<std::string>* log) {
        auto* c = new LoggedComponent();
        c->setName(name);
        c->_log = log;
        c->autorelease();
        return c;
    }
    void update(float) override {
        _log->push_back(getName());
        if (!_removes.empty() && getOwner()) {
            getOwner()->removeComponent(_removes);
            _removes.clear();
        }
    }
    std::string _removes;

private:
    std::vector<std::string>* _log = nullptr;
};

TEST(Components, TheNodeUpdateRunsEnabledComponentsInTheOrderAdded) {
    std::vector<std::string> log;
    Node* node = Node::create();
    node->retain();
    LoggedComponent* first = LoggedComponent::create("first", &log);
    LoggedComponent* second = LoggedComponent::create("second", &log);
    LoggedComponent* third = LoggedComponent::create("third", &log);
    for (Component* c : {static_cast<Component*>(first), static_cast<Component*>(second),
                         static_cast<Component*>(third)})
        ASSERT_TRUE(node->addComponent(c));
    second->setEnabled(false);
    node->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));

    // The first removes the third, which then is not updated in the same pass.
    log.clear();
    second->setEnabled(true);
    first->_removes = "third";
    node->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(node->getComponent("third"), nullptr);
    node->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Components, AControllerSchedulesItsOwnerSoComponentsUpdateEveryFrame) {
    std::vector<std::string> log;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Node* node = Node::create();
    node->retain();
    node->addComponent(LoggedComponent::create("logged", &log));
    node->onEnter();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty()) << "nothing schedules a plain node's update";

    node->addComponent(cocostudio::ComController::create());
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"logged", "logged"}));
    node->onExit();
    node->cleanup();
    node->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The owner is not held: a node that goes is forgotten by a component given it by hand (one the
// node never took), which another node can then take.
TEST(Components, AnOwnerSetByHandIsForgottenWhenTheNodeGoes) {
    Component* component = Component::create();
    component->retain();
    Node* node = Node::create();
    node->retain();
    component->setOwner(node);
    EXPECT_EQ(component->getOwner(), node);
    node->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(component->getOwner(), nullptr);
    Node* other = Node::create();
    EXPECT_TRUE(other->addComponent(component));
    EXPECT_EQ(component->getOwner(), other);
    component->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A node that goes lets its components go; one a script gave another owner by hand while the
// node held it keeps that owner.
TEST(Components, ANodeThatGoesLeavesAnOwnerSetByHandToItsComponents) {
    Component* component = Component::create();
    component->retain();
    Node* holder = Node::create();
    holder->retain();
    Node* owner = Node::create();
    owner->retain();
    ASSERT_TRUE(holder->addComponent(component));
    EXPECT_EQ(component->getReferenceCount(), 3u);  // the test, the pool and the holder
    component->setOwner(owner);
    holder->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(component->getReferenceCount(), 1u);
    EXPECT_EQ(component->getOwner(), owner);
    owner->release();
    EXPECT_EQ(component->getOwner(), nullptr);
    component->release();
}

// A render component never holds a node that holds it (its owner or one of the owner's
// ancestors): once the script lets them go, the nodes go, and the owner with them.
TEST(Components, ARenderComponentNeverHoldsANodeThatHoldsIt) {
    enum class Way { SetOwner, SetOwnersParent, TakenUnderItsNode };
    for (Way way : {Way::SetOwner, Way::SetOwnersParent, Way::TakenUnderItsNode}) {
        SCOPED_TRACE(static_cast<int>(way));
        Node* parent = Node::create();
        Node* owner = Node::create();
        parent->addChild(owner);
        auto* render = cocostudio::ComRender::create(
            way == Way::TakenUnderItsNode ? parent : nullptr, "render");
        render->retain();
        ASSERT_TRUE(owner->addComponent(render));
        if (way == Way::SetOwner) render->setNode(owner);
        if (way == Way::SetOwnersParent) render->setNode(parent);
        EXPECT_EQ(render->getNode(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), 1u);
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(render->getOwner(), nullptr) << "the owner went";
        render->release();
    }
}

}  // namespace
