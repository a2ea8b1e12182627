#include "game/newastar/RoadGrid.h"

namespace {
// Every cell as the process starts: no search has touched it yet.
constexpr RoadGridCells initialRoadGrid() {
    RoadGridCells grid{};
    for (auto& row : grid) {
        for (RoadCell& cell : row) cell = RoadCell{-1, -1, -1, -1, -1, 0, 0, 0};
    }
    return grid;
}
}  // namespace

// Made when the program is compiled, so starting the process writes none of its pages.
constinit RoadGridCells roadGrid = initialRoadGrid();
