// Rich text laid out with real label sizes: one line while it adapts to its content, lines
// wrapped at its width otherwise, "\n" breaks, the vertical space, images and nodes in the flow,
// the elements' colours, and the list edits that lay it out again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "image_fixture.h"
#include "ui/UIRichText.h"

namespace cocos2d::ui {
namespace {

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (face().empty()) GTEST_SKIP() << "no font installed";
        text = RichText::create();
        text->retain();
    }
    void TearDown() override {
        if (text) text->release();
        image_fixture::drain();
    }

    static const std::string& face() { return FontFreeType::defaultFontPath(); }
    static Size sizeOf(const std::string& s) {
        return Label::createWithTTF(s, face(), 20)->getContentSize();
    }
    RichElementText* element(const std::string& s, int tag = 0) {
        return RichElementText::create(tag, Color3B(255, 0, 0), 128, s, face(), 20);
    }
    // The parts laid out, line by line from the top: the label texts ("#" for other nodes).
    std::vector<std::vector<std::string>> lines() const {
        std::vector<std::vector<std::string>> out;
        float lastY = 1e9f;
        for (Node* part : text->getVirtualRenderer()->getChildren()) {
            if (part->getPosition().y != lastY) out.emplace_back();
            lastY = part->getPosition().y;
            auto* label = dynamic_cast<Label*>(part);
            out.back().push_back(label ? label->getString() : "#");
        }
        return out;
    }

    RichText* text = nullptr;
};

TEST_F(RichTextTest, AdaptingItTakesTheSizeOfItsOneLine) {
    EXPECT_EQ(text->getContentSize(), Size::ZERO);
    EXPECT_TRUE(text->isIgnoreContentAdaptWithSize());
    text->pushBackElement(element("Hello "));
    text->pushBackElement(element("world"));
    Node* box = Node::create();
    box->setContentSize(Size(7, 40));
    text->pushBackElement(RichElementCustomNode::create(0, Color3B(0, 0, 255), 255, box));
    text->formatText();

    const Size hello = sizeOf("Hello "), world = sizeOf("world");
    const Size size(hello.width + world.width + 7, 40);
    EXPECT_EQ(text->getContentSize(), size);
    EXPECT_EQ(text->getVirtualRendererSize(), size);
    const auto& parts = text->getVirtualRenderer()->getChildren();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts.at(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(parts.at(1)->getPosition(), Vec2(hello.width, 0));
    EXPECT_EQ(parts.at(2), box);
    EXPECT_EQ(parts.at(2)->getPosition(), Vec2(hello.width + world.width, 0));
    // Each part in its element's colour and opacity.
    EXPECT_EQ(parts.at(0)->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(parts.at(0)->getOpacity(), 128);
    EXPECT_EQ(box->getColor(), Color3B(0, 0, 255));
}

TEST_F(RichTextTest, WithAWidthItWrapsLinesFromTheTop) {
    const float four = sizeOf("aaaa").width + 0.5f, lineHeight = sizeOf("a").height;
    struct Case {
        std::string what;
        std::vector<std::string> texts;
        float width;
        std::vector<std::vector<std::string>> lines;
    };
    const std::vector<Case> cases = {
        {"one text cut between characters", {"aaaaaaaaaa"}, four, {{"aaaa"}, {"aaaa"}, {"aa"}}},
        {"a second text goes on where the first ends",
         {"aa", "aaaa"},
         four,
         {{"aa", "aa"}, {"aa"}}},
        {"a newline breaks the line", {"aa\naa"}, 500, {{"aa"}, {"aa"}}},
        {"narrower than a character: one on each line", {"aaa"}, 1, {{"a"}, {"a"}, {"a"}}},
        {"two-byte characters cut whole",
         {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
         sizeOf("\xC3\xA9\xC3\xA9").width + 0.5f,
         {{"\xC3\xA9\xC3\xA9"}, {"\xC3\xA9\xC3\xA9"}, {"\xC3\xA9"}}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        for (const std::string& s : c.texts) text->pushBackElement(element(s));
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize(Size(c.width, 100));
        text->setVerticalSpace(3);
        text->formatText();
        EXPECT_EQ(lines(), c.lines) << c.what;
        EXPECT_EQ(text->getContentSize(), Size(c.width, 100)) << c.what;
        // Lines hang from the top, each as tall as a line with the space above it.
        float y = 100;
        float lastY = 1e9f;
        for (Node* part : text->getVirtualRenderer()->getChildren()) {
            if (part->getPosition().y != lastY) y -= lineHeight + 3;
            lastY = part->getPosition().y;
            EXPECT_FLOAT_EQ(part->getPosition().y, y) << c.what;
            EXPECT_LE(part->getPosition().x + part->getContentSize().width, std::max(c.width, 20.f))
                << c.what;
        }
    }
}

TEST_F(RichTextTest, AdaptingItKeepsNewlinesAndVerticalSpace) {
    text->pushBackElement(element("aa\naaaa"));
    text->setVerticalSpace(4);
    text->formatText();
    const Size two = sizeOf("aa"), four = sizeOf("aaaa");
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"aa"}, {"aaaa"}}));
    EXPECT_EQ(text->getContentSize(), Size(four.width, two.height + four.height + 4));
    EXPECT_FLOAT_EQ(text->getVirtualRenderer()->getChildren().at(1)->getPosition().y, 0);
}

// A blank line between two breaks is one line of the font high; a clone shows the same lines.
TEST_F(RichTextTest, BlankLinesHaveTheirHeightAndAClonePlaysTheSameText) {
    text->pushBackElement(element("aa\n\naaaa"));
    text->setVerticalSpace(4);
    text->formatText();
    const Size two = sizeOf("aa"), four = sizeOf("aaaa"), blank = sizeOf(" ");
    ASSERT_GT(blank.height, 0);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"aa"}, {"aaaa"}}));
    EXPECT_EQ(text->getContentSize(),
              Size(four.width, two.height + blank.height + four.height + 2 * 4));

    auto* copy = dynamic_cast<RichText*>(text->clone());
    ASSERT_NE(copy, nullptr);
    copy->formatText();
    EXPECT_EQ(copy->getElements().size(), 1u);
    EXPECT_EQ(copy->getVerticalSpace(), 4);
    EXPECT_EQ(copy->getContentSize(), text->getContentSize());
}

TEST_F(RichTextTest, ImagesAndNodesWrapWhole) {
    const std::string png = testFile("bindings/ui/fixtures/panel.png");  // 24 x 16
    const float width = sizeOf("aa").width + 0.5f;
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(width, 100));
    text->pushBackElement(element("aa"));
    text->pushBackElement(RichElementImage::create(0, Color3B(0, 255, 0), 200, png));
    text->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "missing.png"));
    text->formatText();
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"aa"}, {"#"}}));
    Node* image = text->getVirtualRenderer()->getChildren().at(1);
    EXPECT_EQ(image->getContentSize(), Size(24, 16));
    EXPECT_EQ(image->getPosition(), Vec2(0, 100 - sizeOf("aa").height - 16));
    EXPECT_EQ(image->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(image->getOpacity(), 200);

    // A node exactly as wide as what is left of the line still fits on it; a node given twice
    // shows once, where it comes first.
    TearDown();
    SetUp();
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(30, 100));
    Node* first = Node::create();
    for (Node* box : {first, Node::create(), Node::create(), first}) {
        box->setContentSize(Size(15, 10));
        text->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, box));
    }
    text->formatText();
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"#", "#"}, {"#"}}));
    EXPECT_EQ(first->getPosition(), Vec2(0, 90));
}

TEST_F(RichTextTest, EditsAndResizesLayItOutAgain) {
    RichElementText* b = element("bb", 2);
    text->pushBackElement(element("aa", 1));
    text->pushBackElement(b);
    text->insertElement(element("cc", 3), 0);
    text->insertElement(element("zz"), 9);  // outside the list: nothing
    text->removeElement(7);                 // likewise
    text->formatText();
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"cc", "aa", "bb"}}));

    text->removeElement(b);
    text->removeElement(0);
    text->formatText();
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"aa"}}));
    EXPECT_EQ(text->getContentSize(), sizeOf("aa"));

    // A new width wraps again.
    text->pushBackElement(element("aa"));
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(500, 50));
    text->formatText();
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"aa", "aa"}}));
    text->setContentSize(Size(sizeOf("aa").width + 0.5f, 50));
    text->formatText();
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"aa"}, {"aa"}}));
}

// The text itself, or a node above it, is never laid out inside it (it would draw itself
// forever); an element without a node shows nothing.
TEST_F(RichTextTest, ANodeThatWouldHoldTheTextIsLeftOut) {
    text->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, text));
    EXPECT_TRUE(text->getElements().empty());

    Node* root = Node::create();
    root->addChild(text);
    text->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, root));
    // A node shown elsewhere stays there untouched and takes no room on the line.
    Node* elsewhere = Node::create();
    Node* shown = Node::create();
    shown->setContentSize(Size(30, 10));
    elsewhere->addChild(shown);
    text->pushBackElement(RichElementCustomNode::create(0, Color3B(0, 0, 255), 255, shown));
    text->pushBackElement(element("aa"));
    auto* bare = new RichElementCustomNode();  // made without a node, as "new" does
    text->pushBackElement(bare);
    bare->release();
    text->formatText();
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"aa"}}));
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(text->getVirtualRenderer()->getChildren().at(0)->getPosition().x, 0);
    EXPECT_EQ(shown->getParent(), elsewhere);
    EXPECT_EQ(shown->getColor(), Color3B::WHITE);
    text->removeElement(0);  // the element holds the root, which holds the text
    root->removeChild(text);
}

}  // namespace
}  // namespace cocos2d::ui
