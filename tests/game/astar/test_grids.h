#pragma once
// Small grids drawn as text for the path-finding tests: row y is the y-th string, column x its
// x-th character; '#' is blocked, anything else walkable.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/AutoreleasePool.h"
#include "game/astar/AStarNodeGrid.h"

using Cell = std::pair<int, int>;

inline AStarNodeGrid* drawGrid(const std::vector<std::string>& rows) {
    AStarNodeGrid* grid =
        AStarNodeGrid::create(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()); ++x) {
            grid->setWalkable(
                x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#');
        }
    }
    return grid;
}

template <typename Node>
std::vector<Cell> cellsOf(const std::vector<Node*>& nodes) {
    std::vector<Cell> cells;
    for (const Node* node : nodes) cells.emplace_back(node->getX(), node->getY());
    return cells;
}

// Every test starts and ends with an empty autorelease pool, so what a test leaves behind is
// freed (and reported by the sanitizer build when it is freed twice).
class PoolTest : public ::testing::Test {
protected:
    void TearDown() override { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
};
