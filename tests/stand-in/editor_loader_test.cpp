// The scene loader's hooks: the node-load callable sees every node made, parents first; a custom
// class makes its node in place of the class name's and answers for the callbacks its widgets
// name; bindCallback binds only what a handler locates.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "editor/loader/CSLoader.h"
#include "editor/loader/WidgetCallBackHandlerProtocol.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIListView.h"
#include "ui/UILoadingBar.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"

namespace {

using cocos2d::CSLoader;
using cocos2d::Node;
using cocos2d::ui::Widget;

// A node that answers for one click callback and one touch callback, and notes what it is asked.
class Hud : public Node, public cocostudio::WidgetCallBackHandlerProtocol {
public:
    static Hud* create() {
        auto* hud = new Hud();
        hud->init();
        hud->autorelease();
        return hud;
    }
    Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
        asked.push_back("click " + name);
        if (name != "onStart") return nullptr;
        return [this](cocos2d::Ref*) { ++clicks; };
    }
    Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override {
        asked.push_back("touch " + name);
        return [](cocos2d::Ref*, Widget::TouchEventType) {};
    }
    std::vector<std::string> asked;
    int clicks = 0;
};

class SceneLoader : public ::testing::Test {
protected:
    void TearDown() override {
        CSLoader::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    CSLoader loader;
};

constexpr char kHudScene[] = R"({"nodeTree": {
    "classname": "Node", "customClassName": "Hud", "name": "hud",
    "children": [
        {"classname": "Node", "name": "row", "children": [
            {"classname": "Button", "name": "start", "callBackName": "onStart",
             "callBackType": "Click"},
            {"classname": "Button", "name": "stop", "callBackName": "onStop",
             "callBackType": "Click"},
            {"classname": "Button", "name": "drag", "callBackName": "onDrag",
             "callBackType": "Touch"},
            {"classname": "Button", "name": "tap", "callBackName": "onTap",
             "callBackType": "Event"}]}]}})";

TEST_F(SceneLoader, ACustomClassMakesTheNodeAndAnswersForItsWidgets) {
    loader.registerCustomClass("Hud", [] { return Hud::create(); });
    auto* hud = dynamic_cast<Hud*>(loader.loadNodeWithContent(kHudScene));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getName(), "hud");
    EXPECT_EQ(hud->asked,
              (std::vector<std::string>{"click onStart", "click onStop", "touch onDrag"}));
    // Only a located callback is bound: the button that the handler answered for is found again.
    auto* start = dynamic_cast<Widget*>(hud->getChildByName("row")->getChildByName("start"));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(loader.bindCallback("onStart", "Click", start, hud));
    EXPECT_FALSE(loader.bindCallback("onStop", "Click", start, hud));
    EXPECT_FALSE(loader.bindCallback("onStart", "Event", start, hud));
    EXPECT_FALSE(loader.bindCallback("onStart", "Click", start, Node::create()));
    EXPECT_FALSE(loader.bindCallback("onStart", "Click", nullptr, hud));

    loader.registerCustomClass("Hud", nullptr);
    Node* plain = loader.loadNodeWithContent(kHudScene);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<Hud*>(plain), nullptr) << "a forgotten custom class falls back";
}

TEST_F(SceneLoader, TheLoadCallableSeesEveryNodeParentsFirst) {
    const std::string content = R"({"nodeTree": {"classname": "Node", "name": "a", "children": [
        {"classname": "Sprite", "name": "b", "children": [{"classname": "Text", "name": "c"}]},
        {"classname": "Unknown", "name": "x", "children": [{"classname": "Node", "name": "y"}]},
        {"classname": "Layer", "name": "d"}]}})";
    std::vector<std::string> seen;
    // Only createNode takes the callable, and it reads files: the scene is written to one first.
    const std::string path = ::testing::TempDir() + "loader_order.json";
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs(content.c_str(), file);
    fclose(file);
    Node* root = CSLoader::createNode(path, [&seen](cocos2d::Ref* made) {
        auto* node = dynamic_cast<Node*>(made);
        seen.push_back(node ? node->getName() : "?");
        EXPECT_EQ(node->getChildrenCount(), 0u) << "called before the children are built";
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(CSLoader::getInstance()->getJsonPath(), ::testing::TempDir());
    remove(path.c_str());
}

// The widget options of the scene form, one class at a time, read back from the widget made of
// them.
TEST_F(SceneLoader, EachWidgetOptionReachesItsWidget) {
    namespace ui = cocos2d::ui;
    using Show = std::function<void(std::ostream&, Widget*)>;
    auto rect = [](std::ostream& out, const cocos2d::Rect& r) {
        out << r.origin.x << ' ' << r.origin.y << ' ' << r.size.width << ' ' << r.size.height;
    };
    const std::string insets = R"("capInsets": {"x": 1, "y": 2, "width": 3, "height": 4})";
    const struct {
        const char* classname;
        std::string options;
        Show show;
        const char* expected;
    } cases[] = {
        {"Button", R"("scale9Enable": true, "titleColor": {"r": 10, "g": 20}, )" + insets,
         [&](std::ostream& out, Widget* w) {
             auto* b = static_cast<ui::Button*>(w);
             const cocos2d::Color3B c = b->getTitleColor();
             out << b->isScale9Enabled() << ' ' << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b)
                 << ' ';
             rect(out, b->getCapInsetsNormalRenderer());
         },
         "1 10 20 255 1 2 3 4"},
        {"ImageView", insets,
         [&](std::ostream& out, Widget* w) {
             rect(out, static_cast<ui::ImageView*>(w)->getCapInsets());
         },
         "1 2 3 4"},
        {"LoadingBar", R"("direction": 1, )" + insets,
         [&](std::ostream& out, Widget* w) {
             auto* bar = static_cast<ui::LoadingBar*>(w);
             out << (bar->getDirection() == ui::LoadingBar::Direction::RIGHT) << ' ';
             rect(out, bar->getCapInsets());
         },
         "1 1 2 3 4"},
        {"Slider", insets,
         [&](std::ostream& out, Widget* w) {
             rect(out, static_cast<ui::Slider*>(w)->getCapInsetsBarRenderer());
         },
         "1 2 3 4"},
        {"Text",
         R"("touchScaleEnable": true, "areaSize": {"width": 50, "height": 20}, "hAlignment": 1,
            "vAlignment": 2)",
         [](std::ostream& out, Widget* w) {
             auto* t = static_cast<ui::Text*>(w);
             out << t->isTouchScaleChangeEnabled() << ' ' << t->getTextAreaSize().width << ' '
                 << t->getTextAreaSize().height << ' ' << int(t->getTextHorizontalAlignment())
                 << ' ' << int(t->getTextVerticalAlignment());
         },
         "1 50 20 1 2"},
        {"TextField", R"("placeHolder": "name", "maxLength": 8, "passwordEnable": true)",
         [](std::ostream& out, Widget* w) {
             auto* f = static_cast<ui::TextField*>(w);
             out << f->getPlaceHolder() << ' ' << f->isMaxLengthEnabled() << ' '
                 << f->getMaxLength() << ' ' << f->isPasswordEnabled();
         },
         "name 1 8 1"},
        {"Layout",
         R"("clipAble": true, "backGroundColorType": 1, "backGroundColor": {"r": 9, "g": 8, "b": 7},
            "backGroundColorOpacity": 100, "layoutType": 2, )" +
             insets,
         [&](std::ostream& out, Widget* w) {
             auto* l = static_cast<ui::Layout*>(w);
             const cocos2d::Color3B c = l->getBackGroundColor();
             out << l->isClippingEnabled() << ' '
                 << (l->getBackGroundColorType() == ui::Layout::BackGroundColorType::SOLID) << ' '
                 << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' '
                 << int(l->getBackGroundColorOpacity()) << ' ' << int(l->getLayoutType()) << ' ';
             rect(out, l->getBackGroundImageCapInsets());
         },
         "1 1 9 8 7 100 2 1 2 3 4"},
        {"ListView",
         R"("innerSize": {"width": 300, "height": 40}, "direction": 2, "bounceEnable": true,
            "itemMargin": 6, "gravity": 4)",
         [](std::ostream& out, Widget* w) {
             auto* l = static_cast<ui::ListView*>(w);
             out << int(l->getDirection()) << ' ' << l->isBounceEnabled() << ' '
                 << l->getItemsMargin() << ' ' << int(l->getGravity());
         },
         "2 1 6 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.classname) + " " + c.options);
        const std::string scene = std::string(R"({"nodeTree": {"classname": ")") + c.classname +
                                  R"(", "name": "it", )" + c.options + "}}";
        auto* widget = dynamic_cast<Widget*>(loader.loadNodeWithContent(scene));
        ASSERT_NE(widget, nullptr);
        std::ostringstream shown;
        c.show(shown, widget);
        EXPECT_EQ(shown.str(), c.expected);
    }
}

}  // namespace
