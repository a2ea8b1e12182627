#include <nanovg.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "bindings/support/binding_support.h"
#include "extensions/nanovg/NVGNode.h"
#include "tests/bindings/binding_fixture.h"
#include "tests/extensions/gl_readback_fixture.h"

namespace gl_readback {
namespace {

using namespace cocos2d;
using namespace cocos2d::extension;

const Color4F kRed(1, 0, 0, 1);

// The calls of the shared context's last frame, as "name a,b,c" lines.
std::vector<std::string> lastFrame() {
    std::vector<std::string> lines;
    NVGcontext* vg = getSharedNVGContext();
    if (!vg) return lines;
    for (const NVGrecord& r : nvgStandinRecords(vg)) {
        if (r.call == "nvgBeginFrame") lines.clear();
        std::string line = r.call;
        for (std::size_t i = 0; i < r.args.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", static_cast<double>(r.args[i]));
            line += (i ? "," : " ") + std::string(number);
        }
        lines.push_back(line);
    }
    return lines;
}

using NVGDrawNodeTest = GLReadbackTest;

TEST_F(NVGDrawNodeTest, ShapesAreRecordedInOrderWithTheYFlip) {
    auto* node = NVGDrawNode::create();
    node->setPosition(Vec2(10, 10));
    const struct {
        const char* what;
        std::function<void()> shape;
        std::vector<std::string> expected;
    } cases[] = {
        {"solid rectangle, outlined by the default stroke",
         [&] { node->drawSolidRect(Vec2(0, 0), Vec2(20, 10), kRed); },
         {"nvgBeginFrame 64,64,1", "nvgBeginPath", "nvgRect 10,44,20,10", "nvgFillColor 1,0,0,1",
          "nvgFill", "nvgStrokeColor 0,0,0,255", "nvgStroke", "nvgEndFrame"}},
        {"closed polygon keeps the fill in force",
         [&] {
             const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}};
             node->drawPolygon(points, 3, true, Color4F(0, 1, 0, 1));
             node->setLineWidth(3);
         },
         {"nvgBeginFrame 64,64,1", "nvgBeginPath", "nvgMoveTo 10,54", "nvgLineTo 20,54",
          "nvgLineTo 20,44", "nvgClosePath", "nvgFillColor 1,0,0,1", "nvgFill", "nvgStrokeWidth 3",
          "nvgStrokeColor 0,1,0,1", "nvgStroke", "nvgEndFrame"}},
        {"line, never filled, still closed by the polygon's flag",
         [&] { node->drawLine(Vec2(0, 0), Vec2(5, 5), kRed); },
         {"nvgBeginFrame 64,64,1", "nvgBeginPath", "nvgMoveTo 10,54", "nvgLineTo 15,49",
          "nvgClosePath", "nvgStrokeWidth 3", "nvgStrokeColor 1,0,0,1", "nvgStroke",
          "nvgEndFrame"}},
        {"arc in radians, clockwise",
         [&] { node->drawArc(Vec2(0, 0), 4, 0, 180, 2, kRed); },
         {"nvgBeginFrame 64,64,1", "nvgBeginPath", "nvgArc 10,54,4,0,3.14159,2", "nvgStrokeWidth 3",
          "nvgStrokeColor 1,0,0,1", "nvgStroke", "nvgEndFrame"}},
        {"no outline with a negative stroke alpha and no width",
         [&] {
             node->clear();
             node->setLineWidth(0);
             node->drawDot(Vec2(1, 1), 2, kRed);
             node->setLineColor(Color4F(0, 0, 0, -1));
         },
         {"nvgBeginFrame 64,64,1", "nvgBeginPath", "nvgCircle 11,53,2", "nvgFillColor 1,0,0,1",
          "nvgFill", "nvgEndFrame"}},
    };
    for (const auto& c : cases) {
        c.shape();
        Image* image = drawnInView(node);
        ASSERT_NE(image, nullptr);
        image->release();
        EXPECT_EQ(lastFrame(), c.expected) << c.what;
    }
}

// A context draws every frame for as long as the game runs: what it records stays one frame's.
TEST_F(NVGDrawNodeTest, RecordsStayOneFramesWorth) {
    auto* node = NVGDrawNode::create();
    node->drawLine(Vec2(0, 0), Vec2(5, 5), kRed);
    for (int frame = 0; frame < 3; ++frame) {
        Image* image = drawnInView(node);
        ASSERT_NE(image, nullptr);
        image->release();
        EXPECT_EQ(nvgStandinRecords(getSharedNVGContext()).size(), 7u) << "frame " << frame;
    }
}

TEST_F(NVGDrawNodeTest, FilledRectangleReadsBack) {
    auto* node = NVGDrawNode::create();
    node->setPosition(Vec2(10, 10));
    node->drawSolidRect(Vec2(0, 0), Vec2(20, 10), kRed);
    node->setLineColor(Color4F(0, 0, 0, -1));  // no outline
    Image* image = drawnInView(node);
    ASSERT_NE(image, nullptr);
    // World rows 10..20 are image rows 44..54 from the top.
    expectNear(at(image, 20, 49), {255, 0, 0, 255}, "inside");
    expectNear(at(image, 11, 45), {255, 0, 0, 255}, "near a corner");
    expectNear(at(image, 35, 49), {0, 0, 0, 0}, "right of it");
    expectNear(at(image, 20, 40), {0, 0, 0, 0}, "above it");
    image->release();

    node->setLineColor(Color4F(0, 0, 1, 1));
    node->setLineWidth(2);
    image = drawnInView(node);
    expectNear(at(image, 10, 49), {0, 0, 255, 255}, "the outline on the left edge");
    expectNear(at(image, 20, 49), {255, 0, 0, 255}, "still filled inside");
    image->release();
}

// Fills follow the nonzero winding rule exactly: a concave star lights its points and leaves the
// notches between them empty; a pentagram drawn in one stroke fills its middle too (winding 2).
// An edge across a pixel's middle is antialiased: that pixel is partly covered.
TEST_F(NVGDrawNodeTest, FillsAreExactByWindingWithAntialiasedEdges) {
    constexpr float kPi = 3.14159265f;
    auto starPoint = [](int i, float radius) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        return Vec2(32 + radius * std::cos(a), 32 + radius * std::sin(a));
    };
    std::vector<Vec2> star, pentagram;
    for (int i = 0; i < 10; ++i) star.push_back(starPoint(i, i % 2 ? 11.0f : 28.0f));
    for (int i = 0; i < 5; ++i) pentagram.push_back(starPoint((i * 4) % 10, 28));
    const Pixel red{255, 0, 0, 255}, none{0, 0, 0, 0};
    // (x, y from the bottom) probes: the star's tips, its centre, the notches between tips
    // (outside the inner radius, between two points).
    const Vec2 top = starPoint(0, 22), left = starPoint(2, 22), notch = starPoint(1, 18),
               notch2 = starPoint(3, 18), centre(32, 32);
    const struct {
        const char* what;
        const std::vector<Vec2>& points;
        std::vector<std::pair<Vec2, Pixel>> probes;
    } cases[] = {
        {"concave star",
         star,
         {{top, red}, {left, red}, {centre, red}, {notch, none}, {notch2, none}}},
        {"pentagram", pentagram, {{top, red}, {left, red}, {centre, red}, {notch, none}}},
    };
    for (const auto& c : cases) {
        auto* node = NVGDrawNode::create();
        node->drawSolidPolygon(c.points.data(), static_cast<int>(c.points.size()), kRed);
        node->setLineColor(Color4F(0, 0, 0, -1));  // no outline
        Image* image = drawnInView(node);
        ASSERT_NE(image, nullptr);
        for (const auto& [at_, want] : c.probes)
            expectNear(
                at(image, static_cast<int>(at_.x), 63 - static_cast<int>(at_.y)), want,
                std::string(c.what) + " at " + std::to_string(at_.x) + "," + std::to_string(at_.y));
        image->release();
    }
    // A rectangle whose left edge runs a quarter pixel right of column 10's middle: that column
    // is a quarter lit.
    auto* node = NVGDrawNode::create();
    node->drawSolidRect(Vec2(10.75f, 10), Vec2(30, 20), kRed);
    node->setLineColor(Color4F(0, 0, 0, -1));
    Image* image = drawnInView(node);
    ASSERT_NE(image, nullptr);
    const Pixel edge = at(image, 10, 49);
    EXPECT_GT(edge[3], 30) << "antialiased edge";
    EXPECT_LT(edge[3], 100) << "antialiased edge";
    expectNear(at(image, 9, 49), none, "beyond the edge's half pixel");
    expectNear(at(image, 11, 49), red, "inside");
    image->release();
}

// Inside a clipping node a fill keeps to the clip and leaves it in force: what the node draws
// after the fill is clipped too. The clip is the left half of the view (the right half when
// inverted); a red fill and then a green draw node each run across the whole width.
TEST_F(NVGDrawNodeTest, FillsInsideAClipKeepToItAndLeaveItInForce) {
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, none{0, 0, 0, 0};
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        auto* stencil = DrawNode::create();
        stencil->drawSolidRect(Vec2(0, 0), Vec2(32, 64), Color4F(1, 1, 1, 1));
        auto* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        auto* fill = NVGDrawNode::create();
        fill->drawSolidRect(Vec2(4, 40), Vec2(60, 50), kRed);
        fill->setLineColor(Color4F(0, 0, 0, -1));  // no outline
        clip->addChild(fill);
        auto* after = DrawNode::create();
        after->drawSolidRect(Vec2(0, 10), Vec2(64, 20), Color4F(0, 1, 0, 1));
        clip->addChild(after);
        for (int frame = 0; frame < 2; ++frame) {  // the stencil as the first frame left it
            Image* image = drawnInView(clip);
            ASSERT_NE(image, nullptr);
            const int in = inverted ? 48 : 16, out = inverted ? 16 : 48;
            // World rows 40..50 are image rows 13..23; rows 10..20 are 43..53.
            expectNear(at(image, in, 18), red, "the fill inside the clip");
            expectNear(at(image, out, 18), none, "the fill outside the clip");
            expectNear(at(image, in, 48), green, "a later child inside the clip");
            expectNear(at(image, out, 48), none, "a later child outside the clip");
            image->release();
        }
    }
}

// A fill drawn as a clip's stencil marks the clip where it covers, without painting, and keeps
// the marks drawn before it under its bounds: here a draw node's square inside the fill's bounds,
// beside its triangle. A green child shows inside the clip (outside it when inverted).
TEST_F(NVGDrawNodeTest, FillsAsAClipsStencilMarkItWithoutPainting) {
    const Pixel green{0, 255, 0, 255}, none{0, 0, 0, 0};
    // (x, y from the bottom) probes and whether the stencil covers them.
    const std::pair<Vec2, bool> probes[] = {
        {{40, 10}, true}, {{20, 57}, true}, {{8, 10}, false}, {{30, 57}, false}, {{56, 10}, false},
    };
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        auto* stencil = Node::create();
        auto* square = DrawNode::create();
        square->drawSolidRect(Vec2(18, 50), Vec2(24, 64), Color4F(1, 1, 1, 1));
        stencil->addChild(square);
        auto* triangle = NVGDrawNode::create();
        const Vec2 corners[] = {{16, 0}, {48, 0}, {48, 64}};
        triangle->drawSolidPolygon(corners, 3, kRed);
        triangle->setLineColor(Color4F(0, 0, 0, -1));  // no outline
        stencil->addChild(triangle);
        auto* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        auto* shown = DrawNode::create();
        shown->drawSolidRect(Vec2(0, 0), Vec2(64, 64), Color4F(0, 1, 0, 1));
        clip->addChild(shown);
        Image* image = drawnInView(clip);
        ASSERT_NE(image, nullptr);
        for (const auto& [p, covered] : probes)
            expectNear(at(image, static_cast<int>(p.x), 63 - static_cast<int>(p.y)),
                       covered != inverted ? green : none,
                       "at " + std::to_string(p.x) + "," + std::to_string(p.y));
        image->release();
    }
}

// Stroked shapes read back, 3 units wide: each lights the world points it passes (x, y from the
// bottom) and leaves the others dark. A clockwise arc turns through the bottom of the screen, as
// the kit counts angles with y running down.
TEST_F(NVGDrawNodeTest, StrokedShapesLightTheirPathOnly) {
    using Probes = std::vector<Vec2>;
    const struct {
        const char* what;
        std::function<void(NVGDrawNode*)> shape;
        Probes lit, dark;
    } cases[] = {
        {"circle: the ring, not the centre",
         [](NVGDrawNode* n) { n->drawCircle(Vec2(32, 32), 10, kRed); },
         {{42, 32}, {32, 22}},
         {{32, 32}}},
        {"clockwise arc from 0 to 180 degrees",
         [](NVGDrawNode* n) { n->drawArc(Vec2(32, 32), 10, 0, 180, 2, kRed); },
         {{32, 22}},
         {{32, 42}}},
        {"counter-clockwise arc from 0 to 180 degrees",
         [](NVGDrawNode* n) { n->drawArc(Vec2(32, 32), 10, 0, 180, 1, kRed); },
         {{32, 42}},
         {{32, 22}}},
        {"quadratic curve: its middle, not its control point",
         [](NVGDrawNode* n) { n->drawQuadBezier(Vec2(10, 10), Vec2(32, 50), Vec2(54, 10), kRed); },
         {{32, 30}, {10, 10}},
         {{32, 50}}},
        {"point of a node scaled by 2: at the scaled place",
         [](NVGDrawNode* n) {
             n->setScale(2);
             n->drawPoint(Vec2(20, 20), kRed);
         },
         {{40, 40}},
         {{20, 20}}},
        {"opacity 0 strokes transparent",
         [](NVGDrawNode* n) {
             n->drawLine(Vec2(10, 32), Vec2(54, 32), kRed);
             n->setOpacityf(0);
         },
         {},
         {{32, 32}}},
    };
    // Any pixel of the 3 x 3 block around a world point lit red.
    const auto litNear = [](Image* image, const Vec2& p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(image, static_cast<int>(p.x) + dx, 63 - static_cast<int>(p.y) + dy)[0] > 100)
                    return true;
        return false;
    };
    for (const auto& c : cases) {
        auto* node = NVGDrawNode::create();
        node->setLineWidth(3);
        c.shape(node);
        Image* image = drawnInView(node);
        ASSERT_NE(image, nullptr);
        for (const Vec2& p : c.lit)
            EXPECT_TRUE(litNear(image, p)) << c.what << ": lit at " << p.x << "," << p.y;
        for (const Vec2& p : c.dark)
            EXPECT_FALSE(litNear(image, p)) << c.what << ": dark at " << p.x << "," << p.y;
        image->release();
    }
}

TEST(NVGDrawNodeValues, ShapesReplaceWhatTheySay) {
    NVGDrawNode node;
    EXPECT_EQ(node.getLineColor().a, 255);
    EXPECT_EQ(node.getFillColor().a, -1);
    const Vec2 points[] = {{1, 1}, {2, 2}, {3, 3}};
    node.setPoints(points, 3);
    node.drawRect(Rect(0, 0, 4, 4), kRed);
    EXPECT_EQ(node.getPoints().size(), 3u) << "drawRect(rect) keeps the points";
    EXPECT_EQ(node.getKind(), NVGDrawNode::RECTS);
    node.drawRect(Vec2(1, 2), Vec2(5, 8), kRed);
    EXPECT_TRUE(node.getPoints().empty());
    EXPECT_TRUE(node.getRects()[0].equals(Rect(1, 2, 4, 6)));
    node.drawRect(Vec2(0, 0), Vec2(9, 9), Vec2(3, 4), Vec2(7, 7), kRed);
    EXPECT_TRUE(node.getRects()[0].equals(Rect(0, 0, 3, 4))) << "from p1 to p3";
    node.drawArc(Vec2(0, 0), 1, 90, -45, 7, kRed);
    EXPECT_FLOAT_EQ(node.getArcStart(), 90 / 180.0f * 3.1415927f);
    EXPECT_FLOAT_EQ(node.getArcEnd(), -45 / 180.0f * 3.1415927f);
    EXPECT_EQ(node.getArcDirection(), 1.0f);
    node.drawSolidPolygon(points, 2, kRed);
    node.setOpacityf(0.5f);
    node.clear();
    EXPECT_EQ(node.getKind(), NVGDrawNode::NONE);
    EXPECT_TRUE(node.isFill() && node.isClosed()) << "clear keeps the flags";
    EXPECT_EQ(node.getFillColor().r, 1.0f);
    EXPECT_EQ(node.getFillColor().a, -1.0f);
    EXPECT_EQ(node.getLineColor().a, 255.0f);
}

// ---- from scripts

class NVGDrawNodeScripts : public bindings_test::HostFixture {
protected:
    NVGDrawNode* node() {
        lua_getglobal(L, "node");
        NVGDrawNode* n = nullptr;
        bindings::read_object(L, -1, "cc.NVGDrawNode", &n);
        lua_pop(L, 1);
        return n;
    }
};

TEST_F(NVGDrawNodeScripts, PointListsAreBoundedByTheirTable) {
    ASSERT_EQ(run("node = cc.NVGDrawNode:create()\n"
                  "local red = {r = 1, g = 0, b = 0, a = 1}\n"
                  "node:drawPoints({{x = 1, y = 2}, {x = 3, y = 4}}, 2, red)"),
              "");
    ASSERT_NE(node(), nullptr);
    EXPECT_EQ(node()->getPoints().size(), 2u);
    const char* const ignored[] = {
        "node:drawPoints({{x = 1, y = 1}, {x = 2, y = 2}}, 3, {r = 1, g = 0, b = 0, a = 1})",
        "node:drawPoints({{x = 1, y = 1}}, 4294967295, {r = 1, g = 0, b = 0, a = 1})",
        "node:drawPoints({{x = 1, y = 1}, 5}, 2, {r = 1, g = 0, b = 0, a = 1})",
        "node:drawPoints({{x = 1, y = 1}}, 1)",
        "node:drawPolygon({{x = 1, y = 1}}, 2, true, {r = 1, g = 0, b = 0, a = 1})",
        "node:drawSolidPolygon({{x = 1, y = 1}}, 1e300, {r = 1, g = 0, b = 0, a = 1})",
        "node:setPoints({{x = 1, y = 1}}, 0/0)",
        "node.setPoints(nil, {{x = 1, y = 1}}, 1)",
    };
    for (const char* call : ignored) {
        EXPECT_EQ(eval("return select('#', " + std::string(call) + ")"), "0") << call;
        EXPECT_EQ(node()->getPoints().size(), 2u) << call;
    }
    ASSERT_EQ(run("node:setPoints({{x = 0, y = 0}, {x = 1, y = 0}, {x = 1, y = 1}}, 3)"), "");
    EXPECT_EQ(node()->getPoints().size(), 3u);
}

TEST_F(NVGDrawNodeScripts, GeneratedFunctionsRaiseOnBadCalls) {
    ASSERT_EQ(run("node = cc.NVGDrawNode:create()"), "");
    EXPECT_EQ(run("node:drawLine({x = 0, y = 0}, {x = 1, y = 1})"),
              "cc.NVGDrawNode:drawLine has wrong number of arguments: 2, was expecting 3 \n");
    EXPECT_EQ(run("node:drawLine({x = 0, y = 0}, 'x', {r = 0, g = 0, b = 0, a = 1})"),
              "invalid arguments in function 'lua_cocos2dx_extension_nanovg_NVGDrawNode_drawLine'");
    EXPECT_EQ(run("node:drawRect(1, 2, 3, 4)"),
              "cc.NVGDrawNode:drawRect has wrong number of arguments: 4, was expecting 5 \n");
    EXPECT_EQ(run("node:drawCircle({x = 0, y = 0}, 'r', {r = 0, g = 0, b = 0, a = 1})"),
              "cc.NVGDrawNode:drawCircle has wrong number of arguments: 3, was expecting 8 \n");
    EXPECT_EQ(run("cc.NVGDrawNode:create(1)"),
              "cc.NVGDrawNode:create has wrong number of arguments: 1, was expecting 0\n ");
    EXPECT_EQ(eval("return tolua.type(cc.NVGDrawNode:create())"), "cc.NVGDrawNode");
    ASSERT_EQ(
        run("node:drawRect({x = 1, y = 2, width = 3, height = 4}, {r = 0, g = 0, b = 0, a = 1})"),
        "");
    EXPECT_TRUE(node()->getRects()[0].equals(Rect(1, 2, 3, 4)));
    EXPECT_EQ(eval("return select('#', node:setFill(true))"), "0");
    EXPECT_TRUE(node()->isFill());
}

}  // namespace
}  // namespace gl_readback
