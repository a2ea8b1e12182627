// The grid A* on real maps: against a plain Dijkstra (cost, legal steps) and against the search
// written step by step with Binary heaps for both lists (the very same path).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

#include "game/astar/AStar.h"
#include "game/astar/Binary.h"
#include "grid_map_file.h"
#include "test_grids.h"

namespace {

// √2, the cost of a diagonal step in the reference costs.
constexpr double kDiagonal = 1.4142135623730951;

// The move rule of the game's search: 8 neighbours, a diagonal refused only when both side
// cells are blocked.
bool legalStep(const GridMap& map, int x0, int y0, int x1, int y1) {
    // Rejects moves of more than one cell on either axis, and the non-move to the same cell.
    if (std::abs(x1 - x0) > 1 || std::abs(y1 - y0) > 1 || (x0 == x1 && y0 == y1)) return false;
    if (!map.free(x1, y1)) return false;
    // A diagonal is allowed when at least one of the two side cells is free, so a move past a
    // single blocked corner is legal.
    return x0 == x1 || y0 == y1 || map.free(x0, y1) || map.free(x1, y0);
}

// Gives the cheapest start-to-goal cost, with 1 per straight step and √2 per diagonal step, over
// the steps legalStep allows. If the goal is unreachable the result is infinity.
double dijkstra(const GridMap& map, const GridQuery& q) {
    const int w = map.width;
    std::vector<double> dist(static_cast<std::size_t>(w) * static_cast<std::size_t>(map.height),
                             std::numeric_limits<double>::infinity());
    using Entry = std::pair<double, int>;
    // A min-queue of (distance, cell index), where the cell index is y * width + x.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    dist[static_cast<std::size_t>(q.startY * w + q.startX)] = 0.0;
    open.emplace(0.0, q.startY * w + q.startX);
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        // A cell can be queued several times. Only the entry matching its current best distance is
        // expanded; older ones are skipped.
        if (d > dist[static_cast<std::size_t>(at)]) continue;
        const int x = at % w, y = at / w;
        // The first time the goal leaves the queue its distance is final, since all costs are
        // positive.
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

// The search step by step: open and closed list are Binary heaps, membership is asked of them.
std::vector<Cell> stepByStepSearch(AStarNodeGrid* grid, Cell from, Cell to) {
    Binary* open = Binary::create();
    Binary* closed = Binary::create();
    // Its destructor runs on both returns, the empty one included.
    struct Empty {  // lets go of the nodes, so the next search's lists own them alone
        Binary* a;
        Binary* b;
        ~Empty() { a->clear(), b->clear(); }
    } empty{open, closed};
    ANode* start = grid->getNode(from.first, from.second);
    ANode* end = grid->getNode(to.first, to.second);
    const float diagonal = std::sqrt(2.0f);
    // Octile distance with step cost 1, which ignores costMultiplier. Example: dx 3, dy 1 gives m
    // 1 and 1 * (4 - 2) + 1.414 = 3.414.
    auto estimate = [&](const ANode* n) {
        const float dx = static_cast<float>(std::abs(n->x - end->x));
        const float dy = static_cast<float>(std::abs(n->y - end->y));
        const float m = std::min(dx, dy);
        return 1.0f * (dx + dy - 2.0f * m) + diagonal * m;
    };
    // The start node itself is never pushed to open. It goes straight to closed after its
    // neighbours are looked at.
    start->g = 0.0f;
    start->h = estimate(start);
    start->f = start->g + start->h;
    ANode* p = start;
    while (p != end) {
        // The 3 by 3 block around p is clipped to the grid, so edge cells have fewer neighbours.
        for (int x = std::max(0, p->x - 1); x <= std::min(p->x + 1, grid->getNumCols() - 1); ++x) {
            for (int y = std::max(0, p->y - 1); y <= std::min(p->y + 1, grid->getNumRows() - 1);
                 ++y) {
                ANode* r = grid->getNode(x, y);
                if (r == p || !r->isWalkable()) continue;
                // For a straight move one of these two cells is r itself, which is walkable, so
                // only diagonals can be refused here.
                if (!grid->isWalkable(p->x, y) && !grid->isWalkable(x, p->y)) continue;
                const bool straight = x == p->x || y == p->y;
                const float g = r->costMultiplier * (straight ? 1.0f : diagonal) + p->g;
                const float h = estimate(r);
                const bool inOpen = open->indexOf(r) >= 0;
                if (!inOpen && closed->indexOf(r) < 0) {
                    r->g = g, r->f = g + h, r->h = h, r->parent = p;
                    open->push(r);
                } else if (g + h < r->f) {
                    r->g = g, r->f = g + h, r->h = h, r->parent = p;
                    if (inOpen) open->updateNode(r);
                }
            }
        }
        closed->push(p);
        // An empty open list means the end cannot be reached.
        if (open->getLength() == 0) return {};
        p = open->shift();
    }
    std::vector<Cell> path;
    // Walks parents back from end and inserts each cell at the front, so the path runs start to
    // end. The walk stops at start because this function never sets start's parent, which may hold
    // a value from an earlier search.
    for (ANode* n = end; n != nullptr; n = n == start ? nullptr : n->getParent())
        path.emplace(path.begin(), n->x, n->y);
    return path;
}

TEST(GridAStarOracle, SamePathAsTheStepByStepSearch) {
    const std::string dir = gridMapsDir(HOST_SOURCE_DIR);
    for (const char* name : {"maze512-32-9", "random512-25-0"}) {
        GridMap map;
        if (!loadGridMap(dir + "/" + name + ".map", map))
            GTEST_SKIP() << "grid maps not found in " << dir << " (set GRIDMAPS_DIR)";
        // Two grids from one map, so each search writes g, f and parent into its own nodes.
        AStarNodeGrid* fast = AStarNodeGrid::create();
        AStarNodeGrid* plain = AStarNodeGrid::create();
        markWalkable(fast, map);
        markWalkable(plain, map);
        AStar* astar = AStar::create();
        // Pairs of free cells spread over the map, far apart and near.
        std::vector<std::pair<Cell, Cell>> queries;
        // Example: for i = 0, a = (5, 11) and b = (width - 1, 400 % height). Each cell then moves
        // right, wrapping round the row, until it reaches a free one.
        for (int i = 0; i < 4; ++i) {
            Cell a{(97 * i + 5) % map.width, (61 * i + 11) % map.height};
            Cell b{(map.width - 1 - 37 * i) % map.width, (13 * i + 400) % map.height};
            while (!map.free(a.first, a.second)) a.first = (a.first + 1) % map.width;
            while (!map.free(b.first, b.second)) b.first = (b.first + 1) % map.width;
            queries.emplace_back(a, b);
        }
        for (const auto& [a, b] : queries) {
            SCOPED_TRACE(testing::Message() << name << " from " << a.first << "," << a.second
                                            << " to " << b.first << "," << b.second);
            fast->setStartNode(a.first, a.second);
            fast->setEndNode(b.first, b.second);
            std::vector<Cell> found;
            // When findPath fails, found stays empty, matching the empty result of the
            // step-by-step search.
            if (astar->findPath(fast)) {
                for (int k = 0; k < astar->getCount(); ++k)
                    found.emplace_back(astar->getNodeAtIndex(k)->x, astar->getNodeAtIndex(k)->y);
            }
            EXPECT_EQ(found, stepByStepSearch(plain, a, b));
        }
        // Empties the autorelease pool before the next map's grids are made.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST(GridAStarOracle, MazePathsAreLegalAndAsShortAsDijkstras) {
    const std::string dir = gridMapsDir(HOST_SOURCE_DIR);
    GridMap map;
    std::vector<GridQuery> queries;
    if (!loadGridMap(dir + "/maze512-32-9.map", map) ||
        !loadScenario(dir + "/maze512-32-9.map.scen", queries)) {
        GTEST_SKIP() << "grid maps not found in " << dir << " (set GRIDMAPS_DIR)";
    }
    AStarNodeGrid* grid = AStarNodeGrid::create();
    // Retained because the pool is cleared after every query. Without this the grid would not
    // survive the first clear; it is released at the end.
    grid->retain();
    markWalkable(grid, map);
    AStar* astar = AStar::create();
    astar->retain();

    constexpr std::size_t kSample = 10;  // spread over every length bucket
    // Example: 1000 queries give a step of 100, sampling indices 0, 100, …, 900.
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
        // Each step must be legal, and its cost is summed as 1 or √2 as in the reference search.
        for (int k = 1; k < astar->getCount(); ++k) {
            const ANode* a = astar->getNodeAtIndex(k - 1);
            const ANode* b = astar->getNodeAtIndex(k);
            ASSERT_TRUE(legalStep(map, a->x, a->y, b->x, b->y)) << "step " << k;
            cost += a->x != b->x && a->y != b->y ? kDiagonal : 1.0;
        }
        // The tolerance grows with the cost; for example, a cost of 100 allows 0.0101.
        const double tolerance = 1e-4 * (1.0 + cost);
        EXPECT_NEAR(cost, dijkstra(map, q), tolerance);
        // The scenario's optimal length bounds the path cost from above.
        EXPECT_LE(cost, q.optimalLength + tolerance);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    astar->release();
    grid->release();
}

}  // namespace
