/*
 * Tests the grid road finder: pixel-to-cell conversion, searches over the shared walkable grid,
 * snapping a blocked start to a free cell, diagonal moves, the open-cell heap and the Lua
 * bindings. Cells are opened through the static setWalkable, which writes into the global
 * roadGrid. Building a finder blocks that grid again, so each test builds its finder first and
 * opens cells after. road() lists a found road from the goal back to the start, both included.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "game/newastar/NewAStar.h"
#include "game/newastar/lua_newastar.h"
#include "tests/host/lua_test_support.h"

namespace {

using Cell = NewAStar::Cell;

// Pixel position of the middle of cell (row, column).
int px(int k) { return NewAStar::cellToPixel(k); }

// setWalkable takes pixel positions, so both indices go through their centre pixels, row first.
void openCell(int row, int column) { NewAStar::setWalkable(px(row), px(column)); }

// The click cases follow floor(pixel / 16) + 1, e.g. 1455 gives 90 + 1 = 91 and -17 gives -2 + 1 =
// -1. The expected results at both int extremes require a conversion that does not overflow. Road
// positions round to the nearest multiple of 16: 7 gives 0, 8 gives 1, 24 gives 2.
TEST(RoadGrid, PixelAndCellConversions) {
    const std::pair<int, int> click[] = {{0, 1},
                                         {15, 1},
                                         {16, 2},
                                         {-1, 0},
                                         {-16, 0},
                                         {-17, -1},
                                         {1455, 91},
                                         {2147483647, 134217728},
                                         {-2147483647 - 1, -134217727}};
    for (auto [pixel, cell] : click)
        EXPECT_EQ(NewAStar::clickPosConvertToIndex(pixel), cell) << pixel;
    const std::pair<int, int> road[] = {{24, 2}, {7, 0}, {8, 1}, {2147483647, 134217728}};
    for (auto [pixel, cell] : road) EXPECT_EQ(NewAStar::roadConvertToIndex(pixel), cell) << pixel;
}

TEST(RoadGrid, RoadAlongARowComesGoalFirst) {
    NewAStar finder;
    for (int column = 0; column < kRoadColumns; ++column) openCell(5, column);
    // The arguments are start row, start column, goal row and goal column, all in pixels.
    ASSERT_EQ(finder.findRoad(px(5), px(2), px(5), px(6)), NewAStar::Road::Found);
    EXPECT_EQ(finder.road(), (std::vector<Cell>{{5, 6}, {5, 5}, {5, 4}, {5, 3}, {5, 2}}));
    // Searches repeat on the same walkable cells.
    ASSERT_EQ(finder.findRoad(px(5), px(6), px(5), px(6)), NewAStar::Road::Found);
    // A start equal to the goal yields a one-cell road.
    EXPECT_EQ(finder.road(), (std::vector<Cell>{{5, 6}}));
    EXPECT_EQ(finder.findRoad(px(5), px(2), px(6), px(2)), NewAStar::Road::None);  // blocked goal
}

TEST(RoadGrid, BlockedStartSnapsToTheNearestFreeCell) {
    // Free cells by their offset from the blocked start (10, 10), and the one it snaps to: the
    // nearest within three rows and columns, the first met (rows outer, both from -3) of equally
    // near ones.
    struct Case {
        std::vector<Cell> free;
        Cell snapped;
    };
    const Case cases[] = {
        {{{0, -3}, {2, 1}}, {2, 1}},  // 3 and 2.24 away
        {{{3, 0}}, {3, 0}},          {{{3, 3}}, {3, 3}},
        {{{-3, -3}}, {-3, -3}},      {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}, {-1, 0}},
    };
    for (const Case& c : cases) {
        NewAStar finder;
        // Every other cell stays blocked, so the start (10, 10) itself is never walkable.
        for (Cell f : c.free) openCell(10 + f.first, 10 + f.second);
        const Cell snapped{10 + c.snapped.first, 10 + c.snapped.second};
        // The goal is the expected snap cell, so a one-cell road proves the start moved onto it.
        ASSERT_EQ(finder.findRoad(px(10), px(10), px(snapped.first), px(snapped.second)),
                  NewAStar::Road::Found)
            << c.snapped.first << "," << c.snapped.second;
        EXPECT_EQ(finder.road(), (std::vector<Cell>{snapped}));
    }
    // These are the free cells of the first case, but the goal is the farther one at offset (0,
    // -3). The start snaps to (12, 11), which does not touch the goal, so no road exists.
    NewAStar finder;
    openCell(10, 10 - 3);
    openCell(10 + 2, 10 + 1);
    EXPECT_EQ(finder.findRoad(px(10), px(10), px(10), px(7)), NewAStar::Road::None);
    // The grid is reset, leaving open only the cell opened next.
    NewAStar::initMap();
    openCell(10 + 4, 10);  // four rows away: out of reach, so the start stays where it is
    EXPECT_EQ(finder.findRoad(px(10), px(10), px(14), px(10)), NewAStar::Road::None);
}

// Only the three diagonal cells are open, so each step squeezes between two blocked corners. The
// goal's g of 28 is two diagonal steps of 14.
TEST(RoadGrid, DiagonalsPassBlockedCornersAndCostFourteen) {
    NewAStar finder;
    openCell(1, 1);
    openCell(2, 2);
    openCell(3, 3);
    ASSERT_EQ(finder.findRoad(px(1), px(1), px(3), px(3)), NewAStar::Road::Found);
    EXPECT_EQ(finder.road(), (std::vector<Cell>{{3, 3}, {2, 2}, {1, 1}}));
    EXPECT_EQ(roadGrid[3][3].g, 28);
}

TEST(RoadGrid, NewFinderBlocksTheSharedGridAgain) {
    NewAStar first;
    openCell(4, 4);
    openCell(4, 5);
    ASSERT_EQ(first.findRoad(px(4), px(4), px(4), px(5)), NewAStar::Road::Found);
    NewAStar second;
    // The second constructor re-blocked the global grid, so the first finder's earlier road is
    // gone.
    EXPECT_EQ(first.findRoad(px(4), px(4), px(4), px(5)), NewAStar::Road::None);
    EXPECT_EQ(roadGrid[4][4].blocked, 1);
}

TEST(RoadGrid, StartOrGoalOutsideTheGridIsRefused) {
    NewAStar finder;
    const int inside = px(3);
    // Each case keeps the other point inside, so only the named end can cause the refusal.
    EXPECT_EQ(finder.findRoad(-20, inside, inside, inside), NewAStar::Road::StartOutside);
    EXPECT_EQ(finder.findRoad(inside, 16 * kRoadColumns, inside, inside),
              NewAStar::Road::StartOutside);
    EXPECT_EQ(finder.findRoad(inside, inside, 16 * kRoadRows, inside), NewAStar::Road::GoalOutside);
    EXPECT_EQ(finder.findRoad(inside, inside, inside, -17), NewAStar::Road::GoalOutside);
    EXPECT_EQ(finder.findRoad(inside, -1, inside, inside),
              NewAStar::Road::None);  // -1 lies in column 0
}

TEST(CellHeap, PopsInKeyOrderAndKeepsEveryCellsIndex) {
    // The heap takes bare cells and reads g, h and heapIndex straight from roadGrid, so it starts
    // from a reset grid.
    NewAStar::initMap();
    CellHeap heap;
    std::mt19937 random(3);
    std::vector<Cell> cells;
    for (int i = 0; i < 60; ++i) {
        const Cell cell{i % kRoadRows, (i * 7) % kRoadColumns};
        roadGrid[cell.first][cell.second].g = static_cast<int>(random() % 50);
        roadGrid[cell.first][cell.second].h = static_cast<int>(random() % 50);
        heap.push(cell);
        cells.push_back(cell);
    }
    for (int i = 0; i < 60; i += 5) {  // lower some keys and re-insert them
        RoadCell& c = roadGrid[cells[static_cast<std::size_t>(i)].first]
                              [cells[static_cast<std::size_t>(i)].second];
        c.g = 0;
        // Lowering g shrinks the key g + h, and update must sift the cell up from its stored
        // index.
        heap.update(c.heapIndex);
    }
    // Keys are at least 0 because g and h lie in 0..49, so -1 is below any key.
    int last = -1;
    while (!heap.empty()) {
        const Cell top = heap.top();
        const RoadCell& c = roadGrid[top.first][top.second];
        ASSERT_EQ(c.heapIndex, 0);
        ASSERT_GE(c.g + c.h, last);
        last = c.g + c.h;
        heap.pop();
        ASSERT_EQ(c.heapIndex, -1);
    }
}

class RoadScripts : public host_test::LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        lua_newastar_register_all(L);
    }
};

TEST_F(RoadScripts, WalkablePointsMarkTheirCellsAndBadPointsRaise) {
    host_test::StackBalance balance(L);
    // Built before the script runs, so the grid holds only the points set below.
    NewAStar finder;
    // Numbers outside the int range (and NaN) read as the smallest int: a cell outside the grid.
    ASSERT_EQ(
        host_test::run(
            L, "points = {{7, 100}, {x = 8, y = 100}, {1e6, 1e6}, {0/0, 1e300}, {-1e300, 2^31}}"),
        "");
    lua_getglobal(L, "points");
    // The points table on top of the stack is read, then popped to keep the stack balanced.
    // Through the road conversion, x 7 gives row 0, x 8 gives row 1 and y 100 gives column 6. Both
    // point forms land, and row 2 stays blocked.
    NewAStar::setWalkableGrid(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(roadGrid[0][6].blocked, 0);
    EXPECT_EQ(roadGrid[1][6].blocked, 0);
    EXPECT_EQ(roadGrid[2][6].blocked, 1);
    // A non-table entry raises a Lua error, and run returns its message.
    EXPECT_THAT(
        host_test::run(L, "local f = NewAStar:new(); f:setWalkableGrid({{1, 2}, 'x'}, nil)"),
        testing::EndsWith(
            "NewAStar:setWalkableGrid: every point must be a table {x, y} of two numbers"));
}

TEST_F(RoadScripts, ScriptOwnedFindersAreDeletedByTheCollector) {
    host_test::StackBalance balance(L);
    // Without a deleter each collected finder would leak (the sanitizer build reports it).
    EXPECT_EQ(host_test::run(L, "for i = 1, 20 do NewAStar:new():initData() end collectgarbage()"),
              "");
    // Lua owns each new finder: it is Lua's to give up and take back.
    EXPECT_EQ(host_test::run(L,
                             "local f = NewAStar:new(); assert(tolua.releaseownership(f) and "
                             "tolua.takeownership(f) and not tolua.takeownership(f))"),
              "");
    EXPECT_EQ(
        host_test::run(L, "local f = NewAStar:new(); assert(f:selectRoad(0, 0, 100, 100) == 100)"),
        "");
}

}  // namespace
