#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/Array.h"
#include "game/astar/AStarMathUtil.h"
#include "game/astar/AStarNodeGrid.h"
#include "test_grids.h"

namespace {

using NodeGrid = PoolTest;

std::vector<Cell> cellsOf(cocos2d::__Array* array) {
    std::vector<Cell> cells;
    for (int i = 0; i < static_cast<int>(array->count()); ++i) {
        auto* node = static_cast<ANode*>(array->getObjectAtIndex(i));
        cells.emplace_back(node->getX(), node->getY());
    }
    return cells;
}

TEST_F(NodeGrid, SizeBuildsBlockedNodesAndOutsideCellsAreNull) {
    AStarNodeGrid* grid = AStarNodeGrid::create(3, 2);
    EXPECT_EQ(grid->getNumCols(), 3);
    EXPECT_EQ(grid->getNumRows(), 2);
    EXPECT_EQ(grid->getReferenceCount(), 1u);  // the pool's only: nothing left unreleased
    ANode* node = grid->getNode(2, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Cell(node->getX(), node->getY()), Cell(2, 1));
    EXPECT_FALSE(node->isWalkable());
    EXPECT_EQ(node->buriedDepth, -1);
    for (Cell outside : {Cell{-1, 0}, Cell{3, 0}, Cell{0, -1}, Cell{0, 2}}) {
        EXPECT_EQ(grid->getNode(outside.first, outside.second), nullptr);
    }
    grid->setWalkable(5, 5, true);  // ignored
    grid->setStartNode(9, 9);
    EXPECT_EQ(grid->getStartNode(), nullptr);
    // A size whose node block does not fit in memory (or in a size_t) leaves the grid empty.
    grid->setSize(2147483647, 2147483647);
    EXPECT_EQ(grid->getNumCols(), 0);
    EXPECT_EQ(grid->getNumRows(), 0);
    EXPECT_EQ(grid->getNode(0, 0), nullptr);
}

TEST_F(NodeGrid, NodesUnderPointTouchFourTwoOrOneCells) {
    AStarNodeGrid* grid = AStarNodeGrid::create(5, 5);
    struct Case {
        float x, y;
        std::vector<Cell> cells;
    } cases[] = {
        {2, 3, {{1, 2}, {2, 2}, {1, 3}, {2, 3}}},
        {2.5f, 3, {{2, 2}, {2, 3}}},
        {2, 3.5f, {{1, 3}, {2, 3}}},
        {2.5f, 3.5f, {{2, 3}}},
        {0, 0, {{0, 0}}},
        {5, 5, {{4, 4}}},
        // Far away, and not a number: no cell, and no integer overflow on the way.
        {-2147483648.0f, -2147483648.0f, {}},
        {2147483648.0f, 3, {}},
        {1e30f, -1e30f, {}},
        {std::nanf(""), 2, {}},
        {-std::numeric_limits<float>::infinity(), 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellsOf(grid->getNodesUnderPoint(c.x, c.y)), c.cells) << c.x << "," << c.y;
    }
    cocos2d::__Array* nodes = grid->getNodesUnderPoint(1, 1);
    EXPECT_EQ(nodes->getReferenceCount(), 1u);  // the pool's only: the caller owes no release
    EXPECT_TRUE(cocos2d::PoolManager::getInstance()->getCurrentPool()->contains(nodes));
    cocos2d::__Array* except = cocos2d::__Array::create();
    except->addObject(grid->getNode(2, 2));
    EXPECT_EQ(cellsOf(grid->getNodesUnderPoint(2, 3, except)),
              (std::vector<Cell>{{1, 2}, {1, 3}, {2, 3}}));
}

TEST_F(NodeGrid, BuriedDepthCountsRingsToFreeGround) {
    AStarNodeGrid* grid = drawGrid({".####", ".####", ".####", ".####", ".####"});
    EXPECT_EQ(grid->measureBuriedDepth(grid->getNode(3, 2), 5), 3);
    grid->calculateBuriedDepth();
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) EXPECT_EQ(grid->getNode(x, y)->buriedDepth, x) << x << "," << y;
    }
    AStarNodeGrid* solid = drawGrid({"###", "###"});
    solid->calculateBuriedDepth();
    EXPECT_EQ(solid->getNode(1, 1)->buriedDepth, 4);  // limit 3, nothing found
}

// Every cell's depth is what measuring it alone gives, on grids from nearly free to solid.
TEST_F(NodeGrid, BuriedDepthOfEveryCellIsItsOwnMeasure) {
    std::mt19937 random(11);
    for (int freePercent : {0, 1, 5, 30, 90}) {
        for (const auto& [columns, rows] : {Cell{23, 17}, Cell{1, 9}, Cell{12, 1}, Cell{40, 40}}) {
            AStarNodeGrid* grid = AStarNodeGrid::create(columns, rows);
            for (int x = 0; x < columns; ++x) {
                for (int y = 0; y < rows; ++y)
                    grid->setWalkable(x, y, static_cast<int>(random() % 100) < freePercent);
            }
            grid->calculateBuriedDepth();
            const int limit = std::max(columns, rows);
            for (int x = 0; x < columns; ++x) {
                for (int y = 0; y < rows; ++y) {
                    const ANode* node = grid->getNode(x, y);
                    const int expected =
                        node->isWalkable() ? 0 : grid->measureBuriedDepth(node, limit);
                    ASSERT_EQ(node->buriedDepth, expected)
                        << columns << "x" << rows << " " << freePercent << "% at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(NodeGrid, FindReplacerKeepsTheFirstOfTheNearestFreeCells) {
    AStarNodeGrid* grid = drawGrid({"#####", "#.#.#", "#####", "#####"});
    ANode* target = grid->getNode(2, 1);
    // (1,1) and (3,1) lie equally near to (2,3): the lower column is met first.
    EXPECT_EQ(grid->findReplacer(grid->getNode(2, 3), target), grid->getNode(1, 1));
    EXPECT_EQ(target->buriedDepth, 1);
    EXPECT_EQ(grid->findReplacer(grid->getNode(4, 1), target), grid->getNode(3, 1));
    EXPECT_EQ(grid->findReplacer(target, grid->getNode(1, 1)), grid->getNode(1, 1));  // free target
    AStarNodeGrid* solid = drawGrid({"##", "##"});
    EXPECT_EQ(solid->findReplacer(solid->getNode(0, 0), solid->getNode(1, 1)), nullptr);
}

// A target of no grid lying on a free cell is one step from free ground: the square of
// half-width 1 around it holds that cell, so the replacer is taken from that square alone.
TEST_F(NodeGrid, TargetOfNoGridOnAFreeCellHasDepthOne) {
    AStarNodeGrid* grid = drawGrid({".#....", "##....", "##...."});
    ANode* target = ANode::create(0, 0);
    EXPECT_EQ(grid->findReplacer(grid->getNode(5, 2), target), grid->getNode(0, 0));
    EXPECT_EQ(target->buriedDepth, 1);
}

// Script-made nodes may lie anywhere an int reaches: no arithmetic on them may overflow.
TEST_F(NodeGrid, NodesAtTheEndsOfTheIntRangeMeasureWithoutOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    AStarNodeGrid* grid = drawGrid({"#.", "##"});
    ANode* inside = grid->getNode(0, 0);
    // With the deepest burial the square around (max, max) covers the grid; the others miss it.
    const std::vector<std::pair<Cell, ANode*>> cases = {{{kMax, kMax}, grid->getNode(1, 0)},
                                                        {{kMin, kMin}, nullptr},
                                                        {{kMax, kMin}, nullptr},
                                                        {{kMin, 0}, nullptr}};
    for (const auto& [far, replacer] : cases) {
        ANode* node = ANode::create(far.first, far.second);
        EXPECT_EQ(grid->measureBuriedDepth(node, 2), 3) << far.first << "," << far.second;
        node->buriedDepth = kMax;
        EXPECT_EQ(grid->findReplacer(inside, node), replacer) << far.first << "," << far.second;
    }
    ANode* low = ANode::create(kMin, kMin);
    ANode* high = ANode::create(kMax, kMax);
    const float span = static_cast<float>(static_cast<double>(kMax) - kMin);
    EXPECT_FLOAT_EQ(low->getDistanceTo(high), std::sqrt(2.0f) * span);
}

TEST_F(NodeGrid, HeldParentsOutliveTheirMakersAndLongChainsLetGo) {
    ANode* child = ANode::create(0, 0);
    child->retain();
    ANode* parent = ANode::create(7, 8);
    child->setParent(parent);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getX(), 7);  // still alive: the child holds it
    EXPECT_TRUE(child->init());
    EXPECT_EQ(child->getParent(), nullptr);
    // A long chain of held parents is freed with its last holder, without deep recursion.
    ANode* tail = child;
    for (int i = 0; i < 300000; ++i) {
        ANode* next = ANode::create(i, 0);
        tail->setParent(next);
        tail = next;
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(tail->getReferenceCount(), 1u);
    child->release();
}

TEST_F(NodeGrid, ParentLinksBackToTheirOwnNodeLetItGo) {
    auto* pool = cocos2d::PoolManager::getInstance()->getCurrentPool();
    // A node is not its own holder: the link would keep it for ever.
    ANode* self = ANode::create(0, 0);
    self->retain();
    pool->clear();
    self->setParent(self);
    EXPECT_EQ(self->getParent(), self);
    EXPECT_EQ(self->getReferenceCount(), 1u);
    self->release();
    // Two nodes that only hold each other: giving one a new parent lets both go, and with the
    // one whose link changed goes its new link (it is not written into the freed node).
    ANode* a = ANode::create(1, 0);
    ANode* b = ANode::create(2, 0);
    a->setParent(b);
    b->setParent(a);
    ANode* c = ANode::create(3, 0);
    c->retain();
    pool->clear();
    ASSERT_EQ(a->getReferenceCount(), 1u);
    a->setParent(c);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    c->release();
}

TEST_F(NodeGrid, HasBarrierSamplesTheCellsAlongTheLine) {
    // From (0,0) to (4,1) the samples x = 0.5, 1, 2, 3, 4 touch exactly these cells.
    const std::vector<Cell> sampled = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}};
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 2; ++y) {
            std::vector<std::string> rows = {".....", "....."};
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
            AStarNodeGrid* grid = drawGrid(rows);
            const bool onLine =
                std::find(sampled.begin(), sampled.end(), Cell(x, y)) != sampled.end();
            EXPECT_EQ(grid->hasBarrier(0, 0, 4, 1), onLine) << "blocked " << x << "," << y;
        }
    }
    AStarNodeGrid* grid = drawGrid({"...", "..#", "..."});
    EXPECT_FALSE(grid->hasBarrier(2, 1, 2, 1));  // the same cell
    EXPECT_TRUE(grid->hasBarrier(0, 0, 2, 1));   // the second cell blocked
    EXPECT_TRUE(grid->hasBarrier(0, 0, 3, 0));   // the second cell outside
    EXPECT_FALSE(grid->hasBarrier(0, 2, 0, 0));  // vertical, along y
    EXPECT_TRUE(grid->hasBarrier(2, 0, 2, 2));   // vertical through (2,1)
    // A far first point: the steps outside the grid touch nothing, and none overflows or takes
    // time beyond the grid's width.
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_FALSE(grid->hasBarrier(kMin, 0, 1, 0));
    EXPECT_TRUE(grid->hasBarrier(2, kMin, 2, 2));  // column 2 holds the wall at (2,1)
    EXPECT_FALSE(grid->hasBarrier(0, kMin, 0, 2));
}

TEST(AStarMathUtil, LineFunctionsThroughTwoPoints) {
    const cocos2d::Vec2 a(0.5f, 0.5f), b(4.5f, 1.5f);
    EXPECT_FLOAT_EQ(AStarMathUtil::getSlope(a, b), 0.25f);
    EXPECT_FLOAT_EQ(AStarMathUtil::selectLineFunction(a, b, 0)(a, b, 2.0f), 0.875f);
    EXPECT_FLOAT_EQ(AStarMathUtil::selectLineFunction(a, b, 1)(a, b, 1.0f), 2.5f);
    const cocos2d::Vec2 c(0.5f, 3.5f);
    EXPECT_FLOAT_EQ(AStarMathUtil::selectLineFunction(a, c, 1)(a, c, 9.0f), 0.5f);  // vertical
    const cocos2d::Vec2 d(3.5f, 0.5f);
    EXPECT_FLOAT_EQ(AStarMathUtil::selectLineFunction(a, d, 0)(a, d, 9.0f), 0.5f);  // horizontal
    EXPECT_EQ(AStarMathUtil::selectLineFunction(a, c, 0), nullptr);
    EXPECT_EQ(AStarMathUtil::selectLineFunction(a, d, 1), nullptr);
}

}  // namespace
