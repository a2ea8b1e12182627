// Menu items that show a label: their size is the label's, a disabled item shows its disabled
// colour, selection zooms, and font items take the class-wide font when they are made.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "2d/FontFreeType.h"
#include "2d/ActionManager.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "2d/MenuItemLabel.h"
#include "base/Director.h"
#include "image_fixture.h"

namespace {

using namespace cocos2d;

using image_fixture::drain;

// The label uses the default FreeType font at size 20, so the item's size follows that font's
// metrics; only the height is pinned to a number, and the width is always compared with the
// label's own.
TEST(MenuItemLabel, TakesTheSizeOfItsLabelAndShowsItsStates) {
    Label* label = Label::createWithTTF("Play", FontFreeType::defaultFontPath(), 20);
    MenuItemLabel* item = MenuItemLabel::create(label);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getLabel(), label);
    // create makes the label a child of the item, which is why replacing it later is checked
    // through the old label's parent.
    EXPECT_EQ(label->getParent(), item);
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ZERO);  // drawn up from the item's corner
    EXPECT_EQ(item->getContentSize().width, label->getContentSize().width);
    EXPECT_EQ(item->getContentSize().height, 24);
    // setString passes the text to the label and then resizes the item, so the item's width again
    // equals the label's, and the longer text must make it wider than 90.
    item->setString("Play again");
    EXPECT_EQ(label->getString(), "Play again");
    EXPECT_EQ(item->getContentSize().width, label->getContentSize().width);
    EXPECT_GT(item->getContentSize().width, 90);

    EXPECT_EQ(item->getDisabledColor(), Color3B(126, 126, 126));
    // Setting a colour before disabling checks that disabling keeps it: enabling again must bring
    // back exactly this colour and not the disabled one.
    item->setColor(Color3B(10, 20, 30));
    item->setEnabled(false);
    EXPECT_EQ(item->getColor(), Color3B(126, 126, 126));
    EXPECT_EQ(label->getDisplayedColor(), Color3B(126, 126, 126));  // cascaded to the label
    item->setEnabled(true);
    EXPECT_EQ(item->getColor(), Color3B(10, 20, 30));

    // selected starts one zoom action on the item; activate then stops it and puts the scale back
    // to 1, so no action is left running.
    item->selected();
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getNumberOfRunningActions(), 1);  // the zoom
    item->activate();
    EXPECT_EQ(item->getNumberOfRunningActions(), 0);
    EXPECT_EQ(item->getScale(), 1.0f);

    // Replacing the label takes the old one out of the item, so its parent becomes null and the
    // item still has one child.
    Label* other = Label::createWithTTF("Quit", FontFreeType::defaultFontPath(), 20);
    item->setLabel(other);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1);
    Label* adopted = Label::createWithTTF("Back", FontFreeType::defaultFontPath(), 20);
    // Added first as an ordinary child, the label must not be counted twice once it becomes the
    // label, so the child count stays 1.
    item->addChild(adopted);
    item->setLabel(adopted);  // a child of the item may become its label
    EXPECT_EQ(item->getLabel(), adopted);
    EXPECT_EQ(item->getChildrenCount(), 1);
    MenuItemLabel::create(Node::create())->setString("x");  // no label to take a text: ignored
    drain();
}

// Selection zooms the item to a fifth over the scale it had, and unselection or activation brings
// that scale back; a disabled item neither zooms nor shrinks.
TEST(MenuItemLabel, SelectionZoomsFromTheScaleItHad) {
    MenuItemLabel* item =
        MenuItemLabel::create(Label::createWithTTF("Play", FontFreeType::defaultFontPath(), 20));
    ASSERT_NE(item, nullptr);
    // Scale 2 is the base here: a fifth more gives 2.4, the value every selected step expects.
    item->setScale(2);
    // The item must be running for its actions to advance in the action manager.
    item->onEnter();  // running: its actions run
    ActionManager* actions = Director::getInstance()->getActionManager();
    // run ticks once with no time so the actions start, then advances them by the given seconds;
    // each step runs 0.2 s, and the expected scales are the zooms' end values.
    const auto run = [actions](float seconds) {
        actions->update(0);  // the actions' first tick
        actions->update(seconds);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        float scale;
    } steps[] = {
        {"selected", [&] { item->selected(); }, 2.4f},
        {"unselected", [&] { item->unselected(); }, 2.0f},
        {"selected again while the zoom back runs",
         [&] {
             // Selected for 0.05 s, then unselected for 0.02 s while zooming back, then selected
             // again: the expected 2.4 shows the target comes from the scale before the first
             // selection, not from the partly zoomed one.
             item->selected();
             run(0.05f);
             item->unselected();
             run(0.02f);
             item->selected();
         },
         2.4f},
        {"activated while zoomed", [&] { item->activate(); }, 2.0f},
        {"disabled, then selected",
         [&] {
             // Disabled at scale 2, the item must stay at 2 when selected.
             item->setEnabled(false);
             item->selected();
         },
         2.0f},
        {"disabled and scaled, then unselected",
         [&] {
             // The scale is set to 3 while the item is disabled; unselecting must not bring back
             // the old 2.
             item->setScale(3);
             item->unselected();
         },
         3.0f},
    };
    // The steps share one item and run in order, each starting from the scale the one before it
    // left.
    for (const auto& step : steps) {
        step.act();
        run(0.2f);
        EXPECT_FLOAT_EQ(item->getScale(), step.scale) << step.what;
    }
    // Leaving the scene and clearing the shared action manager keeps no action running after the
    // test.
    item->onExit();
    actions->removeAllActions();
    drain();
}

// The class-wide name and size are checked first; the size changed later is set back to 32 right
// after use.
TEST(MenuItemFont, UsesTheClassWideFontWhenMade) {
    EXPECT_EQ(MenuItemFont::getFontName(), "Marker Felt");
    EXPECT_EQ(MenuItemFont::getFontSize(), 32);
    MenuItemFont* big = MenuItemFont::create("Start");
    auto* label = dynamic_cast<Label*>(big->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getSystemFontName(), "Marker Felt");
    EXPECT_EQ(label->getSystemFontSize(), 32);
    EXPECT_EQ(big->getContentSize().width, label->getContentSize().width);
    EXPECT_GT(big->getContentSize().height, 30);

    MenuItemFont::setFontSize(16);
    MenuItemFont* small = MenuItemFont::create("Start");
    MenuItemFont::setFontSize(32);
    // The item keeps the size it was made with, 16, though the class-wide size went back to 32.
    EXPECT_EQ(small->getFontSizeObj(), 16);
    EXPECT_LT(small->getContentSize().width, big->getContentSize().width);
    // With its own size set to 32 the item becomes as wide as the one made at 32.
    small->setFontSizeObj(32);
    EXPECT_EQ(small->getContentSize().width, big->getContentSize().width);
    small->setFontNameObj("DejaVu Sans");
    EXPECT_EQ(small->getFontNameObj(), "DejaVu Sans");
    EXPECT_EQ(dynamic_cast<Label*>(small->getLabel())->getSystemFontName(), "DejaVu Sans");
    drain();
}

TEST(MenuItemAtlasFont, ShowsACharacterMapLabel) {
    // A 40 by 30 image is written to the temp directory and its path used as the character map.
    const std::string path = image_fixture::writePng(
        (std::filesystem::temp_directory_path() / "h19_item_digits.png").string(), 40, 30);
    // Each character is 10 wide and 15 high, mapped from '0': three characters give width 30, and
    // two, after setString, give 20.
    MenuItemAtlasFont* item = MenuItemAtlasFont::create("123", path, 10, 15, '0');
    ASSERT_NE(item, nullptr);
    ASSERT_NE(dynamic_cast<LabelAtlas*>(item->getLabel()), nullptr);
    EXPECT_EQ(item->getContentSize().width, 30);
    EXPECT_EQ(item->getContentSize().height, 15);
    item->setString("12");
    EXPECT_EQ(item->getContentSize().width, 20);
    drain();
}

}  // namespace
