#include "game/newastar/RoadGrid.h"

namespace {
struct InitialRoadGrid {
    InitialRoadGrid() {
        for (auto& row : roadGrid) {
            for (RoadCell& cell : row) cell = RoadCell{-1, -1, -1, -1, -1, 0, 0, 0};
        }
    }
};
}  // namespace

RoadCell roadGrid[kRoadRows][kRoadColumns];

static const InitialRoadGrid initialRoadGrid;
