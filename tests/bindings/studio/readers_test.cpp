// The widget and scene readers on the fixtures of fixtures/readers: the trees they build, the
// custom-class callbacks, the attach modes, the scene's target callback, and the custom reader's
// options text and its registrations, which go with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <typeinfo>

#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/ObjectFactory.h"
#include "editor/armature/Armature.h"
#include "editor/armature/ArmatureAnimation.h"
#include "editor/components/ComAudio.h"
#include "editor/components/Components.h"
#include "editor/readers/CustomGUIReader.h"
#include "editor/readers/GUIReader.h"
#include "editor/readers/SceneReader.h"
#include "platform/FileUtils.h"
#include "tests/bindings/binding_fixture.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UILayoutParameter.h"
#include "ui/UIListView.h"
#include "ui/UILoadingBar.h"
#include "ui/UIPageView.h"
#include "ui/UIScrollView.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UITextAtlas.h"
#include "tests/support/widget_descriptions.h"
#include "ui/UITextField.h"

namespace {

using bindings_test::HostFixture;
using cocos2d::Node;
using cocostudio::CustomGUIReader;
using cocostudio::GUIReader;
using cocostudio::SceneReader;
namespace ui = cocos2d::ui;

// The widget file read by AWidgetFileBuildsItsTree. UnreadableWidgetFilesGiveNoWidget also hands
// it to the binary reader, where this JSON file must give no widget.
constexpr const char* kMenu = "fixtures/readers/menu.json";
// The scene file read by the three scene tests, whose objects are looked up by the tags 11 to 14.
// Tag 99 is absent from it.
constexpr const char* kBattle = "fixtures/readers/battle.json";

// The property callback of a custom class, as the widget reader calls it.
class BadgeReader : public cocos2d::Ref {
public:
    // The signature matches GUIReader::SEL_ParseEvent, since the method is cast to that member
    // pointer when it is registered. Each call appends the class name and jsonText's rendering of
    // the options as one string, so the test can compare the exact text and catch any change in
    // key order, escaping or number format.
    void apply(const std::string& className, cocos2d::Ref* widget,
               const rapidjson::Value& options) {
        calls.push_back(className + " " + CustomGUIReader::jsonText(options));
        lastWidget = widget;
    }
    // One entry per callback, in call order. The test expects exactly one, for the single
    // HeroBadge widget in the menu file.
    std::vector<std::string> calls;
    // Stays null until apply runs, so a missing call shows up as a mismatch with the badge child.
    cocos2d::Ref* lastWidget = nullptr;
};

// Both readers are process-wide singletons. TearDown destroys them so that callbacks, custom
// readers, design sizes and the last scene read do not carry from one test into the next.
class Readers : public HostFixture {
protected:
    void TearDown() override {
        // The scene reader goes first and the widget reader second, and both go before the host
        // fixture tears down its own state.
        SceneReader::destroyInstance();
        GUIReader::destroyInstance();
        HostFixture::TearDown();
    }
};

// Reads the menu file with a custom class registered, then checks the root panel, four children by
// exact type, the list view's items and the one property callback for the custom widget.
TEST_F(Readers, AWidgetFileBuildsItsTree) {
    BadgeReader badge;
    GUIReader* reader = GUIReader::getInstance();
    // The create lambda makes a plain Widget, which is why the "badge" row below expects
    // typeid(ui::Widget). &badge is the object on which the cast member pointer apply is called
    // for every HeroBadge widget.
    reader->registerTypeAndCallBack(
        "HeroBadge", [] { return ui::Widget::createInstance(); }, &badge,
        static_cast<GUIReader::SEL_ParseEvent>(&BadgeReader::apply));

    ui::Widget* root = reader->widgetFromJsonFile(kMenu);
    ASSERT_NE(root, nullptr);
    // widgetFromJsonFile returns a Widget*, so the Panel class is checked by a dynamic_cast to
    // Layout.
    auto* panel = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(panel, nullptr) << "Panel reads as Layout";
    EXPECT_EQ(panel->getName(), "root");
    EXPECT_EQ(panel->getContentSize(), cocos2d::Size(480, 320)) << "the design size";
    EXPECT_EQ(panel->getLayoutType(), ui::Layout::Type::VERTICAL);
    EXPECT_EQ(panel->getBackGroundColor(), cocos2d::Color3B(10, 20, 30));
    // The design size is looked up by the same file name that was read.
    EXPECT_EQ(reader->getFileDesignSize(kMenu), cocos2d::Size(480, 320));
    // Only a containment check: the stored path must include the fixture directory, whatever
    // prefix the search path adds.
    EXPECT_NE(reader->getFilePath().find("fixtures/readers/"), std::string::npos);

    // One expected child. The type is compared with typeid, so it must match the most-derived
    // class exactly, and a subclass would fail.
    struct Expected {
        const char* name;
        const std::type_info& type;
        int tag;
        float x, y;
        bool visible;
    };
    const Expected children[] = {
        {"start", typeid(ui::Button), 2, 100, 50, true},
        {"title", typeid(ui::Text), 3, 240, 300, false},
        {"list", typeid(ui::ListView), 4, 0, 0, true},
        {"badge", typeid(ui::Widget), 5, 10, 12, true},
    };
    // The menu file also holds a widget of an unregistered class. It is dropped rather than made
    // into a plain Widget, so the root has four children and not five.
    ASSERT_EQ(root->getChildrenCount(), 4) << "the widget of an unknown class is left out";
    for (const Expected& e : children) {
        // Names the row in any failure inside this iteration. A failed ASSERT still ends the whole
        // test, not just this row.
        SCOPED_TRACE(e.name);
        Node* child = root->getChildByName(e.name);
        ASSERT_NE(child, nullptr);
        // Dereferencing child gives typeid the dynamic type, which is why it must not be null
        // here.
        EXPECT_EQ(typeid(*child), e.type);
        EXPECT_EQ(child->getTag(), e.tag);
        EXPECT_EQ(child->getPosition(), cocos2d::Vec2(e.x, e.y));
        EXPECT_EQ(child->isVisible(), e.visible);
    }
    // The static_casts in this block rely on the typeid checks above having passed for these
    // names.
    auto* start = static_cast<ui::Button*>(root->getChildByName("start"));
    EXPECT_EQ(start->getTitleText(), "Start");
    EXPECT_EQ(start->getCallbackName(), "onStart");
    // The button's size is taken from its normal image, here 40 by 20, and not from any size the
    // file gives.
    EXPECT_EQ(start->getContentSize(), cocos2d::Size(40, 20)) << "the normal image's size";
    EXPECT_EQ(static_cast<ui::Text*>(root->getChildByName("title"))->getString(), "Battle");

    auto* list = static_cast<ui::ListView*>(root->getChildByName("list"));
    // A list view's children in the file become list items, so they are reached through getItems
    // rather than getChildByName.
    ASSERT_EQ(list->getItems().size(), 2u) << "children of a list view are its items";
    EXPECT_NE(dynamic_cast<ui::ImageView*>(list->getItem(0)), nullptr);
    EXPECT_EQ(static_cast<ui::LoadingBar*>(list->getItem(1))->getPercent(), 40);
    EXPECT_EQ(list->getItemsMargin(), 4);

    // The callback runs once for the one HeroBadge widget, and not for any of the other classes in
    // the file.
    ASSERT_EQ(badge.calls.size(), 1u);
    // The options are written compact with no spaces and inner quotes escaped. Numbers come out in
    // their shortest form: 0.1 rather than a long binary expansion, 1234567.5, 1e-07 in exponent
    // form with a two-digit exponent, and one third with 16 significant digits.
    EXPECT_EQ(badge.calls[0],
              "HeroBadge {\"level\":7,\"title\":\"a \\\"brave\\\" one\",\"speed\":0.1,"
              "\"ratio\":2.5,\"far\":1234567.5,\"tiny\":1e-07,\"third\":0.3333333333333333}");
    // The widget passed to apply is the badge child in the tree, not a copy.
    EXPECT_EQ(badge.lastWidget, root->getChildByName("badge"));
    // The callback and the factory type are removed here. TearDown resets only the two readers,
    // and the object factory is a separate singleton.
    reader->removeParseCallBack("HeroBadge", &badge);
    cocos2d::ObjectFactory::getInstance()->unregisterType("HeroBadge", &badge);
}

// The editor's older class names read as the widgets they became.
TEST_F(Readers, OlderClassNamesReadAsTheirWidgets) {
    // Each older class name paired with the exact widget type it must be read as.
    const struct {
        const char* older;
        const std::type_info& made;
    } cases[] = {{"Label", typeid(ui::Text)},
                 {"LabelAtlas", typeid(ui::TextAtlas)},
                 {"LabelBMFont", typeid(ui::TextBMFont)},
                 {"TextButton", typeid(ui::Button)},
                 {"TextArea", typeid(ui::Text)},
                 {"DragPanel", typeid(ui::ScrollView)}};
    // The children array is built as JSON text. ", " goes before every entry but the first, so for
    // example the first entry is {"classname": "Label", "options": {"name": "Label"}}.
    std::string children;
    for (const auto& c : cases)
        children += std::string(children.empty() ? "" : ", ") + R"({"classname": ")" + c.older +
                    R"(", "options": {"name": ")" + c.older + "\"}}";
    // The file is written under the writable path and removed right after it is read, before the
    // assertions, so a failing check does not leave it behind.
    const std::string file = cocos2d::FileUtils::getInstance()->getWritablePath() + "older.json";
    FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // Every older name becomes a direct child of one Panel root, so each one can be found by
    // getChildByName under the name it was given.
    std::fprintf(out, R"({"widgetTree": {"classname": "Panel", "children": [%s]}})",
                 children.c_str());
    std::fclose(out);
    ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile(file.c_str());
    std::remove(file.c_str());
    ASSERT_NE(root, nullptr);
    for (const auto& c : cases) {
        Node* made = root->getChildByName(c.older);
        ASSERT_NE(made, nullptr) << c.older;
        // Both TextArea and Label must read as ui::Text, and DragPanel as ui::ScrollView.
        EXPECT_EQ(typeid(*made), c.made) << c.older;
    }
}

// The panels a page view holds in the file are its pages.
TEST_F(Readers, APageViewTakesItsChildrenAsPages) {
    // A PageView holding two Panels is written to a temporary file and read back. The panels must
    // come back as its two pages.
    const std::string file = cocos2d::FileUtils::getInstance()->getWritablePath() + "pages.json";
    FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(R"({"widgetTree": {"classname": "Panel", "children": [
        {"classname": "PageView", "options": {"name": "pages"},
         "children": [{"classname": "Panel"}, {"classname": "Panel"}]}]}})",
               out);
    std::fclose(out);
    ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile(file.c_str());
    std::remove(file.c_str());
    ASSERT_NE(root, nullptr);
    auto* pages = dynamic_cast<ui::PageView*>(root->getChildByName("pages"));
    ASSERT_NE(pages, nullptr);
    // The panels must be counted through getPages, as pages rather than as plain children.
    EXPECT_EQ(pages->getPages().size(), 2u);
}

// An empty name, a missing file, and two fixture files that are not widget files must each give
// null instead of a partial tree.
TEST_F(Readers, UnreadableWidgetFilesGiveNoWidget) {
    GUIReader* reader = GUIReader::getInstance();
    for (const char* file : {"", "fixtures/readers/missing.json", "fixtures/readers/stats.json",
                             "fixtures/readers/tree.png"}) {
        EXPECT_EQ(reader->widgetFromJsonFile(file), nullptr) << file;
    }
    // The binary reader must refuse the JSON menu file and return null.
    EXPECT_EQ(reader->widgetFromBinaryFile(kMenu), nullptr);
}

TEST_F(Readers, VersionTexts) {
    const std::pair<const char*, int> cases[] = {
        {"1.6.0.0", 1600}, {"2.1.3.4", 2134}, {"1.6.0", 0}, {"", 0}, {"10.0.0.1", 10001}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(GUIReader::getInstance()->getVersionInteger(text), value) << text;
}

// Reads the battle scene in the default attach mode. It checks the order in which components are
// made, the scene's attribute component, a node's transform and colour read from the file, nested
// objects, an object whose components fail, and an armature.
TEST_F(Readers, ASceneFileBuildsNodesWithTheirComponents) {
    SceneReader* reader = SceneReader::getInstance();
    std::vector<std::string> made;
    // The target is called once for each component made, with that component and its JSON, which
    // must not be null. A failed ASSERT inside the lambda ends only that call, not the test.
    reader->setTarget([&made](cocos2d::Ref* component, void* json) {
        ASSERT_NE(json, nullptr);
        made.push_back(static_cast<cocos2d::Component*>(component)->getName());
    });
    Node* scene = reader->createNodeWithSceneFile(kBattle);
    ASSERT_NE(scene, nullptr);
    // Components are reported in the order they are made. The object tagged 13, whose components
    // do not read, adds no name to this list.
    EXPECT_EQ(made, (std::vector<std::string>{"stats", "brain", "treeSprite", "rustle",
                                              "GUIComponent", "heroArmature"}));
    EXPECT_EQ(scene->getName(), "battle");
    auto* stats = dynamic_cast<cocostudio::ComAttribute*>(scene->getComponent("stats"));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getInt("hp"), 120);
    EXPECT_EQ(stats->getString("side"), "red");
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. Read through a float, it
    // would come back as 16777216.
    EXPECT_EQ(stats->getInt("gold"), 16777217) << "a whole number is kept whole";
    EXPECT_NE(dynamic_cast<cocostudio::ComController*>(scene->getComponent("brain")), nullptr);

    // getNodeByTag searches the last scene the reader built.
    Node* tree = reader->getNodeByTag(11);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getName(), "tree");
    EXPECT_EQ(tree->getPosition(), cocos2d::Vec2(30, 40));
    EXPECT_EQ(tree->getLocalZOrder(), 2);
    EXPECT_EQ(tree->getScaleX(), 2);
    EXPECT_EQ(tree->getRotation(), 45);
    EXPECT_EQ(tree->getAnchorPoint(), cocos2d::Vec2(0.25f, 0.75f));
    EXPECT_EQ(tree->getSkewX(), 5);
    EXPECT_EQ(tree->getSkewY(), 6);
    EXPECT_EQ(tree->getOpacity(), 128);
    // The file's blue channel is above 255 and is clamped to 255.
    EXPECT_EQ(tree->getColor(), cocos2d::Color3B(1, 2, 255)) << "a channel past 255 is 255";
    EXPECT_TRUE(tree->isCascadeColorEnabled());
    EXPECT_TRUE(tree->isCascadeOpacityEnabled());
    auto* render = dynamic_cast<cocostudio::ComRender*>(tree->getComponent("treeSprite"));
    ASSERT_NE(render, nullptr);
    EXPECT_NE(dynamic_cast<cocos2d::Sprite*>(render->getNode()), nullptr);
    // In ENTITY_NODE mode, the sprite of the render component is added under the object's node,
    // and the node itself stays a separate one.
    EXPECT_EQ(render->getNode()->getParent(), tree) << "the render node is the entity's child";
    auto* audio = dynamic_cast<cocostudio::ComAudio*>(tree->getComponent("rustle"));
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isLoop());
    // The audio file name is resolved to a path, so only the fixture part of it is checked.
    EXPECT_NE(std::string(audio->getFile()).find("fixtures/readers/rustle.ogg"), std::string::npos);

    Node* hud = reader->getNodeByTag(12);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isVisible());
    // A child object in the scene file is made as a child of its parent object's node.
    EXPECT_EQ(hud->getParent(), tree);
    // The GUI component's widget tree, rooted at "root", is attached under the object's node.
    ASSERT_NE(hud->getChildByName("root"), nullptr) << "the widget file's tree";

    Node* broken = reader->getNodeByTag(13);
    // The object still exists, but with no render node attached it has no children.
    ASSERT_NE(broken, nullptr) << "an object whose components do not read is still made";
    EXPECT_EQ(broken->getChildrenCount(), 0);
    EXPECT_EQ(reader->getNodeByTag(99), nullptr);

    Node* hero = reader->getNodeByTag(14);
    ASSERT_NE(hero, nullptr);
    auto* armature = dynamic_cast<cocostudio::ComRender*>(hero->getComponent("heroArmature"));
    ASSERT_NE(armature, nullptr);
    auto* body = dynamic_cast<cocostudio::Armature*>(armature->getNode());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getName(), "hero");
    // The armature is made and set playing the movement the file names.
    EXPECT_EQ(body->getAnimation()->getCurrentMovementID(), "jump") << "the movement named plays";
    // With no mode given, createNodeWithSceneFile uses ENTITY_NODE and records it.
    EXPECT_EQ(reader->getAttachComponentType(), SceneReader::AttachComponentType::ENTITY_NODE);
}

// In RENDER_NODE mode, the render node of an object takes that object's place, and the object's
// other components are attached to it.
TEST_F(Readers, AttachedAsRenderNodesAnObjectIsItsRenderNode) {
    SceneReader* reader = SceneReader::getInstance();
    Node* scene =
        reader->createNodeWithSceneFile(kBattle, SceneReader::AttachComponentType::RENDER_NODE);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(reader->getAttachComponentType(), SceneReader::AttachComponentType::RENDER_NODE);
    Node* tree = reader->getNodeByTag(11);
    // The tree object is now its Sprite, still named after the object.
    ASSERT_NE(dynamic_cast<cocos2d::Sprite*>(tree), nullptr);
    EXPECT_EQ(tree->getName(), "tree");
    // The audio component moves onto the sprite, while the render component that supplied the
    // sprite is not attached to it.
    EXPECT_NE(tree->getComponent("rustle"), nullptr);
    EXPECT_EQ(tree->getComponent("treeSprite"), nullptr);
    // For the object with the widget file, the Layout at the root of the widget tree is what the
    // tag finds.
    EXPECT_NE(dynamic_cast<ui::Layout*>(reader->getNodeByTag(12)), nullptr)
        << "the widget tree's root stands for the object";
    // The scene root has no render component, so it stays a plain Node, and typeid checks that
    // exactly.
    EXPECT_EQ(typeid(*scene), typeid(Node)) << "an object without a render node is a plain node";
}

// After two frames of the host loop, the last scene's nodes can still be found by tag. A failed
// read then drops that scene.
TEST_F(Readers, TheLastSceneOutlivesItsFrame) {
    SceneReader* reader = SceneReader::getInstance();
    ASSERT_NE(reader->createNodeWithSceneFile(kBattle), nullptr);
    frames(2);
    Node* tree = reader->getNodeByTag(11);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getName(), "tree");
    // A missing file gives null and also clears the stored scene, so the tag lookup that found the
    // tree above now finds nothing.
    EXPECT_EQ(reader->createNodeWithSceneFile("fixtures/readers/missing.json"), nullptr);
    EXPECT_EQ(reader->getNodeByTag(11), nullptr) << "a failed read leaves no last scene";
}

// The options of each class, read back from the widget the reader made of them (a child of a
// plain panel, so that the root's design size does not take its place).
TEST_F(Readers, EachOptionReachesItsWidget) {
    using Show = std::function<void(std::ostream&, ui::Widget*)>;
    // The printers below write values separated by spaces, so each row's output is compared as one
    // string.
    auto rect = [](std::ostream& out, const cocos2d::Rect& r) {
        out << r.origin.x << ' ' << r.origin.y << ' ' << r.size.width << ' ' << r.size.height;
    };
    auto rgb = [](std::ostream& out, const cocos2d::Color3B& c) {
        out << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b);
    };
    // Shared printer for a colour with alpha, used by the TextField row.
    const auto rgba = test_support::write_rgba;
    auto margins = [](std::ostream& out, const ui::LayoutParameter* p) {
        const ui::Margin& m = p->getMargin();
        out << m.left << ' ' << m.top << ' ' << m.right << ' ' << m.bottom;
    };
    // Appended to several rows' options. Each of those rows expects the cap insets to read back as
    // the rect "1 2 3 4".
    const std::string insets =
        R"("capInsetsX": 1, "capInsetsY": 2, "capInsetsWidth": 3, "capInsetsHeight": 4)";
    // One row per check: the class to make, the text placed inside its "options" braces, a printer
    // for the widget the reader made, and the exact text the printer must produce.
    const struct {
        const char* classname;
        std::string options;
        Show show;
        const char* expected;
    } cases[] = {
        {"Widget",
         R"("sizeType": 1, "sizePercentX": 0.5, "sizePercentY": 0.25, "positionType": 1,
            "positionPercentX": 0.1, "positionPercentY": 0.2)",
         [](std::ostream& out, ui::Widget* w) {
             // Streams print bools as 0 or 1 here, so an enum comparison shows as "1" when it
             // matches.
             out << (w->getSizeType() == ui::Widget::SizeType::PERCENT) << ' '
                 << w->getSizePercent().x << ' ' << w->getSizePercent().y << ' '
                 << (w->getPositionType() == ui::Widget::PositionType::PERCENT) << ' '
                 << w->getPositionPercent().x << ' ' << w->getPositionPercent().y;
         },
         "1 0.5 0.25 1 0.1 0.2"},
        {"Widget",
         R"("layoutParameter": { "type": 1, "gravity": 3, "marginLeft": 1, "marginTop": 2,
                                 "marginRight": 3, "marginDown": 4 })",
         [&](std::ostream& out, ui::Widget* w) {
             // If the parameter is missing or of another kind, nothing is printed, and the empty
             // text fails the comparison.
             auto* p = dynamic_cast<ui::LinearLayoutParameter*>(w->getLayoutParameter());
             if (!p) return;
             // "marginDown" in the file is the margin's bottom, so the margins print as left, top,
             // right, bottom: 1 2 3 4.
             out << "linear " << int(p->getGravity()) << ' ';
             margins(out, p);
         },
         "linear 3 1 2 3 4"},
        {"Widget",
         R"("layoutParameter": { "type": 2, "align": 5, "relativeName": "me",
                                 "relativeToName": "them", "marginDown": 4 })",
         [&](std::ostream& out, ui::Widget* w) {
             // Only marginDown is given, so the other three margins read as 0, which gives "0 0 0
             // 4".
             auto* p = dynamic_cast<ui::RelativeLayoutParameter*>(w->getLayoutParameter());
             if (!p) return;
             out << "relative " << int(p->getAlign()) << ' ' << p->getRelativeName() << ' '
                 << p->getRelativeToWidgetName() << ' ';
             margins(out, p);
         },
         "relative 5 me them 0 0 0 4"},
        {"Button",
         R"("scale9Enable": true, "scale9Width": 60, "scale9Height": 30, "textColorR": 10,
            "textColorG": 20, "textColorB": 30, )" +
             insets,
         [&](std::ostream& out, ui::Widget* w) {
             // With scale9Enable true, the scale-9 width and height become the button's content
             // size of 60 by 30. Compare the row without nine-slicing further down.
             auto* b = static_cast<ui::Button*>(w);
             rgb(out, b->getTitleColor());
             out << ' ';
             rect(out, b->getCapInsetsNormalRenderer());
             out << ' ' << b->getContentSize().width << ' ' << b->getContentSize().height;
         },
         "10 20 30 1 2 3 4 60 30"},
        {"ImageView", R"("scale9Enable": true, "scale9Width": 40, "scale9Height": 20, )" + insets,
         [&](std::ostream& out, ui::Widget* w) {
             rect(out, static_cast<ui::ImageView*>(w)->getCapInsets());
             out << ' ' << w->getContentSize().width << ' ' << w->getContentSize().height;
         },
         "1 2 3 4 40 20"},
        {"LoadingBar", R"("scale9Enable": true, "direction": 1, )" + insets,
         [&](std::ostream& out, ui::Widget* w) {
             auto* bar = static_cast<ui::LoadingBar*>(w);
             // "direction": 1 reads as LoadingBar::Direction::RIGHT.
             out << w->isScale9Enabled() << ' '
                 << (bar->getDirection() == ui::LoadingBar::Direction::RIGHT) << ' ';
             rect(out, bar->getCapInsets());
         },
         "1 1 1 2 3 4"},
        {"Slider", R"("scale9Enable": true, )" + insets,
         [&](std::ostream& out, ui::Widget* w) {
             // The slider's scale-9 flag and the cap insets of its bar renderer.
             out << w->isScale9Enabled() << ' ';
             rect(out, static_cast<ui::Slider*>(w)->getCapInsetsBarRenderer());
         },
         "1 1 2 3 4"},
        {"Layout",
         R"("colorType": 2, "bgStartColorR": 1, "bgStartColorG": 2, "bgStartColorB": 3,
            "bgEndColorR": 4, "bgEndColorG": 5, "bgEndColorB": 6, "vectorX": 0, "vectorY": -1,
            "backGroundScale9Enable": true, )" +
             insets,
         [&](std::ostream& out, ui::Widget* w) {
             // With colorType 2 the start and end colours, the gradient vector (0, -1), the
             // scale-9 flag of the background image and its insets are all read.
             auto* l = static_cast<ui::Layout*>(w);
             rgb(out, l->getBackGroundStartColor());
             out << ' ';
             rgb(out, l->getBackGroundEndColor());
             out << ' ' << l->getBackGroundColorVector().x << ' ' << l->getBackGroundColorVector().y
                 << ' ' << l->isBackGroundImageScale9Enabled() << ' ';
             rect(out, l->getBackGroundImageCapInsets());
         },
         "1 2 3 4 5 6 0 -1 1 1 2 3 4"},
        {"Text", R"("touchScaleEnable": true)",
         [](std::ostream& out, ui::Widget* w) {
             // Prints the touch-scale flag as 0 or 1.
             out << static_cast<ui::Text*>(w)->isTouchScaleChangeEnabled();
         },
         "1"},
        {"Widget",
         R"("skewX": 10, "skewY": 20, "rotationSkewX": 30, "rotationSkewY": 40,
            "ignoreAnchorPoint": true, "cascadeColorEnabled": true, "cascadeOpacityEnabled": 1,
            "enabled": false, "bright": false, "highlighted": true, "swallowTouches": false,
            "propagateTouchEvents": false, "opacity": 300, "focusEnabled": true)",
         [](std::ostream& out, ui::Widget* w) {
             // An opacity of 300 reads back as 255, and "cascadeOpacityEnabled": 1 reads as true,
             // the same as the JSON true beside it.
             out << w->getSkewX() << ' ' << w->getSkewY() << ' ' << w->getRotationSkewX() << ' '
                 << w->getRotationSkewY() << ' ' << w->isIgnoreAnchorPointForPosition() << ' '
                 << w->isCascadeColorEnabled() << ' ' << w->isCascadeOpacityEnabled() << ' '
                 << w->isEnabled() << ' ' << w->isBright() << ' ' << w->isHighlighted() << ' '
                 << w->isSwallowTouches() << ' ' << w->isPropagateTouchEvents() << ' '
                 << int(w->getOpacity()) << ' ' << w->isFocusEnabled();
         },
         "10 20 30 40 1 1 1 0 0 1 0 0 255 1"},
        {"Button", R"("pressedActionEnabled": true, "zoomScale": 0.3)",
         [](std::ostream& out, ui::Widget* w) {
             // pressedActionEnabled and a zoomScale of 0.3, read back from the button.
             auto* b = static_cast<ui::Button*>(w);
             out << b->isPressedActionEnabled() << ' ' << b->getZoomScale();
         },
         "1 0.3"},
        {"CheckBox", R"("zoomScale": 0.2, "selectedState": true)",
         [](std::ostream& out, ui::Widget* w) {
             // zoomScale and selectedState, read back from the check box.
             auto* c = static_cast<ui::CheckBox*>(w);
             out << c->getZoomScale() << ' ' << c->isSelected();
         },
         "0.2 1"},
        {"Slider", R"("zoomScale": 0.4, "percent": 30)",
         [](std::ostream& out, ui::Widget* w) {
             auto* s = static_cast<ui::Slider*>(w);
             // zoomScale and percent, read back from the slider.
             out << s->getZoomScale() << ' ' << s->getPercent();
         },
         "0.4 30"},
        {"Text",
         R"("text": "hi", "hAlignment": 7, "textColorR": 1, "textColorG": 2, "textColorB": 3,
            "textColorA": 4, "outlineEnabled": true, "outlineColorR": 5, "outlineColorG": 6,
            "outlineColorB": 7, "outlineColorA": 8, "outlineSize": 3)",
         [](std::ostream& out, ui::Widget* w) {
             // Outline fields are printed by the shared helper. The alignment is appended after
             // them, and "hAlignment": 7 reads back as 2.
             test_support::describe_text_outline(out, w);
             out << ' ' << int(static_cast<ui::Text*>(w)->getTextHorizontalAlignment());
         },
         "1 2 3 4 1 3 5 6 7 8 2"},
        {"Text",
         R"("text": "hi", "shadowEnabled": true, "shadowColorR": 9, "shadowColorG": 8,
            "shadowColorB": 7, "shadowColorA": 6, "shadowOffsetX": 4, "shadowOffsetY": -5,
            "shadowBlurRadius": 2)",
         test_support::describe_text_shadow, "1 9 8 7 6 4 -5 2"},
        // What an effect leaves out: an outline of size 1 with an opaque colour, a shadow 2 right
        // and 2 down.
        {"Text",
         R"("text": "hi", "outlineEnabled": true, "outlineColorR": 5, "outlineColorG": 6,
            "outlineColorB": 7)",
         test_support::describe_text_outline, "255 255 255 255 1 1 5 6 7 255"},
        {"Text", R"("text": "hi", "shadowEnabled": true)", test_support::describe_text_shadow,
         "1 0 0 0 255 2 -2 0"},
        {"ImageView", R"("capInsetsHeight": 4)",
         [&](std::ostream& out, ui::Widget* w) {
             // Only the height is given, so the other three insets stay 0.
             rect(out, static_cast<ui::ImageView*>(w)->getCapInsets());
         },
         "0 0 0 4"},
        // A whole number written with a fraction is cut toward zero; any number but 0 is true.
        {"Widget", R"("tag": 7.9, "actionTag": -3.5, "touchAble": -1)",
         [](std::ostream& out, ui::Widget* w) {
             // 7.9 gives tag 7 and -3.5 gives action tag -3, and a touchAble of -1 reads as
             // enabled.
             out << w->getTag() << ' ' << w->getActionTag() << ' ' << w->isTouchEnabled();
         },
         "7 -3 1"},
        // Members of another kind read as their defaults.
        {"Widget", R"("opacity": "half", "enabled": "no")",
         [](std::ostream& out, ui::Widget* w) {
             // A string opacity and a string enabled are ignored, leaving 255 and true.
             out << int(w->getOpacity()) << ' ' << w->isEnabled();
         },
         "255 1"},
        // Without nine-slicing the scale-9 size is not the button's.
        {"Button", R"("ignoreSize": false, "scale9Width": 60, "scale9Height": 30)",
         [](std::ostream& out, ui::Widget* w) {
             // The scale-9 width and height are ignored without scale9Enable, so the button with
             // no image keeps a size of 0 by 0.
             out << w->getContentSize().width << ' ' << w->getContentSize().height;
         },
         "0 0"},
        {"Text",
         R"("text": "hi", "glowEnabled": true, "glowColorR": 0, "glowColorB": 0, "fontName": ")" +
             cocos2d::FontFreeType::defaultFontPath() + "\"",
         test_support::describe_text_glow, "1 0 255 0 255"},
        {"TextField",
         R"("text": "ab", "textColorR": 1, "textColorG": 2, "textColorB": 3,
            "placeHolderColorR": 4, "placeHolderColorG": 5, "placeHolderColorB": 6,
            "placeHolderColorA": 7, "areaWidth": 80, "areaHeight": 30, "hAlignment": 2,
            "vAlignment": 1)",
         [&](std::ostream& out, ui::Widget* w) {
             // The text colour's alpha is absent from the file and reads as 255. The area size and
             // the alignments are read from the label that renders the field.
             auto* f = static_cast<ui::TextField*>(w);
             auto* label = static_cast<cocos2d::Label*>(f->getVirtualRenderer());
             rgba(out, f->getTextColor());
             out << ' ';
             rgba(out, f->getPlaceHolderColor());
             out << ' ' << label->getDimensions().width << ' ' << label->getDimensions().height
                 << ' ' << int(label->getHorizontalAlignment()) << ' '
                 << int(label->getVerticalAlignment());
         },
         "1 2 3 255 4 5 6 7 80 30 2 1"},
        {"Layout",
         R"("clippingType": 1, "bgImageColorR": 1, "bgImageColorG": 2, "bgImageColorB": 3,
            "bgImageOpacity": 40)",
         [&](std::ostream& out, ui::Widget* w) {
             // "clippingType": 1 reads as SCISSOR, alongside the background image's colour and
             // opacity.
             auto* l = static_cast<ui::Layout*>(w);
             out << (l->getClippingType() == ui::Layout::ClippingType::SCISSOR) << ' ';
             rgb(out, l->getBackGroundImageColor());
             out << ' ' << int(l->getBackGroundImageOpacity());
         },
         "1 1 2 3 40"},
        {"TextField", R"("maxLengthEnable": true, "maxLength": 5)",
         [](std::ostream& out, ui::Widget* w) {
             // maxLengthEnable and maxLength, read back from the field.
             auto* f = static_cast<ui::TextField*>(w);
             out << f->isMaxLengthEnabled() << ' ' << f->getMaxLength();
         },
         "1 5"},
        {"Layout", R"("bgColorG": 9)",
         [&](std::ostream& out, ui::Widget* w) {
             // Only green is given, so red and blue read as 0.
             rgb(out, static_cast<ui::Layout*>(w)->getBackGroundColor());
         },
         "0 9 0"},
        // A list left without a direction or gravity keeps its own (vertical, centred).
        {"ListView", R"("itemMargin": 3)",
         [](std::ostream& out, ui::Widget* w) {
             // The direction and gravity are printed as their integer values, 1 and 5.
             auto* l = static_cast<ui::ListView*>(w);
             out << int(l->getDirection()) << ' ' << int(l->getGravity());
         },
         "1 5"},
        {"ScrollView", R"("inertiaScrollEnable": false)",
         [](std::ostream& out, ui::Widget* w) {
             // Inertia is turned off, and the direction reads as 1, the same value the ListView
             // row prints.
             auto* s = static_cast<ui::ScrollView*>(w);
             out << s->isInertiaScrollEnabled() << ' ' << int(s->getDirection());
         },
         "0 1"},
        {"PageView", R"("usingCustomScrollThreshold": true, "customScrollThreshold": 40)",
         [](std::ostream& out, ui::Widget* w) {
             // The custom scroll threshold flag and its value of 40.
             auto* p = static_cast<ui::PageView*>(w);
             out << p->isUsingCustomScrollThreshold() << ' ' << p->getCustomScrollThreshold();
         },
         "1 40"},
        {"ImageView", R"("fileName": "leaf", "resourceType": 1)",
         [](std::ostream& out, ui::Widget* w) {
             // "resourceType": 1 takes fileName as a sprite frame name. "leaf" is the 7 by 5 frame
             // added to the cache below, so the renderer is 7 by 5.
             out << w->getVirtualRendererSize().width << ' ' << w->getVirtualRendererSize().height;
         },
         "7 5"},
        {"Button", R"("normal": "leaf", "resourceType": 1)",
         [](std::ostream& out, ui::Widget* w) {
             // The button's normal image reads the same frame, giving the same 7 by 5 size.
             out << w->getVirtualRendererSize().width << ' ' << w->getVirtualRendererSize().height;
         },
         "7 5"},
    };
    // The sprite frame the rows of "resourceType" 1 name.
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
        cocos2d::SpriteFrame::create("fixtures/readers/tree.png", cocos2d::Rect(0, 0, 7, 5)),
        "leaf");
    // One reader is used for every row, and the same temporary file is rewritten for each one.
    GUIReader* reader = GUIReader::getInstance();
    const std::string file = cocos2d::FileUtils::getInstance()->getWritablePath() + "options.json";
    for (const auto& c : cases) {
        // Puts the class and its options into any failure message, so a failing row can be told
        // apart from the others.
        SCOPED_TRACE(std::string(c.classname) + " " + c.options);
        FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        // Each case is placed under a plain 100 by 100 panel. Read as the root itself, the widget
        // would take the file's design size in place of its own.
        std::fprintf(out,
                     R"({"widgetTree": {"classname": "Panel", "options": {"width": 100,
                         "height": 100}, "children": [{"classname": "%s", "options": {%s}}]}})",
                     c.classname, c.options.c_str());
        std::fclose(out);
        ui::Widget* root = reader->widgetFromJsonFile(file.c_str());
        ASSERT_NE(root, nullptr);
        // An ASSERT failing here stops the whole test, which skips the cleanup of the frame and
        // the file after the loop.
        ASSERT_EQ(root->getChildrenCount(), 1);
        std::ostringstream shown;
        // The only child is the widget made from the row's class and options.
        c.show(shown, static_cast<ui::Widget*>(root->getChildren().at(0)));
        EXPECT_EQ(shown.str(), c.expected);
    }
    // The "leaf" frame and the temporary file are removed only after every row has run.
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName("leaf");
    std::remove(file.c_str());
}

// jsonText must write numbers so that they read back unchanged. 1234567.0 loses only its ".0",
// 0.30000000000000004 keeps all 17 digits, and 1e300 gets an explicit "+" in its exponent.
// 9007199254740993 is 2^53 + 1, which a double would turn into ...992, so whole numbers must be
// kept as integers.
TEST_F(Readers, OptionsTextKeepsEveryNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"a\": 0.1}", "{\"a\":0.1}"},
        {"{\"a\": 1234567.0}", "{\"a\":1234567}"},
        {"{\"a\": 0.30000000000000004}", "{\"a\":0.30000000000000004}"},
        {"{\"a\": 1e300, \"b\": -2.5e-300}", "{\"a\":1e+300,\"b\":-2.5e-300}"},
        {"{\"a\": 9007199254740993, \"b\": -7}", "{\"a\":9007199254740993,\"b\":-7}"},
        {"{\"t\": \"x\\ny\", \"l\": [true, null, {}]}", "{\"t\":\"x\\ny\",\"l\":[true,null,{}]}"},
    };
    for (const auto& [json, text] : cases) {
        rapidjson::Document doc;
        // A parse error would make the comparison meaningless, so it is asserted on before the
        // text is compared.
        doc.Parse(json);
        ASSERT_FALSE(doc.HasParseError()) << json;
        EXPECT_EQ(CustomGUIReader::jsonText(doc), text) << json;
    }
}

// A custom reader is owned only by the widget reader. Registering a class again releases the
// earlier reader, and destroying the widget reader frees every custom reader and removes its class
// from the object factory.
TEST_F(Readers, ACustomReaderLivesWhileRegisteredAndTakesItsEntriesWithIt) {
    cocos2d::ObjectFactory* factory = cocos2d::ObjectFactory::getInstance();
    GUIReader* gui = GUIReader::getInstance();
    // Taken after getInstance, so the widget reader itself is counted in live.
    const size_t live = cocos2d::Ref::getLiveObjectCount();
    CustomGUIReader* first = CustomGUIReader::create("Gem", 0, 0);
    // A reference count of 1 means create leaves no reference of its own for the caller.
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the widget reader's reference only";
    EXPECT_TRUE(factory->hasType("Gem"));
    EXPECT_EQ(gui->getParseObjectMap().at("Gem"), first);
    CustomGUIReader::create("Gem", 0, 0);
    // Only one extra object is alive, which shows the first Gem reader was freed when the second
    // replaced it.
    EXPECT_EQ(cocos2d::Ref::getLiveObjectCount(), live + 1) << "the later reader replaced it";
    EXPECT_TRUE(factory->hasType("Gem"));
    CustomGUIReader::create("Ruby", 0, 0);
    // The empty name is registered like any other class name.
    CustomGUIReader::create("", 0, 0);  // the class of widgets that name none

    GUIReader::destroyInstance();
    // Three custom readers are alive here, so the count stands at live + 3. Freeing them and the
    // widget reader removes four objects, leaving live - 1.
    EXPECT_EQ(cocos2d::Ref::getLiveObjectCount(), live - 1) << "the widget reader and its readers";
    EXPECT_FALSE(factory->hasType("Gem"));
    EXPECT_FALSE(factory->hasType("Ruby"));
    EXPECT_FALSE(factory->hasType("")) << "an empty class name is a name like any other";
    // With its type unregistered, the factory makes nothing for "Gem".
    EXPECT_EQ(factory->createObject("Gem"), nullptr);
    // Classes that no custom reader registered, such as Button, can still be made by the factory.
    EXPECT_NE(dynamic_cast<ui::Button*>(factory->createObject("Button")), nullptr)
        << "the widget classes stay";
}

// A reader made from script is registered a second time from C++ with the same create handler. The
// factory must then still call the script's create function.
TEST_F(Readers, ARegisteredAgainReaderKeepsTheHandlerItIsGivenAgain) {
    // made counts the calls to the create function. Making the reader does not call it, so made
    // stays 0 until the factory creates a Gem below.
    ASSERT_EQ(run("made = 0\n"
                  "gem = ccs.CustomGUIReader:create('Gem', function()\n"
                  "  made = made + 1 return ccui.Widget:create() end, function() end)"),
              "");
    // The reader made by the script is fetched from the widget reader's map by its class name.
    auto* reader =
        dynamic_cast<CustomGUIReader*>(GUIReader::getInstance()->getParseObjectMap().at("Gem"));
    ASSERT_NE(reader, nullptr);
    // The same create handler with no property handler: only the property handler is given back.
    reader->registerReader("Gem", reader->getCreateHandler(), 0);
    EXPECT_NE(dynamic_cast<ui::Widget*>(cocos2d::ObjectFactory::getInstance()->createObject("Gem")),
              nullptr);
    // Exactly one call, the one made by the createObject above.
    EXPECT_EQ(eval("return made"), "1") << "the create handler still calls its function";
}

}  // namespace
