// The scene loader's hooks: the node-load callable sees every node made, parents first; a custom
// class makes its node in place of the class name's and answers for the callbacks its widgets
// name; bindCallback binds only what a handler locates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "editor/loader/CSLoader.h"
#include "editor/loader/WidgetCallBackHandlerProtocol.h"
#include "ui/UIButton.h"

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

}  // namespace
