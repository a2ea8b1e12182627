// The scene loader's hooks: the node-load callable sees every node made, parents first; a custom
// class makes its node in place of the class name's and answers for the callbacks its widgets
// name; bindCallback binds only what a handler locates.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "editor/loader/CSLoader.h"
#include "editor/loader/WidgetCallBackHandlerProtocol.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "platform/FileUtils.h"
#include "image_fixture.h"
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
#include "../support/widget_descriptions.h"
#include "ui/UITextField.h"

namespace {

using cocos2d::CSLoader;
using cocos2d::Node;
using cocos2d::ui::Widget;

// A node that answers for one click callback and one touch callback, and notes what it is asked.
class Hud : public Node, public cocostudio::WidgetCallBackHandlerProtocol {
public:
    // Makes a Hud the way the loader's factories hand nodes back: built with new, initialised,
    // then autoreleased, so the current pool owns it until a parent retains it or the fixture's
    // TearDown clears the pool.
    static Hud* create() {
        auto* hud = new Hud();
        hud->init();
        hud->autorelease();
        return hud;
    }
    // Records every click-callback name it is asked for, in asking order, and answers only for
    // "onStart"; any other name gets nullptr, which is why binding "onStop" later fails. The
    // callable it returns counts into clicks through the captured this, so it must not outlive the
    // Hud.
    Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
        asked.push_back("click " + name);
        if (name != "onStart") return nullptr;
        return [this](cocos2d::Ref*) { ++clicks; };
    }
    // Records the name and answers every touch-callback name with a callable that does nothing, so
    // any Touch button finds a handler.
    Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override {
        asked.push_back("touch " + name);
        return [](cocos2d::Ref*, Widget::TouchEventType) {};
    }
    // The names the loader asked about during one load, each prefixed with the callback kind; the
    // first test compares the whole list, so order and duplicates matter.
    std::vector<std::string> asked;
    // Bumped only by the callable handed out for "onStart".
    int clicks = 0;
};

// Each test gets its own loader object; TearDown drops the shared loader instance too and empties
// the autorelease pool, so nodes made in one test are freed before the next.
class SceneLoader : public ::testing::Test {
protected:
    void TearDown() override {
        CSLoader::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // A loader separate from the shared instance: custom classes registered on it are seen only by
    // loadNodeWithContent on this object, while the static createNode goes through the shared
    // instance.
    CSLoader loader;
};

// A root whose customClassName is Hud, over a plain row holding four buttons: two Click callbacks
// (one the Hud answers, one it refuses), one Touch and one of kind "Event".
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
    // The factory is keyed by the customClassName, not by "Node"; returning an autoreleased Hud
    // leaves ownership with the pool.
    loader.registerCustomClass("Hud", [] { return Hud::create(); });
    // A non-null cast shows the Hud factory's node replaced the one "Node" would have made, and
    // that it is the node returned as the root.
    auto* hud = dynamic_cast<Hud*>(loader.loadNodeWithContent(kHudScene));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getName(), "hud");
    // Only Click and Touch buttons make the loader ask the handler, in tree order; the "Event"
    // button named onTap is never asked about.
    EXPECT_EQ(hud->asked,
              (std::vector<std::string>{"click onStart", "click onStop", "touch onDrag"}));
    // Only a located callback is bound: the button that the handler answered for is found again.
    auto* start = dynamic_cast<Widget*>(hud->getChildByName("row")->getChildByName("start"));
    ASSERT_NE(start, nullptr);
    // True needs all four: a name the handler locates, the kind "Click", a widget, and a handler
    // that is a Hud; each line below breaks one of them.
    EXPECT_TRUE(loader.bindCallback("onStart", "Click", start, hud));
    EXPECT_FALSE(loader.bindCallback("onStop", "Click", start, hud));
    EXPECT_FALSE(loader.bindCallback("onStart", "Event", start, hud));
    // A plain Node is not a callback handler, so nothing can be located on it.
    EXPECT_FALSE(loader.bindCallback("onStart", "Click", start, Node::create()));
    EXPECT_FALSE(loader.bindCallback("onStart", "Click", nullptr, hud));

    // Registering nullptr under the same name replaces the factory; the next load must then make
    // an ordinary node.
    loader.registerCustomClass("Hud", nullptr);
    Node* plain = loader.loadNodeWithContent(kHudScene);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<Hud*>(plain), nullptr) << "a forgotten custom class falls back";
}

TEST_F(SceneLoader, TheLoadCallableSeesEveryNodeParentsFirst) {
    // b is a Sprite with a Text child; x has a class the loader does not know, so neither x nor
    // its child y should reach the callable, while d after it still does.
    const std::string content = R"({"nodeTree": {"classname": "Node", "name": "a", "children": [
        {"classname": "Sprite", "name": "b", "children": [{"classname": "Text", "name": "c"}]},
        {"classname": "Unknown", "name": "x", "children": [{"classname": "Node", "name": "y"}]},
        {"classname": "Layer", "name": "d"}]}})";
    // Filled by the callable in the order nodes are made; compared whole at the end.
    std::vector<std::string> seen;
    // Only createNode takes the callable, and it reads files: the scene is written to one first.
    const std::string path = ::testing::TempDir() + "loader_order.json";
    // Written with plain stdio so the file exists on disk before createNode opens it; a failed
    // open stops the test here.
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs(content.c_str(), file);
    fclose(file);
    // The callable receives each node as a Ref; it expects every node with no children yet, so a
    // parent must be reported before any of its children is built and added.
    Node* root = CSLoader::createNode(path, [&seen](cocos2d::Ref* made) {
        auto* node = dynamic_cast<Node*>(made);
        seen.push_back(node ? node->getName() : "?");
        EXPECT_EQ(node->getChildrenCount(), 0u) << "called before the children are built";
    });
    ASSERT_NE(root, nullptr);
    // a, then the subtree of b in depth-first order, then d; the unknown x and its child are
    // absent.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
    // The shared loader remembers the directory of the file last loaded, here the temporary
    // directory itself.
    EXPECT_EQ(CSLoader::getInstance()->getJsonPath(), ::testing::TempDir());
    // The scene file is removed only after the checks, so a failed assertion above leaves it
    // behind.
    remove(path.c_str());
}

// The widget options of the scene form, one class at a time, read back from the widget made of
// them.
TEST_F(SceneLoader, EachWidgetOptionReachesItsWidget) {
    namespace ui = cocos2d::ui;
    using Show = std::function<void(std::ostream&, Widget*)>;
    // Prints a rectangle as origin x, origin y, width and height, space-separated, the form the
    // expected strings use.
    auto rect = [](std::ostream& out, const cocos2d::Rect& r) {
        out << r.origin.x << ' ' << r.origin.y << ' ' << r.size.width << ' ' << r.size.height;
    };
    // Shared helper that prints a colour with its alpha; its exact form is fixed by the expected
    // strings below.
    const auto rgba = test_support::write_rgba;
    // Reused capInsets fragment; cases append it after their other options, so those end with ",
    // ".
    const std::string insets = R"("capInsets": {"x": 1, "y": 2, "width": 3, "height": 4})";
    // Each case: a class name, a fragment of nodeTree members spliced after the name, a printer
    // that reads the options back from the made widget, and the exact text it must print.
    const struct {
        const char* classname;
        std::string options;
        Show show;
        const char* expected;
    } cases[] = {
        {"Button", R"("scale9Enable": true, "titleColor": {"r": 10, "g": 20}, )" + insets,
         [&](std::ostream& out, Widget* w) {
             // titleColor gives only r and g; the expected 255 shows a missing colour member
             // defaults to 255.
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
        {"ImageView", R"("capInsets": {"x": 1})",
         [&](std::ostream& out, Widget* w) {
             // Only x is given; the expected "1 0 0 0" shows missing inset members default to 0,
             // unlike colour members.
             rect(out, static_cast<ui::ImageView*>(w)->getCapInsets());
         },
         "1 0 0 0"},
        {"LoadingBar", R"("direction": 1, )" + insets,
         [&](std::ostream& out, Widget* w) {
             auto* bar = static_cast<ui::LoadingBar*>(w);
             // A direction of 1 is expected to come out as RIGHT; 1 is printed for true.
             out << (bar->getDirection() == ui::LoadingBar::Direction::RIGHT) << ' ';
             rect(out, bar->getCapInsets());
         },
         "1 1 2 3 4"},
        {"Slider", insets,
         [&](std::ostream& out, Widget* w) {
             // A slider's insets are read back from its bar renderer.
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
        {"Text", R"("hAlignment": 9, "vAlignment": -1)",
         [](std::ostream& out, Widget* w) {
             // Out-of-range alignments are held to the ends: 9 becomes 2 and -1 becomes 0.
             auto* t = static_cast<ui::Text*>(w);
             out << int(t->getTextHorizontalAlignment()) << ' '
                 << int(t->getTextVerticalAlignment());
         },
         "2 0"},
        {"TextField", R"("placeHolder": "name", "maxLength": 8, "passwordEnable": true)",
         [](std::ostream& out, Widget* w) {
             // Giving maxLength is expected to switch the length limit on as well as set it to 8.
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
             // backGroundColorType 1 is expected to mean SOLID; the insets go to the background
             // image.
             auto* l = static_cast<ui::Layout*>(w);
             const cocos2d::Color3B c = l->getBackGroundColor();
             out << l->isClippingEnabled() << ' '
                 << (l->getBackGroundColorType() == ui::Layout::BackGroundColorType::SOLID) << ' '
                 << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' '
                 << int(l->getBackGroundColorOpacity()) << ' ' << int(l->getLayoutType()) << ' ';
             rect(out, l->getBackGroundImageCapInsets());
         },
         "1 1 9 8 7 100 2 1 2 3 4"},
        {"Widget",
         R"("ignoreAnchorPoint": true, "cascadeColorEnabled": true, "cascadeOpacityEnabled": true,
            "enabled": false, "bright": false, "highlighted": true, "swallowTouches": false,
            "propagateTouchEvents": false)",
         [](std::ostream& out, Widget* w) {
             // Eight flags, each printed as 1 or 0; enabled, bright, swallowTouches and
             // propagateTouchEvents are set to false to show explicit false is applied.
             out << w->isIgnoreAnchorPointForPosition() << ' ' << w->isCascadeColorEnabled() << ' '
                 << w->isCascadeOpacityEnabled() << ' ' << w->isEnabled() << ' ' << w->isBright()
                 << ' ' << w->isHighlighted() << ' ' << w->isSwallowTouches() << ' '
                 << w->isPropagateTouchEvents();
         },
         "1 1 1 0 0 1 0 0"},
        {"Widget",
         R"("sizeType": 1, "sizePercent": {"x": 0.5, "y": 0.25}, "positionType": 1,
            "positionPercent": {"x": 0.1, "y": 0.2})",
         [](std::ostream& out, Widget* w) {
             // Types of 1 mean PERCENT for both size and position; the percent pairs come back as
             // given.
             out << (w->getSizeType() == Widget::SizeType::PERCENT) << ' ' << w->getSizePercent().x
                 << ' ' << w->getSizePercent().y << ' '
                 << (w->getPositionType() == Widget::PositionType::PERCENT) << ' '
                 << w->getPositionPercent().x << ' ' << w->getPositionPercent().y;
         },
         "1 0.5 0.25 1 0.1 0.2"},
        {"ImageView",
         R"("ignoreSize": false, "focusEnabled": true,
            "layoutParameter": {"type": 1, "gravity": 6, "marginLeft": 3, "marginDown": 4})",
         [](std::ostream& out, Widget* w) {
             // A layoutParameter of type 1 is expected to be a linear one; if the cast fails
             // nothing more is printed and the string cannot match. marginDown is read back as the
             // bottom margin.
             auto* p = dynamic_cast<ui::LinearLayoutParameter*>(w->getLayoutParameter());
             out << w->isIgnoreContentAdaptWithSize() << ' ' << w->isFocusEnabled() << ' ';
             if (p)
                 out << int(p->getGravity()) << ' ' << p->getMargin().left << ' '
                     << p->getMargin().bottom;
         },
         "0 1 6 3 4"},
        {"Button", R"("pressedActionEnabled": true, "zoomScale": 0.3)",
         [](std::ostream& out, Widget* w) {
             auto* b = static_cast<ui::Button*>(w);
             out << b->isPressedActionEnabled() << ' ' << b->getZoomScale();
         },
         "1 0.3"},
        {"CheckBox", R"("zoomScale": 0.2)",
         [](std::ostream& out, Widget* w) {
             // selected is not in the options, so the check box is expected unselected.
             auto* c = static_cast<ui::CheckBox*>(w);
             out << c->getZoomScale() << ' ' << c->isSelected();
         },
         "0.2 0"},
        {"Slider", R"("zoomScale": 0.4, "percent": 30)",
         [](std::ostream& out, Widget* w) {
             auto* s = static_cast<ui::Slider*>(w);
             // percent 30 comes back as the slider's percent.
             out << s->getZoomScale() << ' ' << s->getPercent();
         },
         "0.4 30"},
        {"Text",
         R"("text": "hi", "textColor": {"r": 1, "g": 2, "b": 3, "a": 4}, "outlineEnabled": true,
            "outlineColor": {"r": 5, "g": 6, "b": 7, "a": 8}, "outlineSize": 3)",
         test_support::describe_text_outline, "1 2 3 4 1 3 5 6 7 8"},
        {"Text",
         R"("text": "hi", "shadowEnabled": true, "shadowColor": {"r": 9, "g": 8, "b": 7, "a": 6},
            "shadowOffset": {"width": 4, "height": -5}, "shadowBlurRadius": 2)",
         test_support::describe_text_shadow, "1 9 8 7 6 4 -5 2"},
        {"Text",
         R"("text": "hi", "glowEnabled": true, "glowColor": {"r": 0, "g": 255, "b": 0},
            "fontName": ")" +
             cocos2d::FontFreeType::defaultFontPath() + "\"",
         test_support::describe_text_glow, "1 0 255 0 255"},
        // What an effect leaves out: an outline of size 1 with an opaque colour, a shadow 2 right
        // and 2 down, a white glow.
        {"Text",
         R"("text": "hi", "outlineEnabled": true, "outlineColor": {"r": 5, "g": 6, "b": 7})",
         test_support::describe_text_outline, "255 255 255 255 1 1 5 6 7 255"},
        {"Text", R"("text": "hi", "shadowEnabled": true)", test_support::describe_text_shadow,
         "1 0 0 0 255 2 -2 0"},
        {"Text",
         R"("text": "hi", "glowEnabled": true, "fontName": ")" +
             cocos2d::FontFreeType::defaultFontPath() + "\"",
         test_support::describe_text_glow, "1 255 255 255 255"},
        {"TextField",
         R"("text": "ab", "textColor": {"r": 1, "g": 2, "b": 3}, "passwordStyleText": "#",
            "placeHolderColor": {"r": 4, "g": 5, "b": 6, "a": 7},
            "areaSize": {"width": 80, "height": 30}, "hAlignment": 2, "vAlignment": 1)",
         [&](std::ostream& out, Widget* w) {
             // The text field's renderer is taken to be a Label; its dimensions and alignments
             // carry areaSize and the alignments. textColor has no alpha, so 255 is expected for
             // it.
             auto* f = static_cast<ui::TextField*>(w);
             auto* label = static_cast<cocos2d::Label*>(f->getVirtualRenderer());
             rgba(out, f->getTextColor());
             out << ' ';
             rgba(out, f->getPlaceHolderColor());
             out << ' ' << f->getPasswordStyleText() << ' ' << label->getDimensions().width << ' '
                 << label->getDimensions().height << ' ' << int(label->getHorizontalAlignment())
                 << ' ' << int(label->getVerticalAlignment());
         },
         "1 2 3 255 4 5 6 7 # 80 30 2 1"},
        {"Layout",
         R"("clippingType": 1, "backGroundScale9Enable": true,
            "backGroundImageColor": {"r": 1, "g": 2, "b": 3}, "backGroundImageOpacity": 40,
            "backGroundColorType": 2, "backGroundStartColor": {"r": 4, "g": 5, "b": 6},
            "backGroundEndColor": {"r": 7, "g": 8, "b": 9},
            "backGroundColorVector": {"x": 1, "y": 0})",
         [&](std::ostream& out, Widget* w) {
             // clippingType 1 is expected to mean SCISSOR; colour type 2 uses the start and end
             // colours and the vector.
             auto* l = static_cast<ui::Layout*>(w);
             // Prints a colour's three channels, each followed by a space.
             const auto rgb = [&](const cocos2d::Color3B& c) {
                 out << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' ';
             };
             out << (l->getClippingType() == ui::Layout::ClippingType::SCISSOR) << ' '
                 << l->isBackGroundImageScale9Enabled() << ' ';
             rgb(l->getBackGroundImageColor());
             out << int(l->getBackGroundImageOpacity()) << ' ';
             rgb(l->getBackGroundStartColor());
             rgb(l->getBackGroundEndColor());
             out << l->getBackGroundColorVector().x << ' ' << l->getBackGroundColorVector().y;
         },
         "1 1 1 2 3 40 4 5 6 7 8 9 1 0"},
        {"Layout",
         R"("backGroundEndColor": {"r": 7, "g": 8, "b": 9}, "backGroundColorOpacity": "x",
            "layoutType": 3)",
         [](std::ostream& out, Widget* w) {
             // backGroundColorOpacity is a string, so opacity keeps 255; the other members of the
             // same object still apply.
             auto* l = static_cast<ui::Layout*>(w);
             const cocos2d::Color3B c = l->getBackGroundEndColor();
             out << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' '
                 << int(l->getBackGroundColorOpacity()) << ' ' << int(l->getLayoutType());
         },
         "7 8 9 255 3"},
        // A scroll view given direction 0 scrolls no way; an inertia flag of another kind keeps
        // its own.
        {"ScrollView", R"("inertiaScrollEnable": "x", "direction": 0)",
         [](std::ostream& out, Widget* w) {
             // A string inertia flag leaves inertia on; direction 0 is held as 0.
             auto* s = static_cast<ui::ScrollView*>(w);
             out << s->isInertiaScrollEnabled() << ' ' << int(s->getDirection());
         },
         "1 0"},
        // A size given makes the widget keep it, unless "ignoreSize" says otherwise; an ignoreSize
        // of another kind ignores.
        {"Button", R"("size": {"width": 30, "height": 10}, "actionTag": 7)",
         [](std::ostream& out, Widget* w) {
             // With a size and no ignoreSize the content size is the given 30 by 10; actionTag is
             // copied as well.
             out << w->getContentSize().width << ' ' << w->getContentSize().height << ' '
                 << w->getActionTag();
         },
         "30 10 7"},
        {"Button", R"("size": {"width": 30, "height": 10}, "ignoreSize": "x")",
         [](std::ostream& out, Widget* w) { out << w->isIgnoreContentAdaptWithSize(); }, "1"},
        {"ScrollView", R"("inertiaScrollEnable": false)",
         [](std::ostream& out, Widget* w) {
             // An explicit false switches inertia off, unlike the string case above.
             out << static_cast<ui::ScrollView*>(w)->isInertiaScrollEnabled();
         },
         "0"},
        {"PageView", R"("usingCustomScrollThreshold": true, "customScrollThreshold": 40)",
         [](std::ostream& out, Widget* w) {
             // The threshold is read back along with the flag that makes it count.
             auto* p = static_cast<ui::PageView*>(w);
             out << p->isUsingCustomScrollThreshold() << ' ' << p->getCustomScrollThreshold();
         },
         "1 40"},
        {"ListView",
         R"("innerSize": {"width": 300, "height": 40}, "direction": 2, "bounceEnable": true,
            "itemMargin": 6, "gravity": 4)",
         [](std::ostream& out, Widget* w) {
             // direction 2, bounce, item margin and gravity come back as given; innerSize is not
             // read back.
             auto* l = static_cast<ui::ListView*>(w);
             out << int(l->getDirection()) << ' ' << l->isBounceEnabled() << ' '
                 << l->getItemsMargin() << ' ' << int(l->getGravity());
         },
         "2 1 6 4"},
    };
    // Each case loads a one-node scene of its class; SCOPED_TRACE names the class and options in
    // any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.classname) + " " + c.options);
        // The options follow the name member after a comma, so each fragment must be bare members
        // with no outer braces.
        const std::string scene = std::string(R"({"nodeTree": {"classname": ")") + c.classname +
                                  R"(", "name": "it", )" + c.options + "}}";
        // A null result or a non-widget root aborts the whole test, not only this case.
        auto* widget = dynamic_cast<Widget*>(loader.loadNodeWithContent(scene));
        ASSERT_NE(widget, nullptr);
        std::ostringstream shown;
        c.show(shown, widget);
        EXPECT_EQ(shown.str(), c.expected);
    }
}

// A sprite's blend function: a member the file leaves out keeps the sprite's own.
TEST_F(SceneLoader, ABlendFunctionMemberLeftOutKeepsTheSpritesOwn) {
    // The default blend function of a fresh sprite, used for whichever member each scene leaves
    // out.
    const cocos2d::BlendFunc own = cocos2d::Sprite::create()->getBlendFunc();
    // Each tuple: the one blend member given, then the expected src and dst; the given member
    // takes its value and the other keeps the sprite's own.
    for (const auto& [member, src, dst] : {std::tuple{"\"dst\": 1", own.src, cocos2d::GLenum(1)},
                                           std::tuple{"\"src\": 0", cocos2d::GLenum(0), own.dst}}) {
        SCOPED_TRACE(member);
        // blendFunc holds only one member, so the loader must read each member on its own.
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(loader.loadNodeWithContent(
            std::string(R"({"nodeTree": {"classname": "Sprite", "blendFunc": {)") + member +
            "}}}"));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getBlendFunc().src, src);
        EXPECT_EQ(sprite->getBlendFunc().dst, dst);
    }
}

// Images named as sprite frames ("resourceType": 1) come from the frame cache, and a text atlas
// is cut from its character map.
TEST_F(SceneLoader, ImagesComeFromFramesOrFilesAsTheirResourceTypeSays) {
    auto* files = cocos2d::FileUtils::getInstance();
    // Fixture images: a 20 by 20 image to cut a frame from, and an 80 by 12 character map; the
    // returned paths are used to load and later remove them.
    const std::string leafPng =
        image_fixture::writePng(files->getWritablePath() + "loader_leaf.png", 20, 20);
    const std::string digits =
        image_fixture::writePng(files->getWritablePath() + "loader_digits.png", 80, 12);
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    // The cached frame "leaf" is 7 by 5, smaller than its 20 by 20 image, so a size of 7 5 shows
    // the frame was used and not the file.
    frames->addSpriteFrame(cocos2d::SpriteFrame::create(leafPng, cocos2d::Rect(0, 0, 7, 5)),
                           "leaf");
    const struct {
        std::string node;
        const char* expected;
    } cases[] = {
        {R"("classname": "Sprite", "fileName": "leaf", "resourceType": 1)", "7 5"},
        {R"("classname": "ImageView", "fileName": "leaf", "resourceType": 1)", "7 5"},
        {R"("classname": "Button", "fileName": "leaf", "resourceType": 1)", "7 5"},
        {R"("classname": "ImageView", "fileName": "leaf")", "0 0"},
        {R"("classname": "TextAtlas", "text": "123", "itemWidth": 8, "itemHeight": 12,
            "startCharMap": "0", "charMapFile": ")" +
             digits + "\"",
         "24 12"},
    };
    for (const auto& [node, expected] : cases) {
        SCOPED_TRACE(node);
        Node* made = loader.loadNodeWithContent("{\"nodeTree\": {" + node + "}}");
        ASSERT_NE(made, nullptr);
        cocos2d::Size size = made->getContentSize();
        // Widgets are measured by their renderer, other nodes by content size, so the frame's own
        // size is what gets compared.
        if (auto* widget = dynamic_cast<Widget*>(made)) size = widget->getVirtualRendererSize();
        std::ostringstream shown;
        shown << size.width << ' ' << size.height;
        EXPECT_EQ(shown.str(), expected);
    }
    // The frame and files are removed by hand after the loop; an assertion that stops the test
    // leaves them in place.
    frames->removeSpriteFrameByName("leaf");
    std::remove(leafPng.c_str());
    std::remove(digits.c_str());
}

}  // namespace
