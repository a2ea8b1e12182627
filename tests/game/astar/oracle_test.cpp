// The grid A* against a plain Dijkstra on a real maze, over a sample of its scenario queries.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

#include "game/astar/AStar.h"
#include "grid_map_file.h"
#include "test_grids.h"

namespace {

constexpr double kDiagonal = 1.4142135623730951;

// The move rule of the game's search: 8 neighbours, a diagonal refused only when both side
// cells are blocked.
bool legalStep(const GridMap& map, int x0, int y0, int x1, int y1) {
    if (std::abs(x1 - x0) > 1 || std::abs(y1 - y0) > 1 || (x0 == x1 && y0 == y1)) return false;
    if (!map.free(x1, y1)) return false;
    return x0 == x1 || y0 == y1 || map.free(x0, y1) || map.free(x1, y0);
}

double dijkstra(const GridMap& map, const GridQuery& q) {
    const int w = map.width;
    std::vector<double> dist(static_cast<std::size_t>(w) * static_cast<std::size_t>(map.height),
                             std::numeric_limits<double>::infinity());
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    dist[static_cast<std::size_t>(q.startY * w + q.startX)] = 0.0;
    open.emplace(0.0, q.startY * w + q.startX);
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(at)]) continue;
        const int x = at % w, y = at / w;
        if (x == q.goalX && y == q.goalY) return d;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (!legalStep(map, x, y, x + dx, y + dy)) continue;
                const double nd = d + (dx != 0 && dy != 0 ? kDiagonal : 1.0);
                double& slot = dist[static_cast<std::size_t>((y + dy) * w + x + dx)];
                if (nd < slot) {
                    slot = nd;
                    open.emplace(nd, (y + dy) * w + x + dx);
                }
            }
        }
    }
    return std::numeric_limits<double>::infinity();
}

TEST(GridAStarOracle, MazePathsAreLegalAndAsShortAsDijkstras) {
    const std::string dir = gridMapsDir(HOST_SOURCE_DIR);
    GridMap map;
    std::vector<GridQuery> queries;
    if (!loadGridMap(dir + "/maze512-32-9.map", map) || !loadScenario(dir + "/maze512-32-9.map.scen", queries)) {
        GTEST_SKIP() << "grid maps not found in " << dir << " (set GRIDMAPS_DIR)";
    }
    AStarNodeGrid* grid = AStarNodeGrid::create();
    grid->retain();
    markWalkable(grid, map);
    AStar* astar = AStar::create();
    astar->retain();

    constexpr std::size_t kSample = 10;  // spread over every length bucket
    const std::size_t step = queries.size() / kSample;
    for (std::size_t i = 0; i < queries.size(); i += step) {
        const GridQuery& q = queries[i];
        SCOPED_TRACE(testing::Message() << "query " << i);
        grid->setStartNode(q.startX, q.startY);
        grid->setEndNode(q.goalX, q.goalY);
        ASSERT_TRUE(astar->findPath(grid));
        const ANode* first = astar->getNodeAtIndex(0);
        const ANode* last = astar->getNodeAtIndex(astar->getCount() - 1);
        ASSERT_EQ(Cell(first->x, first->y), Cell(q.startX, q.startY));
        ASSERT_EQ(Cell(last->x, last->y), Cell(q.goalX, q.goalY));
        double cost = 0.0;
        for (int k = 1; k < astar->getCount(); ++k) {
            const ANode* a = astar->getNodeAtIndex(k - 1);
            const ANode* b = astar->getNodeAtIndex(k);
            ASSERT_TRUE(legalStep(map, a->x, a->y, b->x, b->y)) << "step " << k;
            cost += a->x != b->x && a->y != b->y ? kDiagonal : 1.0;
        }
        const double tolerance = 1e-4 * (1.0 + cost);
        EXPECT_NEAR(cost, dijkstra(map, q), tolerance);
        EXPECT_LE(cost, q.optimalLength + tolerance);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    astar->release();
    grid->release();
}

}  // namespace
