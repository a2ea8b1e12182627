// The layout component: its owner placed and sized in the parent by edges, margins, percentages
// and stretching when the layout is refreshed, the values its setters keep consistent, and the
// refresh passed down to the owner's own children.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "image_fixture.h"
#include "ui/UIHelper.h"
#include "ui/UILayoutComponent.h"

namespace cocos2d::ui {
namespace {

using HEdge = LayoutComponent::HorizontalEdge;
using VEdge = LayoutComponent::VerticalEdge;

// A 200 x 100 parent holding a 20 x 10 owner centred on (50, 50), its component bound.
class LayoutComponentTest : public ::testing::Test {
protected:
    // Each test starts from the same tree; the parent is retained so it outlives the autorelease
    // drain, and it keeps the owner alive as its child.
    void SetUp() override {
        parent = Node::create();
        parent->retain();
        parent->setContentSize(Size(200, 100));
        owner = Node::create();
        owner->setContentSize(Size(20, 10));
        owner->setAnchorPoint(Vec2(0.5f, 0.5f));
        owner->setPosition(50, 50);
        parent->addChild(owner);
        // The owner's anchor and position are set before binding, because the component reads its
        // starting values from the owner.
        component = LayoutComponent::bindLayoutComponent(owner);
        ASSERT_NE(component, nullptr);
    }
    void TearDown() override {
        // Releasing the parent frees the owner and its component with it; draining afterwards
        // clears whatever was autoreleased during the test.
        parent->release();
        image_fixture::drain();
    }

    Node* parent = nullptr;
    Node* owner = nullptr;
    LayoutComponent* component = nullptr;
};

TEST_F(LayoutComponentTest, BindingGivesTheOneComponentWithItsDefaults) {
    // Binding a second time hands back the component already attached under "__ui_layout" rather
    // than adding another one.
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(owner), component);
    EXPECT_EQ(owner->getComponent("__ui_layout"), component);
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(nullptr), nullptr);
    EXPECT_EQ(component->getHorizontalEdge(), HEdge::None);
    EXPECT_EQ(component->getVerticalEdge(), VEdge::None);
    EXPECT_TRUE(component->isActiveEnabled());
    EXPECT_FALSE(component->isPercentWidthEnabled() || component->isStretchWidthEnabled() ||
                 component->isPositionPercentXEnabled() || component->isPercentOnlyEnabled());
    EXPECT_EQ(component->getPercentContentSize(), Vec2::ZERO);
    // Read from the owner.
    EXPECT_EQ(component->getSize(), Size(20, 10));
    EXPECT_EQ(component->getPosition(), Vec2(50, 50));
    EXPECT_EQ(component->getAnchorPosition(), Vec2(0.5f, 0.5f));
}

TEST_F(LayoutComponentTest, RefreshPlacesAndSizesTheOwner) {
    struct Case {
        std::string what;
        std::function<void(LayoutComponent*)> setup;
        Vec2 position;
        Size size;
    };
    // Each expectation follows from the 200 x 100 parent and the centred 20 x 10 owner. For a left
    // margin of 10, x = 10 + 20 * 0.5 = 20. For a right margin of 10, x = 200 - 10 - 10 = 180. For
    // a top margin of 5, y = 100 - 5 - 5 = 90.
    const std::vector<Case> cases = {
        {"left edge",
         [](auto* c) { c->setHorizontalEdge(HEdge::Left), c->setLeftMargin(10); },
         {20, 50},
         {20, 10}},
        {"right edge",
         [](auto* c) { c->setHorizontalEdge(HEdge::Right), c->setRightMargin(10); },
         {180, 50},
         {20, 10}},
        {"top edge",
         [](auto* c) { c->setVerticalEdge(VEdge::Top), c->setTopMargin(5); },
         {50, 90},
         {20, 10}},
        {"an edge on each axis: setting one keeps the other's margins",
         [](auto* c) {
             // Setting the vertical edge must not reset the horizontal margin, so both edges
             // apply: (180, 90).
             c->setHorizontalEdge(HEdge::Right), c->setRightMargin(10);
             c->setVerticalEdge(VEdge::Top), c->setTopMargin(5);
         },
         {180, 90},
         {20, 10}},
        {"horizontal centre at a percentage",
         [](auto* c) { c->setHorizontalEdge(HEdge::Center), c->setPositionPercentX(0.6f); },
         {120, 50},
         {20, 10}},
        {"position percentages",
         [](auto* c) {
             // A position percentage is a share of the parent: 0.75 * 200 = 150 and 0.1 * 100 =
             // 10.
             c->setPositionPercentXEnabled(true), c->setPositionPercentYEnabled(true);
             c->setPositionPercentX(0.75f), c->setPositionPercentY(0.1f);
         },
         {150, 10},
         {20, 10}},
        {"size percentages",
         [](auto* c) {
             // A size percentage is a share of the parent's size, 0.5 * 200 = 100 by 0.3 * 100 =
             // 30, while the centred position stays at (50, 50).
             c->setUsingPercentContentSize(true), c->setPercentContentSize(Vec2(0.5f, 0.3f));
         },
         {50, 50},
         {100, 30}},
        {"stretched between the left and right margins",
         [](auto* c) {
             // Width = 200 - 10 - 30 = 160, so the centre lies at 10 + 80 = 90.
             c->setHorizontalEdge(HEdge::Left), c->setStretchWidthEnabled(true);
             c->setLeftMargin(10), c->setRightMargin(30);
         },
         {90, 50},
         {160, 10}},
        {"stretched between the bottom and top margins",
         [](auto* c) {
             // Height = 100 - 10 - 20 = 70, so the centre lies at 10 + 35 = 45.
             c->setVerticalEdge(VEdge::Bottom), c->setStretchHeightEnabled(true);
             c->setBottomMargin(10), c->setTopMargin(20);
         },
         {50, 45},
         {20, 70}},
        {"percentages only: no stretching",
         [](auto* c) {
             // With percent-only on, the stretch is ignored and only the left margin places the
             // owner: 10 + 10 = 20.
             c->setPercentOnlyEnabled(true), c->setHorizontalEdge(HEdge::Left);
             c->setStretchWidthEnabled(true), c->setLeftMargin(10);
         },
         {20, 50},
         {20, 10}},
        {"inactive: left alone",
         [](auto* c) {
             // An inactive component leaves the owner where SetUp put it, even though an edge and
             // a margin are set.
             c->setHorizontalEdge(HEdge::Right), c->setRightMargin(0), c->setActiveEnabled(false);
         },
         {50, 50},
         {20, 10}},
    };
    for (const Case& c : cases) {
        // Tearing down and setting up again gives each case a new parent, owner and component, so
        // no setting carries over from one case to the next.
        TearDown();  // a fresh owner for each case
        SetUp();
        c.setup(component);
        component->refreshLayout();
        EXPECT_TRUE(owner->getPosition().fuzzyEquals(c.position, 1e-3f)) << c.what;
        EXPECT_NEAR(owner->getContentSize().width, c.size.width, 1e-3f) << c.what;
        EXPECT_NEAR(owner->getContentSize().height, c.size.height, 1e-3f) << c.what;
    }
}

TEST_F(LayoutComponentTest, SettersKeepMarginsAndPercentagesWithTheOwner) {
    // Every margin and percentage is derived from the new position. Left = 30 - 20 * 0.5 = 20;
    // right = 200 - 20 - 20 = 160; bottom = 40 - 10 * 0.5 = 35; top = 100 - 35 - 10 = 55. The
    // percentages are 30 / 200 = 0.15 and 40 / 100 = 0.4.
    component->setPosition(Vec2(30, 40));
    EXPECT_EQ(owner->getPosition(), Vec2(30, 40));
    EXPECT_FLOAT_EQ(component->getLeftMargin(), 20);
    EXPECT_FLOAT_EQ(component->getRightMargin(), 160);
    EXPECT_FLOAT_EQ(component->getBottomMargin(), 35);
    EXPECT_FLOAT_EQ(component->getTopMargin(), 55);
    EXPECT_FLOAT_EQ(component->getPositionPercentX(), 0.15f);
    EXPECT_FLOAT_EQ(component->getPositionPercentY(), 0.4f);

    // A new size updates the percentages, 50 / 200 = 0.25 and 20 / 100 = 0.2, and the left margin
    // becomes 30 - 50 * 0.5 = 5.
    component->setSize(Size(50, 20));
    EXPECT_EQ(owner->getContentSize(), Size(50, 20));
    EXPECT_EQ(component->getPercentContentSize(), Vec2(0.25f, 0.2f));
    EXPECT_FLOAT_EQ(component->getLeftMargin(), 5);

    // A new anchor keeps the box where it was.
    const Rect box = owner->getBoundingBox();
    // The box origin was (30 - 25, 40 - 10) = (5, 30). With anchor zero, the position moves to
    // that origin.
    component->setAnchorPosition(Vec2::ZERO);
    EXPECT_EQ(owner->getBoundingBox().origin, box.origin);
    EXPECT_EQ(owner->getPosition(), Vec2(5, 30));

    // Stretching and size percentages exclude each other.
    component->setPercentWidthEnabled(true);
    // Whichever of the two flags is enabled last turns the other off.
    component->setStretchWidthEnabled(true);
    EXPECT_FALSE(component->isPercentWidthEnabled());
    component->setPercentWidthEnabled(true);
    EXPECT_FALSE(component->isStretchWidthEnabled());
    // An edge and a position percentage too.
    component->setPositionPercentXEnabled(true);
    // The same rule holds here: the edge set last clears the percentage, and the percentage
    // enabled last sets the edge back to None.
    component->setHorizontalEdge(HEdge::Right);
    EXPECT_FALSE(component->isPositionPercentXEnabled());
    component->setPositionPercentXEnabled(true);
    EXPECT_EQ(component->getHorizontalEdge(), HEdge::None);
}

TEST_F(LayoutComponentTest, ParentResizeFollowsThroughTheTree) {
    component->setHorizontalEdge(HEdge::Right);
    component->setRightMargin(10);
    component->setPercentHeightEnabled(true);
    component->setPercentHeight(0.5f);
    // A child of the owner takes half of it.
    Node* inner = Node::create();
    // The inner node is a child of the owner, so its percentage is taken of the owner's width once
    // the owner has been laid out.
    owner->addChild(inner);
    LayoutComponent* innerLayout = LayoutComponent::bindLayoutComponent(inner);
    innerLayout->setPercentWidthEnabled(true);
    innerLayout->setPercentWidth(0.5f);

    // Resizing the parent alone moves nothing; only doLayout refreshes the components.
    parent->setContentSize(Size(400, 300));
    Helper::doLayout(parent);
    // x = 400 - 10 - 10 = 380, while y keeps 50 because no vertical rule is set. Height = 0.5 *
    // 300 = 150, and the inner width = 0.5 * 20 = 10.
    EXPECT_EQ(owner->getPosition(), Vec2(380, 50));
    EXPECT_EQ(owner->getContentSize(), Size(20, 150));
    EXPECT_FLOAT_EQ(inner->getContentSize().width, 10);

    // With the layout system off, nothing moves.
    Helper::changeLayoutSystemActiveState(false);
    parent->setContentSize(Size(100, 100));
    Helper::doLayout(parent);
    Helper::changeLayoutSystemActiveState(true);
    EXPECT_EQ(owner->getPosition(), Vec2(380, 50));
}

}  // namespace
}  // namespace cocos2d::ui
