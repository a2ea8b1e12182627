/*
 * Checks NVGDrawNode, which keeps a shape with its colours, width and flags and draws it through
 * the shared NanoVG context, in three ways. It checks the calls that context records for its last
 * frame, the pixels read back from the 64 x 64 view GLReadbackTest draws into (alone, inside and
 * after clipping nodes, with and without a stencil buffer), and the values the node stores. A
 * reference model (Affine, ModelNode, outlineOf, the cover functions and expectedPixel) follows
 * seeded random operations from ModelRun and predicts every pixel it can be sure of. The last
 * fixture calls the node from Lua through the bindings.
 */
#include <nanovg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <random>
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

// Opaque red; most cases draw in it, so a probe's red channel tells lit from dark.
const Color4F kRed(1, 0, 0, 1);

// The calls of the shared context's last frame, as "name a,b,c" lines.
std::vector<std::string> lastFrame() {
    // Each record becomes one line with its arguments printed by %g, so 3.14159265 reads "3.14159"
    // and 1.0 reads "1".
    std::vector<std::string> lines;
    NVGcontext* vg = getSharedNVGContext();
    // Without a shared context nothing has been drawn, and the answer is empty.
    if (!vg) return lines;
    for (const NVGrecord& r : nvgStandinRecords(vg)) {
        // A frame's first call drops every line gathered so far, so only the calls from the last
        // nvgBeginFrame onward come back.
        if (r.call == "nvgBeginFrame") lines.clear();
        std::string line = r.call;
        for (std::size_t i = 0; i < r.args.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", static_cast<double>(r.args[i]));
            // The first number follows a space and the rest follow commas, giving e.g. "nvgRect
            // 10,44,20,10".
            line += (i ? "," : " ") + std::string(number);
        }
        lines.push_back(line);
    }
    return lines;
}

using NVGDrawNodeTest = GLReadbackTest;

// The cases share one node and run in order, so settings carry over: the polygon case's closed
// flag and width 3 show in the line and arc cases, and the first case's fill colour stays in
// force. The flip puts world y at 64 - y. With the node at (10,10), the rectangle covers world y
// 10..20, whose top is view row 64 - 20 = 44, hence "nvgRect 10,44,20,10"; the polygon's (0,0)
// lands at (10,54).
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
             // Set after drawPolygon yet part of this case's frame, because the calls are recorded
             // only when drawnInView draws the node.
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
             // clear drops the line case's shape. With width 0 and a line colour of negative
             // alpha, the frame records no stroke calls at all.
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
        // The image only forces a draw; it is released at once and the check is on the recorded
        // calls.
        Image* image = drawnInView(node);
        ASSERT_NE(image, nullptr);
        image->release();
        EXPECT_EQ(lastFrame(), c.expected) << c.what;
    }
}

// A context draws every frame for as long as the game runs: what it records stays one frame's.
TEST_F(NVGDrawNodeTest, RecordsStayOneFramesWorth) {
    // One line records seven calls a frame; a count of 14 or 21 on later frames would mean earlier
    // frames' records were kept.
    auto* node = NVGDrawNode::create();
    node->drawLine(Vec2(0, 0), Vec2(5, 5), kRed);
    for (int frame = 0; frame < 3; ++frame) {
        Image* image = drawnInView(node);
        ASSERT_NE(image, nullptr);
        image->release();
        EXPECT_EQ(nvgStandinRecords(getSharedNVGContext()).size(), 7u) << "frame " << frame;
    }
}

// The rectangle spans world x 10..30 and y 10..20. The probes sample its inside, a corner, a point
// past its right side (x 35) and one above its top (row 40 lies above row 44).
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

    // An outline 2 wide centred on the left edge at x = 10 covers x 9..11, so column 10 turns blue
    // while the middle stays red.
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
    // Angles start at π/2, straight up, and step π/5 (36°) around the view's centre (32,32).
    constexpr float kPi = 3.14159265f;
    auto starPoint = [](int i, float radius) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        return Vec2(32 + radius * std::cos(a), 32 + radius * std::sin(a));
    };
    std::vector<Vec2> star, pentagram;
    // Even points sit on the outer radius 28 and odd ones on the inner radius 11, giving five tips
    // with a notch between each pair.
    for (int i = 0; i < 10; ++i) star.push_back(starPoint(i, i % 2 ? 11.0f : 28.0f));
    // The indices (i * 4) % 10 run 0, 4, 8, 2, 6: every second outer point, so the one outline
    // crosses itself and winds its middle twice.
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
        // at counts rows from the top, so world row y (from the bottom) is image row 63 - y: y = 0
        // is row 63.
        for (const auto& [at_, want] : c.probes)
            expectNear(
                at(image, static_cast<int>(at_.x), 63 - static_cast<int>(at_.y)), want,
                std::string(c.what) + " at " + std::to_string(at_.x) + "," + std::to_string(at_.y));
        image->release();
    }
    // A rectangle whose left edge runs a quarter pixel right of column 10's middle: that column
    // is a quarter lit.
    auto* node = NVGDrawNode::create();
    // Column 10's centre is at 10.5 and the edge at 10.75, so a quarter of that column is covered.
    // That gives an alpha near 64, which the bounds 30..100 allow.
    node->drawSolidRect(Vec2(10.75f, 10), Vec2(30, 20), kRed);
    node->setLineColor(Color4F(0, 0, 0, -1));
    Image* image = drawnInView(node);
    ASSERT_NE(image, nullptr);
    // Row 49 is world y 14, inside the rectangle's 10..20.
    const Pixel edge = at(image, 10, 49);
    EXPECT_GT(edge[3], 30) << "antialiased edge";
    EXPECT_LT(edge[3], 100) << "antialiased edge";
    expectNear(at(image, 9, 49), none, "beyond the edge's half pixel");
    expectNear(at(image, 11, 49), red, "inside");
    image->release();
}

// Inside a clipping node a fill or a stroke keeps to the clip and leaves it in force: what the node
// draws after the fill is clipped too. The clip is the left half of the view (the right half when
// inverted); a red fill, a blue stroke and then a green draw node each run across the whole
// width.
TEST_F(NVGDrawNodeTest, FillsInsideAClipKeepToItAndLeaveItInForce) {
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, none{0, 0, 0, 0};
    // Each run is made once plain and once inverted; the probe columns 16 and 48 trade places, so
    // "in" always lies in the part that shows.
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        auto* stencil = DrawNode::create();
        stencil->drawSolidRect(Vec2(0, 0), Vec2(32, 64), Color4F(1, 1, 1, 1));
        auto* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        auto* fill = NVGDrawNode::create();
        // The red band runs across x 4..60, straddling the stencil's edge at x = 32.
        fill->drawSolidRect(Vec2(4, 40), Vec2(60, 50), kRed);
        fill->setLineColor(Color4F(0, 0, 0, -1));  // no outline
        clip->addChild(fill);
        auto* stroke = NVGDrawNode::create();
        stroke->drawLine(Vec2(0, 30), Vec2(64, 30), Color4F(0, 0, 1, 1));
        stroke->setLineWidth(4);
        clip->addChild(stroke);
        auto* after = DrawNode::create();
        after->drawSolidRect(Vec2(0, 10), Vec2(64, 20), Color4F(0, 1, 0, 1));
        clip->addChild(after);
        // The second frame draws over whatever stencil the first frame left, and has to look the
        // same.
        for (int frame = 0; frame < 2; ++frame) {  // the stencil as the first frame left it
            Image* image = drawnInView(clip);
            ASSERT_NE(image, nullptr);
            const int in = inverted ? 48 : 16, out = inverted ? 16 : 48;
            // World rows 40..50 are image rows 13..23; rows 10..20 are 43..53.
            expectNear(at(image, in, 18), red, "the fill inside the clip");
            expectNear(at(image, out, 18), none, "the fill outside the clip");
            // Row 33 is world y 30, the centre line of the stroke, which is 4 wide (y 28..32). Row
            // 48 below is world y 15, inside the green node.
            expectNear(at(image, in, 33), {0, 0, 255, 255}, "the stroke inside the clip");
            expectNear(at(image, out, 33), none, "the stroke outside the clip");
            expectNear(at(image, in, 48), green, "a later child inside the clip");
            expectNear(at(image, out, 48), none, "a later child outside the clip");
            image->release();
        }
    }
}

// A clipping node leaves its stencil bit set where its stencil was; a fill or a stroke drawn after
// it, outside any clip, keeps to its own shape there: the corners of a dot's bounds stay empty,
// a rectangle of reversed winding is filled, the inside of a ring is not.
TEST_F(NVGDrawNodeTest, ShapesAfterAClipKeepToTheirShapes) {
    const Pixel red{255, 0, 0, 255}, none{0, 0, 0, 0};
    const struct {
        const char* what;
        std::function<void(NVGDrawNode*)> shape;
        std::vector<std::pair<Vec2, Pixel>> probes;  // x, y from the bottom
    } cases[] = {
        {"a dot",
         [](NVGDrawNode* n) { n->drawDot(Vec2(32, 32), 12, kRed); },
         {{{32, 32}, red}, {{22, 22}, none}, {{42, 42}, none}}},
        {"a rectangle drawn right to left",
         [](NVGDrawNode* n) { n->drawSolidRect(Vec2(40, 10), Vec2(20, 30), kRed); },
         {{{30, 20}, red}, {{30, 40}, none}}},
        {"a ring",
         [](NVGDrawNode* n) {
             n->drawCircle(Vec2(32, 32), 16, kRed);
             n->setLineWidth(2);
         },
         {{{48, 32}, red}, {{32, 32}, none}, {{25, 25}, none}}},
    };
    // The dot's probe (22,22) is √200 ≈ 14.1 from its centre, past radius 12 but inside its
    // bounding square. The ring's (25,25) is about 9.9 from its centre, inside radius 16 less half
    // the width.
    for (const auto& c : cases) {
        // The clip covers the whole view and draws only an empty child. Its stencil bits remain
        // when `after` draws outside any clip.
        auto* root = Node::create();
        auto* stencil = DrawNode::create();
        stencil->drawSolidRect(Vec2(0, 0), Vec2(64, 64), Color4F(1, 1, 1, 1));
        auto* clip = ClippingNode::create(stencil);
        clip->addChild(DrawNode::create());
        root->addChild(clip);
        auto* after = NVGDrawNode::create();
        c.shape(after);
        // Only shapes that set a fill colour lose their outline. The ring leaves the fill alpha at
        // -1, so its stroke is the shape itself.
        if (after->getFillColor().a >= 0) after->setLineColor(Color4F(0, 0, 0, -1));  // no outline
        root->addChild(after);
        for (int frame = 0; frame < 2; ++frame) {
            Image* image = drawnInView(root);
            ASSERT_NE(image, nullptr);
            for (const auto& [p, want] : c.probes)
                expectNear(at(image, static_cast<int>(p.x), 63 - static_cast<int>(p.y)), want,
                           std::string(c.what) + " at " + std::to_string(p.x) + "," +
                               std::to_string(p.y) + ", frame " + std::to_string(frame));
            image->release();
        }
    }
}

// A fill drawn as a clip's stencil marks the clip where it covers, without painting, and keeps
// the marks drawn before it under its bounds: here a draw node's square inside the fill's bounds,
// beside its triangle. A green child shows inside the clip (outside it when inverted).
TEST_F(NVGDrawNodeTest, FillsAsAClipsStencilMarkItWithoutPainting) {
    // (40,10) lies in the triangle, whose left edge is at x 21 for y 10. (20,57) lies in the
    // square only, the triangle's edge being at x 44.5 for y 57. (30,57) is inside the triangle's
    // bounds but in neither shape. (8,10) and (56,10) are outside both.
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
        // Green shows where coverage and inversion differ: at covered points when plain, at
        // uncovered ones when inverted.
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
    // The quadratic curve at t = 0.5 is x = 0.25·10 + 0.5·32 + 0.25·54 = 32, y = 0.25·10 + 0.5·50
    // + 0.25·10 = 30, so (32,30) is lit and the control point (32,50) stays dark. The line of
    // width 12 reaches 6 past each end, over x 14..50: x 16 and 48 are lit, while the 3 x 3 blocks
    // around 11 and 53 stay outside.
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
        {"clockwise arc past a whole turn: the whole ring",
         [](NVGDrawNode* n) { n->drawArc(Vec2(32, 32), 10, 0, 720, 2, kRed); },
         {{32, 22}, {32, 42}, {22, 32}},
         {{32, 32}}},
        {"counter-clockwise arc past a whole turn: the whole ring",
         [](NVGDrawNode* n) { n->drawArc(Vec2(32, 32), 10, 0, 720, 1, kRed); },
         {{32, 22}, {32, 42}, {22, 32}},
         {{32, 32}}},
        {"quadratic curve: its middle, not its control point",
         [](NVGDrawNode* n) { n->drawQuadBezier(Vec2(10, 10), Vec2(32, 50), Vec2(54, 10), kRed); },
         {{32, 30}, {10, 10}},
         {{32, 50}}},
        {"point of a node scaled by 2: at the scaled place",
         [](NVGDrawNode* n) {
             // Scale 2 puts the point (20,20) at world (40,40).
             n->setScale(2);
             n->drawPoint(Vec2(20, 20), kRed);
         },
         {{40, 40}},
         {{20, 20}}},
        {"a thick line: its ends reach past its points by half its width, and no further",
         [](NVGDrawNode* n) {
             n->setLineWidth(12);
             n->drawLine(Vec2(20, 32), Vec2(44, 32), kRed);
         },
         {{16, 32}, {48, 32}},
         {{11, 32}, {53, 32}}},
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
        // A lit pixel needs a red channel above 100; the block tolerates a pixel of rounding
        // either way.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(image, static_cast<int>(p.x) + dx, 63 - static_cast<int>(p.y) + dy)[0] > 100)
                    return true;
        return false;
    };
    for (const auto& c : cases) {
        auto* node = NVGDrawNode::create();
        // Width 3 is set before the shape so that a case may override it, as the thick line does.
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

// A fresh node has line alpha 255 and fill alpha -1, the negative alpha marking no fill colour.
TEST(NVGDrawNodeValues, ShapesReplaceWhatTheySay) {
    NVGDrawNode node;
    EXPECT_EQ(node.getLineColor().a, 255);
    EXPECT_EQ(node.getFillColor().a, -1);
    const Vec2 points[] = {{1, 1}, {2, 2}, {3, 3}};
    node.setPoints(points, 3);
    node.drawRect(Rect(0, 0, 4, 4), kRed);
    // drawRect with a Rect changes only the kind and the rectangles, leaving the earlier points in
    // place.
    EXPECT_EQ(node.getPoints().size(), 3u) << "drawRect(rect) keeps the points";
    EXPECT_EQ(node.getKind(), NVGDrawNode::RECTS);
    // The two-point form clears the points and stores origin p1 with size p2 - p1: (1,2) and
    // (4,6).
    node.drawRect(Vec2(1, 2), Vec2(5, 8), kRed);
    EXPECT_TRUE(node.getPoints().empty());
    EXPECT_TRUE(node.getRects()[0].equals(Rect(1, 2, 4, 6)));
    node.drawRect(Vec2(0, 0), Vec2(9, 9), Vec2(3, 4), Vec2(7, 7), kRed);
    EXPECT_TRUE(node.getRects()[0].equals(Rect(0, 0, 3, 4))) << "from p1 to p3";
    // Degrees become radians with π as 3.1415927. Any direction other than 2 reads back as 1, here
    // for 7.
    node.drawArc(Vec2(0, 0), 1, 90, -45, 7, kRed);
    EXPECT_FLOAT_EQ(node.getArcStart(), 90 / 180.0f * 3.1415927f);
    EXPECT_FLOAT_EQ(node.getArcEnd(), -45 / 180.0f * 3.1415927f);
    EXPECT_EQ(node.getArcDirection(), 1.0f);
    node.drawSolidPolygon(points, 2, kRed);
    node.setOpacityf(0.5f);
    // clear sets the kind back to NONE, the fill alpha to -1 and the line alpha to 255, even after
    // setOpacityf(0.5). The fill and closed flags from drawSolidPolygon stay, and so does the fill
    // colour's red channel.
    node.clear();
    EXPECT_EQ(node.getKind(), NVGDrawNode::NONE);
    EXPECT_TRUE(node.isFill() && node.isClosed()) << "clear keeps the flags";
    EXPECT_EQ(node.getFillColor().r, 1.0f);
    EXPECT_EQ(node.getFillColor().a, -1.0f);
    EXPECT_EQ(node.getLineColor().a, 255.0f);
}

// ---- a reference model: the node's fields as each operation sets them, and the pixel centres
// its shape covers by exact geometry (y running down from the top of the 64 x 64 view)

constexpr double kModelPi = 3.14159265358979323846;

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    // The identity by default. a, b, c, d form the linear part and tx, ty the translation.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const {
        return Vec2(static_cast<float>(a * p.x + c * p.y + tx),
                    static_cast<float>(b * p.x + d * p.y + ty));
    }
    // This transform inside the parent's.
    Affine in(const Affine& p) const {
        // The product parent times this: a point is moved by this transform first, then by p.
        return {p.a * a + p.c * b, p.b * a + p.d * b,          p.a * c + p.c * d,
                p.b * c + p.d * d, p.a * tx + p.c * ty + p.tx, p.b * tx + p.d * ty + p.ty};
    }
};

// A node's place in its parent: positive degrees turn clockwise, about the anchor (a point of
// the node, in its own units), which sits at the position.
Affine placed(const Vec2& position, float degrees, float scaleX, float scaleY, const Vec2& anchor) {
    // The angle is negated because positive degrees turn clockwise while y runs up.
    const double r = -degrees * kModelPi / 180, cs = std::cos(r), sn = std::sin(r);
    Affine t{cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, 0, 0};
    // The translation puts the anchor on the position. With no turn, scale 1, anchor (5,5) and
    // position (10,10), tx = 10 - 5 = 5, mapping (5,5) to (10,10).
    t.tx = position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

struct ModelNode {
    // Kinds by number, as outlineOf and ModelRun::step use them: 1 points, 2 a polyline or
    // polygon, 3 rectangles, 4 circles, 5 a Bézier curve, 6 an arc, 0 nothing.
    int kind = 0;
    std::vector<Vec2> points;
    // The defaults match a fresh node's: line alpha 255, fill alpha -1.
    Color4F stroke{0, 0, 0, 255}, fill{0, 0, 0, -1};
    float radius = 0, arcStart = 0, arcEnd = 0, arcDirection = 0, lineWidth = 0;
    std::vector<Rect> rects;
    bool filled = false, closed = false;

    // Sets only what every shape call replaces. filled, closed, radius, width and fill carry over,
    // as the node's do.
    void shape(int k, std::vector<Vec2> p, const Color4F& s) {
        kind = k;
        points = std::move(p);
        stroke = s;
    }
};

struct Polyline {
    std::vector<Vec2> points;
    bool closed = false;
};

// The shape's outline in view coordinates, as dense polylines, and how far the host's own
// flattening may stray from it.
struct Outline {
    std::vector<Polyline> paths;
    double slack = 0;
    // The bounds start inverted so the first point sets them. With no paths, min stays above max.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;  // bounds of the points
};

void addArc(Polyline* path, double cx, double cy, double r, double a0, double a1, int dir) {
    // Direction 2 sweeps toward increasing angles. A turn or more becomes exactly one turn, and a
    // negative sweep is wrapped forward: 0 to -π/2 sweeps 3π/2. Other directions mirror this
    // toward decreasing angles: 0 to π sweeps -π.
    double da = a1 - a0;
    if (dir == 2) {
        if (std::fabs(da) >= 2 * kModelPi) da = 2 * kModelPi;
        while (da < 0) da += 2 * kModelPi;
    } else {
        if (std::fabs(da) >= 2 * kModelPi) da = -2 * kModelPi;
        while (da > 0) da -= 2 * kModelPi;
    }
    // 129 samples, with both ends included.
    for (int i = 0; i <= 128; ++i) {
        const double a = a0 + da * i / 128;
        path->points.emplace_back(static_cast<float>(cx + r * std::cos(a)),
                                  static_cast<float>(cy + r * std::sin(a)));
    }
}

Outline outlineOf(const ModelNode& n, const Affine& world) {
    Outline out;
    // at maps a node point into world space and flips y, so it counts down from the top of the
    // 64-high view.
    const auto at = [&](const Vec2& p) {
        const Vec2 w = world.apply(p);
        return Vec2(w.x, 64 - w.y);
    };
    const auto circle = [&](const Vec2& c, double r) {
        Polyline ring;
        addArc(&ring, c.x, c.y, std::fabs(r), 0, 2 * kModelPi, 2);
        ring.closed = true;
        out.paths.push_back(std::move(ring));
        // A circle may stray by 1% of its radius in the host's flattening; the largest slack of
        // any path is kept.
        out.slack = std::max(out.slack, 0.01 * std::fabs(r));
    };
    switch (n.kind) {
        case 1:
            // Each point is modelled as a circle of radius 1.
            for (const Vec2& p : n.points) circle(at(p), 1);
            break;
        case 2:
            // One point makes no line, so fewer than two points draw nothing.
            if (n.points.size() >= 2) {
                Polyline line{{}, n.closed};
                for (const Vec2& p : n.points) line.points.push_back(at(p));
                out.paths.push_back(std::move(line));
            }
            break;
        case 3:
            for (const Rect& r : n.rects) {
                const Vec2 o = world.apply(r.origin);
                // The rectangle's top row in view is 64 minus its world top, o.y + height. A
                // negative size spans the other way from the origin.
                const float x = o.x, y = 64 - o.y - r.size.height, w = r.size.width,
                            h = r.size.height;
                out.paths.push_back({{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}, true});
            }
            break;
        case 4:
            for (const Vec2& p : n.points) circle(at(p), n.radius);
            break;
        case 5:
            // Three points make a quadratic and four a cubic; any other count draws nothing.
            if (n.points.size() == 3 || n.points.size() == 4) {
                std::vector<Vec2> c;
                for (const Vec2& p : n.points) c.push_back(at(p));
                // The Bernstein form of the curve's degree.
                const auto curveAt = [&](double t) {
                    const double u = 1 - t;
                    const std::vector<double> w =
                        c.size() == 3 ? std::vector<double>{u * u, 2 * u * t, t * t}
                                      : std::vector<double>{u * u * u, 3 * u * u * t, 3 * u * t * t,
                                                            t * t * t};
                    double x = 0, y = 0;
                    for (std::size_t i = 0; i < c.size(); ++i)
                        x += w[i] * c[i].x, y += w[i] * c[i].y;
                    return Vec2(static_cast<float>(x), static_cast<float>(y));
                };
                Polyline curve;
                for (int i = 0; i <= 128; ++i) curve.points.push_back(curveAt(i / 128.0));
                out.paths.push_back(std::move(curve));
                // Half a unit is allowed for the host's flattening of curves.
                out.slack = std::max(out.slack, 0.5);
            }
            break;
        case 6:
            if (!n.points.empty()) {
                const Vec2 c = at(n.points[0]);
                Polyline arc;
                // Every direction other than 2 sweeps as direction 1.
                addArc(&arc, c.x, c.y, n.radius, n.arcStart, n.arcEnd, n.arcDirection == 2 ? 2 : 1);
                out.paths.push_back(std::move(arc));
                out.slack = std::max(out.slack, 0.01 * std::fabs(n.radius));
            }
            break;
        default:
            break;
    }
    // These bounds feed expectedPixel's quick test for pixels far from the shape.
    for (const Polyline& p : out.paths)
        for (const Vec2& v : p.points) {
            out.minX = std::min(out.minX, static_cast<double>(v.x));
            out.minY = std::min(out.minY, static_cast<double>(v.y));
            out.maxX = std::max(out.maxX, static_cast<double>(v.x));
            out.maxY = std::max(out.maxY, static_cast<double>(v.y));
        }
    return out;
}

// The nearest point of the segment is the projection, clamped to its ends, so beyond an end the
// distance is to that end. A segment of zero length measures to a.
double segmentDistance(double px, double py, const Vec2& a, const Vec2& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Every edge a stroke runs along: closed paths close back to their start.
template <class F>
void forEachEdge(const Outline& o, F f) {
    for (const Polyline& p : o.paths) {
        for (std::size_t i = 1; i < p.points.size(); ++i) f(p.points[i - 1], p.points[i]);
        // The closing edge is added only for more than two points, since two points would just
        // retrace the edge.
        if (p.closed && p.points.size() > 2) f(p.points.back(), p.points.front());
    }
}

enum class Cover { Out, In, Unsure };

// A fill by the nonzero winding rule; pixels whose centre lies within the antialiased rim of an
// edge are unsure.
Cover fillCover(const Outline& o, double px, double py) {
    int winding = 0;
    double nearest = 1e30;
    for (const Polyline& p : o.paths) {
        // Paths of fewer than three points enclose nothing. The modulo closes every other path,
        // even one drawn open, as a fill does.
        if (p.points.size() < 3) continue;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            const Vec2 a = p.points[i], b = p.points[(i + 1) % p.points.size()];
            nearest = std::min(nearest, segmentDistance(px, py, a, b));
            const double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
            // Each crossing is counted with its direction and is half-open in y, so a vertex
            // shared by two edges counts once. A pentagram's middle sums to 2, which is still
            // non-zero.
            if (a.y <= py && b.y > py && cross > 0) ++winding;
            if (a.y > py && b.y <= py && cross < 0) --winding;
        }
    }
    // Antialiasing can partly cover any pixel whose centre lies within 0.75 of an edge, plus the
    // flattening slack.
    if (nearest < 0.75 + o.slack) return Cover::Unsure;
    return winding ? Cover::In : Cover::Out;
}

// A stroke of the width: lit within half the width of the path, dark well beyond it; caps and
// joins (within half the width of an end or a corner) are the kit's to shape.
Cover strokeCover(const Outline& o, double width, double px, double py) {
    double nearest = 1e30, nearestEnd = 1e30;
    forEachEdge(o, [&](const Vec2& a, const Vec2& b) {
        nearest = std::min(nearest, segmentDistance(px, py, a, b));
    });
    for (const Polyline& p : o.paths)
        if (!p.closed && !p.points.empty())
            for (const Vec2& end : {p.points.front(), p.points.back()})
                nearestEnd = std::min(nearestEnd, std::hypot(px - end.x, py - end.y));
    const double half = width / 2;
    // 1.415 half widths (about √2) reach the corner of a square cap, and one more unit allows for
    // antialiasing; only beyond that is a pixel sure to be dark. For width 3 that is 3.12 units
    // plus slack.
    if (nearest > half * 1.415 + 1 + o.slack) return Cover::Out;
    // Sure to be lit only well inside the half width and away from open ends, where a cap may or
    // may not extend.
    if (nearest < half - 0.75 - o.slack && nearestEnd > half + 0.75) return Cover::In;
    return Cover::Unsure;
}

// NaN becomes 0 and values are clamped to 0..1, so alpha 255 counts as 1 and -1 as 0.
float unitModel(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The premultiplied pixel the model expects, or nothing where it cannot tell.
std::optional<Pixel> expectedPixel(const ModelNode& n, const Outline& o, int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    // Far outside the points' bounds nothing is drawn.
    const double reach = std::max(8.0, static_cast<double>(n.lineWidth)) + 2 + o.slack;
    if (px < o.minX - reach || px > o.maxX + reach || py < o.minY - reach || py > o.maxY + reach)
        return Pixel{0, 0, 0, 0};
    double r = 0, g = 0, b = 0, a = 0;
    // Source-over in premultiplied colour. A colour (0.5, 0, 0, 0.5) over nothing leaves r 0.25
    // and a 0.5, bytes 64 and 128.
    const auto over = [&](const Color4F& c) {
        const double ca = unitModel(c.a);
        r = unitModel(c.r) * ca + r * (1 - ca);
        g = unitModel(c.g) * ca + g * (1 - ca);
        b = unitModel(c.b) * ca + b * (1 - ca);
        a = ca + a * (1 - ca);
    };
    // A negative fill alpha means no fill colour, so nothing is filled even with the flag set.
    if (n.filled && n.fill.a >= 0) {
        const Cover c = fillCover(o, px, py);
        if (c == Cover::Unsure) return std::nullopt;
        if (c == Cover::In) over(n.fill);
    }
    // A stroke is drawn when its colour's alpha is 0 or more or when a width is set. Without a
    // width it is 1 wide, and without a colour it is opaque black, drawn over the fill.
    const bool stroked = n.stroke.a >= 0 || n.lineWidth > 0;
    if (stroked) {
        const Cover c = strokeCover(o, n.lineWidth > 0 ? n.lineWidth : 1, px, py);
        if (c == Cover::Unsure) return std::nullopt;
        if (c == Cover::In) over(n.stroke.a >= 0 ? n.stroke : Color4F(0, 0, 0, 1));
    }
    // Rounds 0..1 to 0..255, so 0.5 becomes 128.
    const auto byte = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    return Pixel{byte(r), byte(g), byte(b), byte(a)};
}

// Seeded random operations, each applied to a node and to the model, then the node drawn in a
// random place (inside a random parent or not) and every pixel compared with the model's.
class ModelRun {
public:
    // The seed fixes the whole run, so the seed named in a failure reproduces it.
    explicit ModelRun(unsigned seed) : _random(seed) {}

    float number(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(_random);
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    template <class T>
    T oneOf(std::initializer_list<T> values) {
        // Each entry is equally likely, so repeated entries weigh the choice.
        return *(values.begin() + pick(static_cast<int>(values.size())));
    }
    // Whole-unit points from -10 to 50, so some fall outside the view once placed.
    Vec2 point() { return Vec2(std::round(number(-10, 50)), std::round(number(-10, 50))); }
    std::vector<Vec2> points(int lo, int hi) {
        // Between lo and hi points, both included.
        std::vector<Vec2> p(static_cast<std::size_t>(lo + pick(hi - lo + 1)));
        for (Vec2& v : p) v = point();
        return p;
    }
    Color4F colour() {
        const auto c = [&] { return oneOf({0.0f, 0.25f, 0.5f, 1.0f}); };
        // Alpha 255 exercises the clamp, and -1 exercises the no-colour marker; 1.0 is listed
        // twice, so opaque is the most likely.
        return Color4F(c(), c(), c(), oneOf({1.0f, 1.0f, 0.5f, 255.0f, -1.0f}));
    }

    // A random stroke width on both, half the time; its description.
    std::string width(NVGDrawNode* host, ModelNode* m) {
        // Half the time nothing is set, leaving the model's width at 0 like a fresh node's.
        if (pick(2)) return "default width";
        m->lineWidth = oneOf({2.0f, 3.0f, 4.0f, 6.0f});
        host->setLineWidth(m->lineWidth);
        return "setLineWidth " + std::to_string(m->lineWidth);
    }

    // One random operation on both; its description.
    std::string step(NVGDrawNode* host, ModelNode* m) {
        const Color4F col = colour();
        char text[160];
        const auto describe = [&](const char* what) {
            std::snprintf(text, sizeof text, "%s colour(%g,%g,%g,%g)", what, col.r, col.g, col.b,
                          col.a);
            return std::string(text);
        };
        const auto list = [](const std::vector<Vec2>& p) {
            std::string s;
            for (const Vec2& v : p)
                s += " (" + std::to_string(v.x) + "," + std::to_string(v.y) + ")";
            return s;
        };
        // 25 choices; 24 falls through to the default, clear.
        switch (pick(25)) {
            case 0: {
                const Vec2 p = point();
                host->drawPoint(p, col);
                m->shape(1, {p}, col);
                // Point, line and curve calls leave no fill colour.
                m->fill.a = -1;
                return describe(("drawPoint" + list({p})).c_str());
            }
            case 1: {
                const auto p = points(1, 4);
                host->drawPoints(p.data(), static_cast<unsigned>(p.size()), col);
                m->shape(1, p, col);
                m->fill.a = -1;
                return describe(("drawPoints" + list(p)).c_str());
            }
            case 2: {
                const auto p = points(2, 2);
                host->drawLine(p[0], p[1], col);
                m->shape(2, p, col);
                m->fill.a = -1;
                return describe(("drawLine" + list(p)).c_str());
            }
            case 3: {
                const auto p = points(0, 6);
                const bool closed = pick(2);
                host->drawPolygon(p.data(), static_cast<int>(p.size()), closed, col);
                m->shape(2, p, col);
                // drawPolygon sets only the closed flag; whether it fills, and in which colour,
                // carries over from earlier steps.
                m->closed = closed;
                return describe(("drawPolygon closed=" + std::to_string(closed) + list(p)).c_str());
            }
            case 4: {
                const auto p = points(0, 7);
                host->drawSolidPolygon(p.data(), static_cast<int>(p.size()), col);
                // drawSolidPolygon sets the fill flag, the closed flag and the fill colour but
                // leaves the line colour as it was.
                m->kind = 2;
                m->points = p;
                m->filled = m->closed = true;
                m->fill = col;
                return describe(("drawSolidPolygon" + list(p)).c_str());
            }
            case 5:
            case 6: {
                const auto p = points(4, 4);
                // Both forms must give the rectangle from p[0] to p[1]: the four-point call passes
                // p[1] third.
                if (pick(2))
                    host->drawRect(p[0], p[1], col);
                else
                    host->drawRect(p[0], p[2], p[1], p[3], col);
                m->shape(3, {}, col);
                m->rects = {Rect(p[0].x, p[0].y, p[1].x - p[0].x, p[1].y - p[0].y)};
                return describe(("drawRect (p1, p3 or origin, destination)" + list(p)).c_str());
            }
            case 7: {
                const Rect r(point(), Size(number(-20, 40), number(-20, 40)));
                host->drawRect(r, col);
                // The Rect form keeps the points and sets the line colour, as the values test
                // shows for the node.
                m->kind = 3;
                m->stroke = col;
                m->rects = {r};
                return describe(("drawRect(rect)" + list({r.origin, Vec2(r.size)})).c_str());
            }
            case 8: {
                const auto p = points(2, 2);
                host->drawSolidRect(p[0], p[1], col);
                m->kind = 3;
                // drawSolidRect clears the points, unlike the Rect form of drawRect.
                m->points.clear();
                m->rects = {Rect(p[0].x, p[0].y, p[1].x - p[0].x, p[1].y - p[0].y)};
                m->filled = true;
                m->fill = col;
                return describe(("drawSolidRect" + list(p)).c_str());
            }
            case 9:
            case 10: {
                const Vec2 c = point();
                const float r = number(-5, 30);
                // The longer overload, with its extra arguments, is expected to draw the same ring
                // as the short one. A negative radius is drawn as its size.
                if (pick(2))
                    host->drawCircle(c, r, col);
                else
                    host->drawCircle(c, r, number(0, 6), 7, true, 2, 3, col);
                m->shape(4, {c}, col);
                m->radius = r;
                m->fill.a = -1;
                return describe(("drawCircle r=" + std::to_string(r) + list({c})).c_str());
            }
            case 11:
            case 12: {
                const Vec2 c = point();
                const float r = number(0, 25);
                if (pick(2))
                    host->drawDot(c, r, col);
                else
                    host->drawSolidCircle(c, r, col);
                m->shape(4, {c}, col);
                m->radius = r;
                m->filled = true;
                m->fill = col;
                return describe(("drawDot r=" + std::to_string(r) + list({c})).c_str());
            }
            case 13: {
                const auto p = points(3, 3);
                host->drawQuadBezier(p[0], p[1], p[2], col);
                m->shape(5, p, col);
                m->fill.a = -1;
                return describe(("drawQuadBezier" + list(p)).c_str());
            }
            case 14: {
                const auto p = points(4, 4);
                host->drawCubicBezier(p[0], p[1], p[2], p[3], col);
                m->shape(5, p, col);
                m->fill.a = -1;
                return describe(("drawCubicBezier" + list(p)).c_str());
            }
            case 15: {
                const Vec2 c = point();
                const float r = number(1, 30), a0 = std::round(number(-400, 400)),
                            a1 = std::round(number(-400, 400));
                // Directions 0 and 7 are expected to act as 1.
                const int dir = oneOf({1, 2, 0, 7});
                host->drawArc(c, r, a0, a1, dir, col);
                m->shape(6, {c}, col);
                m->radius = r;
                m->arcStart = a0 / 180 * 3.1415927f;
                m->arcEnd = a1 / 180 * 3.1415927f;
                m->arcDirection = dir == 2 ? 2.0f : 1.0f;
                std::snprintf(text, sizeof text, "drawArc r=%g from %g to %g dir %d", r, a0, a1,
                              dir);
                return describe((text + list({c})).c_str());
            }
            case 16:
                // setColor is expected to act as setLineColor.
                pick(2) ? host->setLineColor(col) : host->setColor(col);
                m->stroke = col;
                return describe("setLineColor");
            case 17:
                host->setFillColor(col);
                m->fill = col;
                return describe("setFillColor");
            case 18: {
                const bool f = pick(2);
                host->setFill(f);
                m->filled = f;
                return "setFill " + std::to_string(f);
            }
            case 19: {
                const float w = oneOf({0.0f, 2.0f, 3.0f, 5.0f, 8.0f, -2.0f});
                host->setLineWidth(w);
                m->lineWidth = w;
                return "setLineWidth " + std::to_string(w);
            }
            case 20: {
                const float r = number(-5, 25);
                host->setRadius(r);
                m->radius = r;
                return "setRadius " + std::to_string(r);
            }
            case 21: {
                const float o = oneOf({0.0f, 0.5f, 1.0f, -0.5f, 3.0f});
                host->setOpacityf(o);
                // Opacity replaces both alphas, including values outside 0..1; the model clamps
                // them only when compositing.
                m->stroke.a = m->fill.a = o;
                return "setOpacityf " + std::to_string(o);
            }
            case 22: {
                const Vec2 p = point();
                host->addPoint(p);
                // addPoint and setPoints change the points only; the kind and everything else
                // stay.
                m->points.push_back(p);
                return "addPoint" + list({p});
            }
            case 23: {
                const auto p = points(0, 5);
                host->setPoints(p.data(), static_cast<int>(p.size()));
                m->points = p;
                return "setPoints" + list(p);
            }
            default:
                // clear keeps the fill and closed flags, the width and the radius.
                host->clear();
                m->kind = 0;
                m->points.clear();
                m->rects.clear();
                m->fill.a = -1;
                m->stroke = Color4F(0, 0, 0, 255);
                return "clear";
        }
    }

    // A random place for a node: its transform, set on the node too; the description.
    Affine place(Node* node, std::string* what) {
        const Vec2 at(std::round(number(0, 32)), std::round(number(0, 32)));
        const float degrees =
            oneOf({0.0f, 0.0f, 90.0f, -30.0f, 180.0f, std::round(number(0, 360))});
        // A scale of -1 mirrors the node. y matches x two times in three, else it is 1.5.
        const float sx = oneOf({1.0f, 1.0f, 0.5f, 2.0f, -1.0f}), sy = pick(3) ? sx : 1.5f;
        const Size size =
            pick(2) ? Size(std::round(number(0, 30)), std::round(number(0, 30))) : Size::ZERO;
        const Vec2 anchor = oneOf({Vec2(0, 0), Vec2(0.5f, 0.5f), Vec2(1, 0.25f)});
        node->setPosition(at);
        node->setRotation(degrees);
        node->setScaleX(sx);
        node->setScaleY(sy);
        node->setContentSize(size);
        node->setAnchorPoint(anchor);
        char text[320];
        std::snprintf(text, sizeof text,
                      " at (%g,%g) rotated %g scaled (%g,%g) of size (%g,%g) anchored (%g,%g)",
                      at.x, at.y, degrees, sx, sy, size.width, size.height, anchor.x, anchor.y);
        *what += text;
        // The anchor in node units is the fraction times the content size, so a zero size puts it
        // at the node's origin whatever the fraction.
        return placed(at, degrees, sx, sy, Vec2(anchor.x * size.width, anchor.y * size.height));
    }

private:
    std::mt19937 _random;
};

// The node's pixels match what the model draws for the same operations, in the same place,
// pixel for pixel outside the rims of edges and the ends of strokes, over the seeds given, drawn
// into a target with a depth and stencil buffer of the format (0: none).
struct Readback : GLReadbackTest {
    using GLReadbackTest::at;
    using GLReadbackTest::drawnInView;
};

void expectPixelsMatchTheModel(unsigned seeds, unsigned int depthStencilFormat) {
    SCOPED_TRACE(depthStencilFormat ? "a target with a stencil buffer"
                                    : "a target without a stencil buffer");
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        ModelRun run(seed);
        auto* node = NVGDrawNode::create();
        ModelNode model;
        // The width comes first, then 1 to 4 steps; the descriptions gather into the failure
        // message.
        std::string steps = "\n  " + run.width(node, &model);
        const int count = 1 + run.pick(4);
        for (int i = 0; i < count; ++i) steps += "\n  " + run.step(node, &model);
        std::string place = "\n  node";
        // With a parent, the node's transform is applied inside the parent's.
        Affine world = run.place(node, &place);
        Node* root = node;
        if (run.pick(2)) {
            root = Node::create();
            root->addChild(node);
            place += "\n  parent";
            world = world.in(run.place(root, &place));
        }
        Image* image = Readback::drawnInView(root, depthStencilFormat);
        ASSERT_NE(image, nullptr);
        const Outline outline = outlineOf(model, world);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::optional<Pixel> want = expectedPixel(model, outline, x, y);
                if (!want) continue;
                const Pixel got = Readback::at(image, x, y);
                bool same = true;
                // Each channel may differ from the model's by at most 3.
                for (int k = 0; k < 4; ++k) same = same && std::abs(got[k] - (*want)[k]) <= 3;
                if (same) continue;
                // Every wrong pixel is counted, but only the first three are described.
                if (wrong++ < 3) {
                    char text[120];
                    std::snprintf(text, sizeof text,
                                  "\n  pixel (%d,%d): %d,%d,%d,%d, want %d,%d,%d,%d", x, y, got[0],
                                  got[1], got[2], got[3], (*want)[0], (*want)[1], (*want)[2],
                                  (*want)[3]);
                    first += text;
                }
            }
        image->release();
        EXPECT_EQ(wrong, 0) << "seed " << seed << ":" << steps << place << first;
        // Clearing the autorelease pool for each seed frees that seed's nodes instead of keeping
        // them all until the test ends.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(NVGDrawNodeTest, PixelsMatchTheModelOverSeededShapes) {
    // 150 seeds drawn into a target with a depth and stencil buffer.
    expectPixelsMatchTheModel(150, FramebufferTarget::kDepthStencil);
}

// A render texture is made without a stencil buffer unless asked for one: fills and strokes keep
// to their shapes there too (without one to count in, a fill painted its whole bounds and a ring
// came out a filled square).
TEST_F(NVGDrawNodeTest, PixelsMatchTheModelInATargetWithoutAStencilBuffer) {
    expectPixelsMatchTheModel(60, 0);
}

// Shapes of degenerate values draw nothing in view and leave the context as they found it: a
// translucent triangle drawn after them shows as the model draws it alone.
TEST_F(NVGDrawNodeTest, DegenerateShapesDrawNothingAndLeaveTheContextSound) {
    // Each case is drawn before a translucent red triangle, with and without a stencil buffer. A
    // degenerate shape that painted anything, or left the context changed, would make the
    // triangle's pixels differ from the model's.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Color4F blue(0, 0, 1, 0.5f);
    const struct {
        const char* what;
        std::function<void(NVGDrawNode*)> shape;
    } cases[] = {
        {"a filled polygon through a point of NaN",
         [&](NVGDrawNode* n) {
             const Vec2 p[] = {{8, 8}, {nan, 40}, {56, 8}, {40, 56}};
             n->drawSolidPolygon(p, 4, blue);
             n->setLineWidth(4);
         }},
        {"a filled polygon through an infinite point",
         [&](NVGDrawNode* n) {
             const Vec2 p[] = {{8, 8}, {inf, 40}, {56, 8}, {-inf, 56}};
             n->drawSolidPolygon(p, 4, blue);
             n->setLineWidth(4);
         }},
        {"a line to infinity",
         [&](NVGDrawNode* n) {
             n->drawLine(Vec2(8, 8), Vec2(inf, inf), blue);
             n->setLineWidth(4);
         }},
        {"a stroked circle of a huge radius",
         [&](NVGDrawNode* n) { n->drawCircle(Vec2(32, 32), 1e30f, blue); }},
        {"a dot of NaN radius", [&](NVGDrawNode* n) { n->drawDot(Vec2(32, 32), nan, blue); }},
        {"an arc of NaN angles",
         [&](NVGDrawNode* n) { n->drawArc(Vec2(32, 32), 20, nan, inf, 2, blue); }},
        {"a polygon of one point, repeated",
         [&](NVGDrawNode* n) {
             const Vec2 p[] = {{20, 20}, {20, 20}, {20, 20}};
             n->drawSolidPolygon(p, 3, blue);
             n->setLineWidth(6);
         }},
        {"no points", [&](NVGDrawNode* n) { n->drawSolidPolygon(nullptr, 0, blue); }},
        {"a node scaled by NaN",
         [&](NVGDrawNode* n) {
             n->drawSolidRect(Vec2(8, 8), Vec2(56, 56), blue);
             n->setScale(nan);
         }},
    };
    const Color4F red(1, 0, 0, 0.5f);
    // The model of the triangle alone, placed without any transform. Its line alpha of -1 and
    // width 0 mean no stroke, matching the node drawn below with a line colour of alpha -1.
    ModelNode probe;
    probe.kind = 2;
    probe.points = {{4, 4}, {60, 4}, {4, 60}};
    probe.filled = probe.closed = true;
    probe.fill = red;
    probe.stroke.a = -1;
    const Outline outline = outlineOf(probe, Affine());
    for (const auto& c : cases)
        for (const unsigned int depthStencil : {FramebufferTarget::kDepthStencil, 0u}) {
            auto* root = Node::create();
            auto* degenerate = NVGDrawNode::create();
            c.shape(degenerate);
            root->addChild(degenerate);
            auto* after = NVGDrawNode::create();
            after->drawSolidPolygon(probe.points.data(), 3, red);
            after->setLineColor(Color4F(0, 0, 0, -1));
            root->addChild(after);
            Image* image = drawnInView(root, depthStencil);
            ASSERT_NE(image, nullptr);
            int wrong = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const std::optional<Pixel> want = expectedPixel(probe, outline, x, y);
                    if (!want) continue;
                    const Pixel got = at(image, x, y);
                    // Counts each channel that is off by more than 3.
                    for (int k = 0; k < 4; ++k) wrong += std::abs(got[k] - (*want)[k]) > 3;
                }
            image->release();
            EXPECT_EQ(wrong, 0) << c.what << (depthStencil ? "" : ", without a stencil buffer");
        }
}

// ---- from scripts

class NVGDrawNodeScripts : public bindings_test::HostFixture {
protected:
    // Reads the global "node" back as the C++ object, leaving null when it is not one. The pop
    // keeps the Lua stack balanced.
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
    // Each of these calls is refused silently. The count runs past the table, is huge, NaN or
    // 1e300, an entry is not a point, the colour is missing, or self is nil.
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
        // select('#', ...) counts what the call returned. 0 means it returned nothing and did not
        // raise, and the point count still being 2 shows it changed nothing.
        EXPECT_EQ(eval("return select('#', " + std::string(call) + ")"), "0") << call;
        EXPECT_EQ(node()->getPoints().size(), 2u) << call;
    }
    // A well-formed call still replaces the points after all the refusals.
    ASSERT_EQ(run("node:setPoints({{x = 0, y = 0}, {x = 1, y = 0}, {x = 1, y = 1}}, 3)"), "");
    EXPECT_EQ(node()->getPoints().size(), 3u);
}

TEST_F(NVGDrawNodeScripts, GeneratedFunctionsRaiseOnBadCalls) {
    ASSERT_EQ(run("node = cc.NVGDrawNode:create()"), "");
    // The generated bindings' messages are compared exactly, trailing space and newline included.
    EXPECT_EQ(run("node:drawLine({x = 0, y = 0}, {x = 1, y = 1})"),
              "cc.NVGDrawNode:drawLine has wrong number of arguments: 2, was expecting 3 \n");
    EXPECT_EQ(run("node:drawLine({x = 0, y = 0}, 'x', {r = 0, g = 0, b = 0, a = 1})"),
              "invalid arguments in function 'lua_cocos2dx_extension_nanovg_NVGDrawNode_drawLine'");
    EXPECT_EQ(run("node:drawRect(1, 2, 3, 4)"),
              "cc.NVGDrawNode:drawRect has wrong number of arguments: 4, was expecting 5 \n");
    // A radius that is not a number is reported as a wrong count, naming the longest form's 8
    // arguments.
    EXPECT_EQ(run("node:drawCircle({x = 0, y = 0}, 'r', {r = 0, g = 0, b = 0, a = 1})"),
              "cc.NVGDrawNode:drawCircle has wrong number of arguments: 3, was expecting 8 \n");
    EXPECT_EQ(run("cc.NVGDrawNode:create(1)"),
              "cc.NVGDrawNode:create has wrong number of arguments: 1, was expecting 0\n ");
    EXPECT_EQ(eval("return tolua.type(cc.NVGDrawNode:create())"), "cc.NVGDrawNode");
    ASSERT_EQ(
        run("node:drawRect({x = 1, y = 2, width = 3, height = 4}, {r = 0, g = 0, b = 0, a = 1})"),
        "");
    EXPECT_TRUE(node()->getRects()[0].equals(Rect(1, 2, 3, 4)));
    // setFill returns nothing to Lua but still sets the flag.
    EXPECT_EQ(eval("return select('#', node:setFill(true))"), "0");
    EXPECT_TRUE(node()->isFill());
}

}  // namespace
}  // namespace gl_readback
