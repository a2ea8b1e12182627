// A scene-builder document's node values, one class at a time: each value of the document is read
// back from the node made of it, and a value that is no value of its kind leaves the default.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "2d/Label.h"
#include "2d/Layer.h"
#include "2d/MenuItem.h"
#include "2d/Sprite.h"
#include "extensions/ControlButton.h"
#include "scene-builder/CCBReader.h"
#include "tests/bindings/binding_fixture.h"

namespace {

using bindings_test::HostFixture;
using cocos2d::Node;

// Adds nothing to the host fixture, so each case builds and reads its own document with only the
// host's setup behind it.
class DocumentNodes : public HostFixture {};

// Each case is the inside of the document's root object. The loop wraps it, reads a node graph
// from it, and compares the text its show function prints with the expected line.
TEST_F(DocumentNodes, EachNodeValueReachesItsNode) {
    using Show = std::function<void(std::ostream&, Node*)>;
    const struct {
        // The root's members without their braces, for example "class": "MenuItem", "enabled":
        // false.
        const char* node;
        // Prints the values under test separated by spaces. Bools print as 1 and 0 because the
        // stream has no boolalpha.
        Show show;
        const char* expected;
    } cases[] = {
        {R"("class": "Node", "anchorPoint": [0.25, 0.75], "scale": [2, 3], "rotation": 30,
            "rotationX": 10, "rotationY": 20, "skew": [5, 6], "opacity": 128,
            "color": [1, 2, 3], "visible": false, "zOrder": 4,
            "ignoreAnchorPointForPosition": true)",
         [](std::ostream& out, Node* n) {
             // Opacity and the color channels are single bytes, so they go through int to print as
             // numbers rather than as characters.
             const cocos2d::Color3B c = n->getColor();
             // Rotation 30 and the per-axis rotationX 10 and rotationY 20 are all given, and the
             // skew rotations read back 10 and 20: the per-axis values are what the node keeps.
             out << n->getAnchorPoint().x << ' ' << n->getAnchorPoint().y << ' ' << n->getScaleX()
                 << ' ' << n->getScaleY() << ' ' << n->getRotationSkewX() << ' '
                 << n->getRotationSkewY() << ' ' << n->getSkewX() << ' ' << n->getSkewY() << ' '
                 << int(n->getOpacity()) << ' ' << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b)
                 << ' ' << n->isVisible() << ' ' << n->getLocalZOrder() << ' '
                 << n->isIgnoreAnchorPointForPosition();
         },
         "0.25 0.75 2 3 10 20 5 6 128 1 2 3 0 4 1"},
        {R"("class": "Node", "rotation": 30, "scale": 1.5)",
         [](std::ostream& out, Node* n) {
             // A single number for scale sets both axes, so 1.5 reads back on X and on Y.
             out << n->getRotation() << ' ' << n->getScaleX() << ' ' << n->getScaleY();
         },
         "30 1.5 1.5"},
        {R"("class": "Node", "scale": "big", "anchorPoint": 3, "zOrder": [2], "visible": null,
            "opacity": [], "rotation": ["a"])",
         [](std::ostream& out, Node* n) {
             // Every value here has the wrong kind, so each getter shows the node's default: scale
             // 1, anchor x 0, z order 0, visible, opacity 255, rotation 0.
             out << n->getScaleX() << ' ' << n->getAnchorPoint().x << ' ' << n->getLocalZOrder()
                 << ' ' << n->isVisible() << ' ' << int(n->getOpacity()) << ' ' << n->getRotation();
         },
         "1 0 0 1 255 0"},
        {R"("class": "Sprite", "flipX": true, "flipY": true, "blendFunc": [770, 1])",
         [](std::ostream& out, Node* n) {
             // The cast is unchecked. It holds because "class": "Sprite" makes the reader build a
             // sprite, and the same goes for the casts in the later cases.
             auto* s = static_cast<cocos2d::Sprite*>(n);
             // The two numbers of blendFunc come back in order, as the source and destination
             // factors.
             out << s->isFlippedX() << ' ' << s->isFlippedY() << ' ' << s->getBlendFunc().src << ' '
                 << s->getBlendFunc().dst;
         },
         "1 1 770 1"},
        {R"("class": "Label", "text": "hi", "fontName": "Arial", "dimensions": [80, 20],
            "horizontalAlignment": 2, "verticalAlignment": 1)",
         [](std::ostream& out, Node* n) {
             auto* l = static_cast<cocos2d::Label*>(n);
             // The system font name, the dimensions and both alignments read back as given. The
             // alignments are enums, so they print through int.
             out << l->getSystemFontName() << ' ' << l->getDimensions().width << ' '
                 << l->getDimensions().height << ' ' << int(l->getHorizontalAlignment()) << ' '
                 << int(l->getVerticalAlignment());
         },
         "Arial 80 20 2 1"},
        {R"("class": "LayerGradient", "startColor": [1, 2, 3, 4], "endColor": [5, 6, 7, 8],
            "vector": [1, 0])",
         [](std::ostream& out, Node* n) {
             auto* g = static_cast<cocos2d::LayerGradient*>(n);
             // The fourth component of each gradient color is its opacity: [1, 2, 3, 4] gives
             // start color 1 2 3 and start opacity 4.
             const cocos2d::Color3B s = g->getStartColor(), e = g->getEndColor();
             out << int(s.r) << ' ' << int(s.g) << ' ' << int(s.b) << ' '
                 << int(g->getStartOpacity()) << ' ' << int(e.r) << ' ' << int(e.g) << ' '
                 << int(e.b) << ' ' << int(g->getEndOpacity()) << ' ' << g->getVector().x << ' '
                 << g->getVector().y;
         },
         "1 2 3 4 5 6 7 8 1 0"},
        {R"("class": "ControlButton", "enabled": false, "zoomOnTouchDown": false,
            "adjustBackgroundImage": false, "preferredSize": [90, 30],
            "labelAnchorPoint": [0, 1], "margins": [4, 5], "states": [
              { "state": 1, "title": "Go", "titleColor": [1, 2, 3], "titleTTFSize": 20 },
              { "state": 4, "title": "Wait", "titleTTFSize": "big" },
              { "state": 3, "title": "none" } ])",
         [](std::ostream& out, Node* n) {
             auto* b = static_cast<cocos2d::extension::ControlButton*>(n);
             const cocos2d::Color3B c = b->getTitleColorForState(1);
             // Margins [4, 5] read back as horizontal origin 4 and vertical margin 5. State 4's
             // size "big" is no number, yet state 4 reads 20 like state 1. State 2 has no entry
             // and reads back Go, the state-1 title, so the state-3 entry's title never shows
             // there.
             out << b->isEnabled() << ' ' << b->getZoomOnTouchDown() << ' '
                 << b->doesAdjustBackgroundImage() << ' ' << b->getPreferredSize().width << ' '
                 << b->getPreferredSize().height << ' ' << b->getLabelAnchorPoint().x << ' '
                 << b->getLabelAnchorPoint().y << ' ' << b->getHorizontalOrigin() << ' '
                 << b->getVerticalMargin() << ' ' << b->getTitleForState(1) << ' ' << int(c.r)
                 << ' ' << int(c.g) << ' ' << int(c.b) << ' ' << b->getTitleTTFSizeForState(1)
                 << ' ' << b->getTitleForState(4) << ' ' << b->getTitleForState(2) << ' '
                 << b->getTitleTTFSizeForState(4);
         },
         "0 0 0 90 30 0 1 4 5 Go 1 2 3 20 Wait Go 20"},
        {R"("class": "Node", "tag": 1e300, "zOrder": -1e300, "color": [1e300, -5, 300])",
         [](std::ostream& out, Node* n) {
             // Numbers beyond a field's range clamp to its ends: tag 1e300 becomes 2147483647 and
             // z order -1e300 becomes -2147483648. The channels 1e300, -5 and 300 become 255, 0
             // and 255.
             const cocos2d::Color3B c = n->getColor();
             out << n->getTag() << ' ' << n->getLocalZOrder() << ' ' << int(c.r) << ' ' << int(c.g)
                 << ' ' << int(c.b);
         },
         "2147483647 -2147483648 255 0 255"},
        {R"("class": "MenuItemImage", "normal": "fixtures/beside_hero.png",
            "disabled": "fixtures/beside_hero.png", "enabled": false)",
         [](std::ostream& out, Node* n) {
             auto* item = static_cast<cocos2d::MenuItemImage*>(n);
             // With enabled false and a disabled image given, the item holds that image and shows
             // it as visible.
             out << item->isEnabled() << ' ' << (item->getDisabledImage() != nullptr) << ' '
                 << item->getDisabledImage()->isVisible();
         },
         "0 1 1"},
        {R"("class": "MenuItem", "enabled": false)",
         [](std::ostream& out, Node* n) { out << static_cast<cocos2d::MenuItem*>(n)->isEnabled(); },
         "0"},
    };
    for (const auto& c : cases) {
        // Failures are labelled with the text of the case's node.
        SCOPED_TRACE(c.node);
        auto* reader = new cocosbuilder::CCBReader();
        // For the last case the full text is {"sequences": [], "root": {"class": "MenuItem",
        // "enabled": false}}. It is read with no owner and a size of 480 by 320.
        Node* root = reader->readNodeGraphFromData(
            std::string(R"({"sequences": [], "root": {)") + c.node + "}}", nullptr,
            cocos2d::Size(480, 320));
        ASSERT_NE(root, nullptr);
        std::ostringstream shown;
        c.show(shown, root);
        EXPECT_EQ(shown.str(), c.expected);
        // The reader made with new is released at the end of each case, after its root has been
        // shown.
        reader->release();
    }
}

}  // namespace
