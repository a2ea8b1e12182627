// The point-list shape functions of "cc.DrawNode": their count errors (two texts, one with a space
// before the line end), what reaches the node (the first `count` points, colours, flags, spline
// settings), and the reads that end a call without drawing. Every call runs with the Lua stack
// checked for balance.

#include <sstream>
#include <string>
#include <vector>

#include "../binding_fixture.h"
#include "2d/DrawNode.h"

namespace bindings_test {
namespace {

using cocos2d::DrawNode;

// Fixture for every case below: one retained DrawNode is set as the Lua global "d", next to the
// colours red and blue and the five-point list "five", and each case reads back what the node
// recorded through drawn().
class DrawNodeShapes : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        node = DrawNode::create();
        // The retain keeps the node alive while the cases run. TearDown gives this reference back
        // before the base fixture clears the pool and tears the host down.
        node->retain();
        host_test::push_node(L, node, "cc.DrawNode");
        lua_setglobal(L, "d");
        // The expected texts are built from these values. The points of five run (1,2) to (9,10),
        // red is opaque and blue has alpha 0.5, so "0,0,1,0.5" in a result means blue.
        run("red = {r = 1, g = 0, b = 0, a = 1}; blue = {r = 0, g = 0, b = 1, a = 0.5}"
            "; five = {{x = 1, y = 2}, {x = 3, y = 4}, {x = 5, y = 6}, {x = 7, y = 8}, {x = 9, y = "
            "10}}");
    }
    void TearDown() override {
        node->release();
        HostFixture::TearDown();
    }

    // The node's primitives as text: "kind (x,y)... [values] colour", one per line.
    std::string drawn() const {
        // Builds one line per primitive, such as "poly (1,2) (3,4) [1] 1,0,0,1". The values are
        // separated by spaces, and an empty value list prints as "[]". An empty string therefore
        // means nothing reached the node.
        std::ostringstream out;
        for (const DrawNode::Primitive& p : node->getPrimitives()) {
            out << p.kind;
            for (const auto& v : p.points) out << " (" << v.x << "," << v.y << ")";
            out << " [";
            for (std::size_t i = 0; i < p.values.size(); ++i) out << (i ? " " : "") << p.values[i];
            out << "] " << p.color.r << "," << p.color.g << "," << p.color.b << "," << p.color.a
                << "\n";
        }
        return out.str();
    }

    DrawNode* node = nullptr;
};

// One script call with its SCOPED_TRACE label and its expected text. In CountErrors the text is
// the error; in WhatReachesTheNode it is drawn() after the call.
struct Case {
    const char* rule;
    const char* code;
    const char* expected;
};

// Count 0, a non-number count (read as 0) and a negative count all give the count error, even with
// all five arguments. A missing or foreign self gives the "invalid arguments" text instead, and
// that text has no line end.
TEST_F(DrawNodeShapes, CountErrors) {
    const std::vector<Case> cases = {
        {"polygon with four arguments", "d:drawPolygon(five, 5, red, 1)",
         "cc.DrawNode:drawPolygon has wrong number of arguments: 4, was expecting 5\n"},
        {"polygon with count 0", "d:drawPolygon(five, 0, red, 1, blue)",
         "cc.DrawNode:drawPolygon has wrong number of arguments: 5, was expecting 5\n"},
        {"polygon count that is no number reads 0", "d:drawPolygon(five, 'many', red, 1, blue)",
         "cc.DrawNode:drawPolygon has wrong number of arguments: 5, was expecting 5\n"},
        {"regression: a negative polygon count is refused, never a buffer size",
         "d:drawPolygon(five, -3, red, 1, blue)",
         "cc.DrawNode:drawPolygon has wrong number of arguments: 5, was expecting 5\n"},
        {"solid poly with two arguments", "d:drawSolidPoly(five, 5)",
         "cc.DrawNode:drawSolidPoly has wrong number of arguments: 2, was expecting 3 \n"},
        {"solid poly with count 0", "d:drawSolidPoly(five, 0, red)",
         "cc.DrawNode:drawSolidPoly has wrong number of arguments: 3, was expecting 3 \n"},
        {"poly with a count that does not read", "d:drawPoly(five, {}, true, red)",
         "cc.DrawNode:drawPoly has wrong number of arguments: 4, was expecting 4 \n"},
        {"points with count 0", "d:drawPoints(five, 0, red)",
         "cc.DrawNode:drawPoints has wrong number of arguments: 3, was expecting 3 \n"},
        {"cardinal spline without its colour", "d:drawCardinalSpline(five, 0.5, 10)",
         "cc.DrawNode:drawCardinalSpline has wrong number of arguments: 3, was expecting 4 \n"},
        {"catmull-rom with an extra argument", "d:drawCatmullRom(five, 10, red, 1)",
         "cc.DrawNode:drawCatmullRom has wrong number of arguments: 4, was expecting 3 \n"},
        {"no draw node", "d.drawPoly(nil, five, 3, true, red)",
         "invalid arguments in function 'lua_cocos2dx_DrawNode_drawPoly'"},
        {"a node of another class", "d.drawPoints(cc.Node:create(), five, 3, red)",
         "invalid arguments in function 'lua_cocos2dx_DrawNode_drawPoints'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // run answers the error with its script position removed.
        EXPECT_EQ(run(c.code), c.expected);
        // Checked after every refusal, so a call that drew before failing would show up here.
        EXPECT_EQ(drawn(), "");
    }
}

// The polygon case shows the values as width, then border colour. drawPolygon(five, 2.9, red, 3,
// blue) takes 2 points (2.9 truncates) and records [3 0 0 1 0.5]. drawCatmullRom records as a
// cardinalSpline with tension 0.5.
TEST_F(DrawNodeShapes, WhatReachesTheNode) {
    const std::vector<Case> cases = {
        {"poly uses the first count points, closed", "d:drawPoly(five, 3, true, red)",
         "poly (1,2) (3,4) (5,6) [1] 1,0,0,1\n"},
        {"poly's closed flag reads nil as false", "d:drawPoly(five, 2, nil, blue)",
         "poly (1,2) (3,4) [0] 0,0,1,0.5\n"},
        {"polygon: truncated count, fill, width and border",
         "d:drawPolygon(five, 2.9, red, 3, blue)", "polygon (1,2) (3,4) [3 0 0 1 0.5] 1,0,0,1\n"},
        {"solid poly", "d:drawSolidPoly(five, 5, red)",
         "solidPoly (1,2) (3,4) (5,6) (7,8) (9,10) [] 1,0,0,1\n"},
        {"points; a colour's missing fields read 0", "d:drawPoints(five, 1, {r = 1})",
         "points (1,2) [] 1,0,0,0\n"},
        {"a point without x and y keys reads (0, 0)", "d:drawPoints({{1, 2}}, 1, red)",
         "points (0,0) [] 1,0,0,1\n"},
        {"cardinal spline through every point",
         "d:drawCardinalSpline({{x = 1, y = 2}, {x = 3, y = 4}}, 0.25, 12, red)",
         "cardinalSpline (1,2) (3,4) [0.25 12] 1,0,0,1\n"},
        {"catmull-rom is the spline of tension 0.5", "d:drawCatmullRom({{x = 1, y = 2}}, 8, blue)",
         "cardinalSpline (1,2) [0.5 8] 0,0,1,0.5\n"},
        {"an empty spline draws nothing", "d:drawCatmullRom({}, 8, blue)", ""},
        // reads that fail end the call without a value and without drawing
        {"a list shorter than the count", "d:drawPoly(five, 6, true, red)", ""},
        {"a count far beyond the list", "d:drawPoints(five, 4294967295, red)", ""},
        {"an element that is no table", "d:drawSolidPoly({{x = 1, y = 2}, 5}, 2, red)", ""},
        {"a list that is no table", "d:drawPolygon('points', 1, red, 1, blue)", ""},
        {"a colour that is no table", "d:drawPoints(five, 2, 'red')", ""},
        {"a width that is no number", "d:drawPolygon(five, 2, red, {}, blue)", ""},
        {"a spline list with a bad element",
         "d:drawCardinalSpline({{x = 1, y = 2}, true}, 0.5, 4, red)", ""},
        {"spline segments that are no count", "d:drawCatmullRom(five, 'many', red)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Wraps the call as "return select('#', d:drawPoly(...))", so eval answers how many values
        // it returned. "0" holds for a draw and equally for a read that fails, which ends the call
        // without an error.
        EXPECT_EQ(eval(std::string("return select('#', ") + c.code + ")"), "0");
        EXPECT_EQ(drawn(), c.expected);
        // Emptied after each case, so each expected text holds only that case's primitives.
        node->clear();
    }
}

}  // namespace
}  // namespace bindings_test
