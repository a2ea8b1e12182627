#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "base/Array.h"
#include "game/astar/AStar.h"
#include "test_grids.h"

namespace {

class GridAStar : public PoolTest {
protected:
    // Searches `rows` from start to end; returns the found path's cells (empty when none).
    std::vector<Cell> find(AStarNodeGrid* grid, Cell start, Cell end) {
        grid->setStartNode(start.first, start.second);
        grid->setEndNode(end.first, end.second);
        if (!astar->findPath(grid)) return {};
        return path();
    }
    std::vector<Cell> path() {
        std::vector<ANode*> nodes;
        for (int i = 0; i < astar->getCount(); ++i) nodes.push_back(astar->getNodeAtIndex(i));
        return cellsOf(nodes);
    }
    // Makes every cell but `route` cost ten times as much, so the search takes `route`.
    static void preferRoute(AStarNodeGrid* grid, const std::vector<Cell>& route) {
        for (int x = 0; x < grid->getNumCols(); ++x) {
            for (int y = 0; y < grid->getNumRows(); ++y)
                grid->getNode(x, y)->costMultiplier = 10.0f;
        }
        for (Cell c : route) grid->getNode(c.first, c.second)->costMultiplier = 1.0f;
    }

    AStar* astar = AStar::create();
};

TEST_F(GridAStar, StartEqualToEndIsAPathOfOneNode) {
    EXPECT_EQ(find(drawGrid({"..."}), {1, 0}, {1, 0}), (std::vector<Cell>{{1, 0}}));
}

TEST_F(GridAStar, DiagonalRefusedOnlyBetweenTwoBlockedSideCells) {
    EXPECT_EQ(find(drawGrid({".#", "#."}), {0, 0}, {1, 1}), std::vector<Cell>{});
    EXPECT_EQ(find(drawGrid({".#", ".."}), {0, 0}, {1, 1}), (std::vector<Cell>{{0, 0}, {1, 1}}));
    EXPECT_EQ(find(drawGrid({"..", "#."}), {0, 0}, {1, 1}), (std::vector<Cell>{{0, 0}, {1, 1}}));
}

TEST_F(GridAStar, WalksAroundAWallAndKeepsTheOldPathWhenUnreachable) {
    AStarNodeGrid* grid = drawGrid({"....", ".##.", "...."});
    const std::vector<Cell> around = find(grid, {0, 1}, {3, 1});
    ASSERT_EQ(around.size(), 4u);  // both diagonals pass one blocked corner
    EXPECT_EQ(around.front(), Cell(0, 1));
    EXPECT_EQ(around.back(), Cell(3, 1));
    EXPECT_FLOAT_EQ(grid->getNode(3, 1)->g, 1.0f + 2.0f * std::sqrt(2.0f));

    AStarNodeGrid* walled = drawGrid({".#.", ".#.", ".#."});
    EXPECT_EQ(find(walled, {0, 0}, {2, 2}), std::vector<Cell>{});
    EXPECT_EQ(path(), around);  // the previous path stays
}

TEST_F(GridAStar, GridWithoutStartOrEndNodeAnswersFalse) {
    AStarNodeGrid* grid = drawGrid({"..."});
    EXPECT_FALSE(astar->findPath(grid));
    grid->setStartNode(0, 0);
    EXPECT_FALSE(astar->findPath(grid));
    EXPECT_FALSE(astar->findPath(nullptr));
    EXPECT_FALSE(AStar::create()->search());
    EXPECT_EQ(astar->getFloydPath(), nullptr);
    EXPECT_EQ(astar->getCount(), 0);
    EXPECT_EQ(astar->getNodeAtIndex(0), nullptr);
}

TEST_F(GridAStar, ReusedGridGivesTheSamePathAgain) {
    AStarNodeGrid* grid = drawGrid({"......", ".####.", "...#..", ".#...."});
    const std::vector<Cell> first = find(grid, {0, 3}, {5, 0});
    ASSERT_FALSE(first.empty());
    find(grid, {5, 3}, {0, 0});
    EXPECT_EQ(find(grid, {0, 3}, {5, 0}), first);
}

TEST_F(GridAStar, FloydMergesCollinearSteps) {
    find(drawGrid({"....."}), {0, 0}, {4, 0});
    ASSERT_EQ(astar->getCount(), 5);
    cocos2d::__Array* held = astar->getFloydPath();
    astar->floyd();
    EXPECT_EQ(path(), (std::vector<Cell>{{0, 0}, {4, 0}}));
    EXPECT_EQ(held->count(), 2);  // changed in place
}

TEST_F(GridAStar, FloydCutsCornersOnlyPastTwoInnerNodes) {
    AStarNodeGrid* three = drawGrid({"...", "..."});
    preferRoute(three, {{0, 0}, {1, 1}, {2, 1}});
    ASSERT_EQ(find(three, {0, 0}, {2, 1}), (std::vector<Cell>{{0, 0}, {1, 1}, {2, 1}}));
    astar->floyd();
    EXPECT_EQ(path().size(), 3u);

    AStarNodeGrid* four = drawGrid({"....", "....", "...."});
    preferRoute(four, {{0, 0}, {1, 1}, {2, 1}, {3, 2}});
    ASSERT_EQ(find(four, {0, 0}, {3, 2}), (std::vector<Cell>{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
    astar->floyd();
    EXPECT_EQ(path(), (std::vector<Cell>{{0, 0}, {3, 2}}));
}

TEST_F(GridAStar, FloydKeepsTheCornerOfAnObstacle) {
    AStarNodeGrid* grid = drawGrid({"....", "###.", "...."});
    find(grid, {0, 0}, {0, 2});
    ASSERT_EQ(astar->getCount(), 7);
    astar->floyd();
    EXPECT_EQ(path(), (std::vector<Cell>{{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}));
}

TEST_F(GridAStar, SearchAfterTheGridWasRebuiltAnswersFalse) {
    AStarNodeGrid* grid = drawGrid({"...."});
    find(grid, {0, 0}, {3, 0});
    grid->setSize(2, 2);  // the searched nodes are gone
    EXPECT_FALSE(astar->search());
    EXPECT_EQ(path(),
              (std::vector<Cell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));  // the path holds its nodes
    EXPECT_EQ(astar->getNodeAtIndex(1)->getParent(), nullptr);       // no pointer into the old grid
}

// search on its own goes on from the open list the last search left: the end node, taken off
// that list when it was found, is in neither list and is reached again.
TEST_F(GridAStar, SearchAgainAfterAFoundPathReachesTheEndAgain) {
    AStarNodeGrid* grid = drawGrid({".....", ".....", "....."});
    ASSERT_EQ(find(grid, {0, 1}, {4, 1}).size(), 5u);
    ASSERT_TRUE(astar->search());
    const std::vector<Cell> again = path();
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again.front(), Cell(0, 1));
    EXPECT_EQ(again.back(), Cell(4, 1));
    for (std::size_t i = 1; i < again.size(); ++i) {
        EXPECT_LE(std::abs(again[i].first - again[i - 1].first), 1);
        EXPECT_LE(std::abs(again[i].second - again[i - 1].second), 1);
    }
}

// Taken up again, the lists compare with the f the nodes hold now: here another finder's search
// left node (1, 0) with f 4, so this finder's step onto it (f 2) rewrites it, though closed.
TEST_F(GridAStar, SearchAgainGoesOnFromWhatAnotherFinderLeftInTheNodes) {
    AStarNodeGrid* grid = drawGrid({"......"});
    ASSERT_EQ(find(grid, {0, 0}, {2, 0}).size(), 3u);
    AStar* other = AStar::create();
    grid->setStartNode(5, 0);
    grid->setEndNode(1, 0);
    ASSERT_TRUE(other->findPath(grid));
    ANode* node = grid->getNode(1, 0);
    ASSERT_EQ(node->getParent(), grid->getNode(2, 0));
    EXPECT_FALSE(astar->search());  // nothing new to open
    EXPECT_EQ(node->getParent(), grid->getNode(0, 0));
    EXPECT_FLOAT_EQ(node->f, 2.0f);
    EXPECT_FLOAT_EQ(node->g, 1.0f);
}

TEST_F(GridAStar, InitLeavesNoPath) {
    ASSERT_EQ(find(drawGrid({"..."}), {0, 0}, {2, 0}).size(), 3u);
    EXPECT_TRUE(astar->init());
    EXPECT_EQ(astar->getFloydPath(), nullptr);
    EXPECT_EQ(astar->getCount(), 0);
    EXPECT_EQ(astar->getNodeAtIndex(0), nullptr);
    astar->floyd();  // nothing to smooth
    EXPECT_EQ(astar->getCount(), 0);
}

TEST_F(GridAStar, KeepsItsGridAliveForLaterSmoothing) {
    astar->retain();
    AStarNodeGrid* grid = drawGrid({"...."});
    find(grid, {0, 0}, {3, 0});
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the script's grid is gone
    EXPECT_EQ(grid->getReferenceCount(), 1u);
    astar->floyd();
    EXPECT_EQ(path(), (std::vector<Cell>{{0, 0}, {3, 0}}));
    astar->release();
}

// Scripts can put any object into the path array they are given: only nodes are read as nodes.
TEST_F(GridAStar, ForeignObjectsInThePathAreNeitherNodesNorSmoothed) {
    ASSERT_EQ(find(drawGrid({"...."}), {0, 0}, {3, 0}).size(), 4u);
    cocos2d::__Array* foreign = cocos2d::__Array::create();
    astar->getFloydPath()->addObject(foreign);
    EXPECT_EQ(astar->getCount(), 5);
    EXPECT_EQ(astar->getNodeAtIndex(4), nullptr);
    astar->floyd();  // left as it is
    EXPECT_EQ(astar->getCount(), 5);
    EXPECT_EQ(astar->getFloydPath()->getObjectAtIndex(4), foreign);
}

// A node reset by init is blocked for the search too, as it says it is.
TEST_F(GridAStar, NodeResetByInitIsBlockedForTheSearch) {
    AStarNodeGrid* grid = drawGrid({"...", "..."});
    EXPECT_TRUE(grid->getNode(1, 0)->init());
    EXPECT_TRUE(grid->getNode(1, 1)->init());
    EXPECT_FALSE(grid->getNode(1, 0)->isWalkable());
    EXPECT_TRUE(find(grid, {0, 0}, {2, 0}).empty());
    EXPECT_TRUE(grid->hasBarrier(0, 0, 2, 0));
}

// After joining a node to an earlier one, the cut goes on with the node before the one joined to:
// that node is not joined onward, though here it sees the first node.
TEST_F(GridAStar, FloydGoesOnBeforeTheNodeItJoinedTo) {
    AStarNodeGrid* grid = drawGrid({"....", ".#.#", "...."});
    ASSERT_FALSE(find(grid, {3, 2}, {0, 0}).empty());
    cocos2d::__Array* held = astar->getFloydPath();
    held->removeAllObjects();  // a path as a script may leave it
    for (Cell c : std::vector<Cell>{{3, 2}, {2, 1}, {1, 2}, {0, 2}, {0, 1}, {1, 0}, {0, 0}})
        held->addObject(grid->getNode(c.first, c.second));
    astar->floyd();
    EXPECT_EQ(path(), (std::vector<Cell>{{3, 2}, {2, 1}, {1, 2}, {0, 2}, {0, 0}}));
}

// Scripts set parents too. Where they close a loop, the path ends at the node that closes it
// instead of walking the loop for ever.
TEST_F(GridAStar, PathEndsWhereTheParentsLoop) {
    AStarNodeGrid* grid = drawGrid({".....", ".....", "....."});
    ASSERT_EQ(find(grid, {0, 1}, {4, 1}).size(), 5u);
    for (int x = 1; x < 5; ++x) {
        for (int y = 0; y < 3; ++y) {
            const int partner = x % 2 == 1 ? x + 1 : x - 1;  // columns 1 and 2, 3 and 4
            grid->getNode(x, y)->setParent(grid->getNode(partner, y));
        }
    }
    ASSERT_TRUE(astar->search());
    const std::vector<Cell> again = path();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), Cell(4, 1));
    EXPECT_EQ(std::set<Cell>(again.begin(), again.end()).size(), again.size());
}

}  // namespace
