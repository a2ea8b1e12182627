// Menu items given themselves or one of their ancestors to show: a node cannot be its own child,
// so the item refuses it and keeps what it showed; its place in the scene and its references are
// unchanged (held, the node would keep itself alive).

#include <gtest/gtest.h>

#include <functional>

#include "2d/Label.h"
#include "2d/MenuItem.h"
#include "2d/MenuItemLabel.h"
#include "2d/Sprite.h"
#include "image_fixture.h"

namespace {

using namespace cocos2d;

using image_fixture::drain;

// Each item is given itself and then holder, its parent; either would make a node its own
// ancestor, so both must be refused with the item's parent, holder's parent and both reference
// counts as they were.
TEST(MenuItems, RefuseToShowThemselvesOrTheirAncestors) {
    auto* root = Node::create();
    // Retaining root keeps the tree alive until the release at the end.
    root->retain();
    auto* holder = Node::create();
    root->addChild(holder);
    auto* sprite = MenuItemSprite::create(Sprite::create(), Sprite::create());
    auto* label = MenuItemLabel::create(Label::create());
    auto* toggle = MenuItemToggle::create();
    // The toggle starts with exactly one sub-item, the size its case checks stays.
    toggle->addSubItem(MenuItemLabel::create(Label::create()));
    toggle->setSelectedIndex(0);
    const struct {
        const char* what;
        MenuItem* item;
        std::function<void(Node* shown)> give;
        std::function<bool()> unchanged;
    } cases[] = {
        {"a sprite item's normal image", sprite, [&](Node* n) { sprite->setNormalImage(n); },
         [&] {
             return sprite->getNormalImage() && sprite->getNormalImage() != sprite &&
                    sprite->getNormalImage() != holder;
         }},
        {"a sprite item's selected image", sprite, [&](Node* n) { sprite->setSelectedImage(n); },
         [&] {
             return sprite->getSelectedImage() && sprite->getSelectedImage() != sprite &&
                    sprite->getSelectedImage() != holder;
         }},
        {"a label item's label", label, [&](Node* n) { label->setLabel(n); },
         [&] {
             return label->getLabel() && label->getLabel() != label && label->getLabel() != holder;
         }},
        {"a toggle's sub-item", toggle,
         [&](Node* n) {
             // holder is a plain node, so the cast skips it and only the toggle itself is offered
             // as a sub-item.
             if (auto* item = dynamic_cast<MenuItem*>(n)) toggle->addSubItem(item);
         },
         [&] { return toggle->getSubItems().size() == 1; }},
    };
    for (const auto& c : cases) {
        holder->addChild(c.item);
        // Counts are read once the item is in holder; taking either node would raise them.
        const int references = c.item->getReferenceCount();
        const int holderReferences = holder->getReferenceCount();
        for (Node* shown : {static_cast<Node*>(c.item), holder}) {
            c.give(shown);
            // Moving the selection to index 1, where a taken sub-item would sit, also tries to
            // show it.
            if (c.item == toggle) toggle->setSelectedIndex(1);
            EXPECT_TRUE(c.unchanged()) << c.what;
            EXPECT_EQ(c.item->getParent(), holder) << c.what;
            EXPECT_EQ(holder->getParent(), root) << c.what;
            EXPECT_EQ(c.item->getReferenceCount(), references) << c.what;
            EXPECT_EQ(holder->getReferenceCount(), holderReferences) << c.what;
        }
        // Each item leaves holder before the next case begins.
        c.item->removeFromParent();
    }
    root->release();
    drain();
}

}  // namespace
