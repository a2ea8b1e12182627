// The game's grid A* against a plain reference A* (8 neighbours, the same move rule, a standard
// binary-heap priority queue) on the maze and random maps' queries. Each benchmark reports
// queries/s and node expansions/s; run both to compare, e.g. with
//   bench_game_astar --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "game/astar/AStar.h"
#include "tests/game/astar/grid_map_file.h"

namespace {

struct Scenario {
    GridMap map;
    std::vector<GridQuery> queries;
};

// The maze's own scenario queries; for the random map, random pairs of free cells.
const Scenario* loadScenarioNamed(const std::string& name) {
    static std::vector<std::pair<std::string, Scenario>> cache;
    for (auto& [key, scenario] : cache) {
        if (key == name) return &scenario;
    }
    const std::string dir = gridMapsDir(HOST_SOURCE_DIR);
    Scenario s;
    if (!loadGridMap(dir + "/" + name + ".map", s.map)) return nullptr;
    if (!loadScenario(dir + "/" + name + ".map.scen", s.queries)) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> px(0, s.map.width - 1), py(0, s.map.height - 1);
        auto freeCell = [&](int& x, int& y) {
            do {
                x = px(random);
                y = py(random);
            } while (!s.map.free(x, y));
        };
        for (int i = 0; i < 200; ++i) {
            GridQuery q;
            freeCell(q.startX, q.startY);
            freeCell(q.goalX, q.goalY);
            s.queries.push_back(q);
        }
    }
    // Keep one query in 80 of the maze's 8,010, spread over all lengths.
    if (s.queries.size() > 1000) {
        std::vector<GridQuery> sample;
        for (std::size_t i = 0; i < s.queries.size(); i += 80) sample.push_back(s.queries[i]);
        s.queries.swap(sample);
    }
    cache.emplace_back(name, std::move(s));
    return &cache.back().second;
}

// The reference: textbook A* with lazy deletion, costs 1 and sqrt(2), octile estimate.
class ReferenceAStar {
public:
    explicit ReferenceAStar(const GridMap& map)
        : map_(map), g_(cellCount(), 0.0f), closed_(cellCount(), 0), seen_(cellCount(), 0) {}

    // Returns the path cost (negative when unreachable); counts expansions.
    float search(const GridQuery& q, long& expansions) {
        ++stamp_;
        const int w = map_.width;
        const float diagonal = std::sqrt(2.0f);
        auto estimate = [&](int x, int y) {
            const float dx = static_cast<float>(std::abs(x - q.goalX));
            const float dy = static_cast<float>(std::abs(y - q.goalY));
            const float m = std::min(dx, dy);
            return dx + dy - 2.0f * m + diagonal * m;
        };
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        const int start = q.startY * w + q.startX;
        const int goal = q.goalY * w + q.goalX;
        visit(start, 0.0f);
        open.emplace(estimate(q.startX, q.startY), start);
        while (!open.empty()) {
            const int at = open.top().second;
            open.pop();
            if (closed_[static_cast<std::size_t>(at)] == stamp_) continue;
            closed_[static_cast<std::size_t>(at)] = stamp_;
            ++expansions;
            if (at == goal) return g_[static_cast<std::size_t>(at)];
            const int x = at % w, y = at / w;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || !map_.free(nx, ny)) continue;
                    const bool straight = dx == 0 || dy == 0;
                    if (!straight && !map_.free(x, ny) && !map_.free(nx, y)) continue;
                    const int next = ny * w + nx;
                    if (closed_[static_cast<std::size_t>(next)] == stamp_) continue;
                    const float g = g_[static_cast<std::size_t>(at)] + (straight ? 1.0f : diagonal);
                    if (seen_[static_cast<std::size_t>(next)] == stamp_ &&
                        g >= g_[static_cast<std::size_t>(next)])
                        continue;
                    visit(next, g);
                    open.emplace(g + estimate(nx, ny), next);
                }
            }
        }
        return -1.0f;
    }

private:
    std::size_t cellCount() const {
        return static_cast<std::size_t>(map_.width) * static_cast<std::size_t>(map_.height);
    }
    void visit(int cell, float g) {
        seen_[static_cast<std::size_t>(cell)] = stamp_;
        g_[static_cast<std::size_t>(cell)] = g;
    }

    const GridMap& map_;
    std::vector<float> g_;
    std::vector<unsigned> closed_, seen_;
    unsigned stamp_ = 0;
};

void report(benchmark::State& state, long queries, long expansions) {
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(queries), benchmark::Counter::kIsRate);
    state.counters["expansions/s"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
}

void gameAStar(benchmark::State& state, const std::string& name) {
    const Scenario* s = loadScenarioNamed(name);
    if (s == nullptr) {
        state.SkipWithError(
            ("grid maps not found in " + gridMapsDir(HOST_SOURCE_DIR) + " (set GRIDMAPS_DIR)")
                .c_str());
        return;
    }
    // One grid and one AStar for all queries, as a game keeps them.
    AStarNodeGrid* grid = AStarNodeGrid::create();
    grid->retain();
    markWalkable(grid, s->map);
    AStar* astar = AStar::create();
    astar->retain();
    long queries = 0, expansions = 0;
    for (auto _ : state) {
        for (const GridQuery& q : s->queries) {
            grid->setStartNode(q.startX, q.startY);
            grid->setEndNode(q.goalX, q.goalY);
            benchmark::DoNotOptimize(astar->findPath(grid));
            expansions += astar->getExpandedCount();
            ++queries;
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    report(state, queries, expansions);
    astar->release();
    grid->release();
}

void referenceAStar(benchmark::State& state, const std::string& name) {
    const Scenario* s = loadScenarioNamed(name);
    if (s == nullptr) {
        state.SkipWithError(
            ("grid maps not found in " + gridMapsDir(HOST_SOURCE_DIR) + " (set GRIDMAPS_DIR)")
                .c_str());
        return;
    }
    ReferenceAStar reference(s->map);
    long queries = 0, expansions = 0;
    for (auto _ : state) {
        for (const GridQuery& q : s->queries) {
            benchmark::DoNotOptimize(reference.search(q, expansions));
            ++queries;
        }
    }
    report(state, queries, expansions);
}

// The buried depth of every cell: of the maze, and of a field whose one free cell is a corner
// (every blocked cell lies as deep as its distance from that corner).
void buriedDepth(benchmark::State& state, const std::string& name) {
    AStarNodeGrid* grid = AStarNodeGrid::create();
    grid->retain();
    if (name.empty()) {
        grid->setSize(160, 160);
        grid->setWalkable(0, 0, true);
    } else {
        const Scenario* s = loadScenarioNamed(name);
        if (s == nullptr) {
            state.SkipWithError(
                ("grid maps not found in " + gridMapsDir(HOST_SOURCE_DIR) + " (set GRIDMAPS_DIR)")
                    .c_str());
            grid->release();
            return;
        }
        markWalkable(grid, s->map);
    }
    for (auto _ : state) {
        grid->calculateBuriedDepth();
        benchmark::DoNotOptimize(grid->getNode(0, 0)->buriedDepth);
    }
    state.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * grid->getNumCols() * grid->getNumRows(),
        benchmark::Counter::kIsRate);
    grid->release();
}

// The replacer of a blocked goal at one end of a long, one-row grid whose only free cell is at
// the other end: its buried depth is measured ring by ring, as wide as the grid.
void thinGridReplacer(benchmark::State& state) {
    constexpr int kColumns = 65536;
    AStarNodeGrid* grid = AStarNodeGrid::create(kColumns, 1);
    grid->retain();
    grid->setWalkable(0, 0, true);
    ANode* from = grid->getNode(0, 0);
    ANode* goal = grid->getNode(kColumns - 1, 0);
    for (auto _ : state) {
        goal->buriedDepth = -1;  // not yet measured
        benchmark::DoNotOptimize(grid->findReplacer(from, goal));
    }
    grid->release();
}

BENCHMARK_CAPTURE(gameAStar, maze, std::string("maze512-32-9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceAStar, maze, std::string("maze512-32-9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gameAStar, random, std::string("random512-25-0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(referenceAStar, random, std::string("random512-25-0"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buriedDepth, maze, std::string("maze512-32-9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buriedDepth, cornerField, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK(thinGridReplacer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
