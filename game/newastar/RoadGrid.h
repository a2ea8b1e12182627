#pragma once

#include <array>
#include <cstdint>

// The fixed grid of 16-pixel cells that covers the battle map. Row r goes with the x pixel
// coordinate, column c with the y pixel coordinate. One process-wide table, shared by every
// NewAStar.
struct RoadCell {
    int32_t heapIndex;     // position in the open list, -1 when not in it
    int32_t g;             // cost from the start
    int32_t h;             // estimate to the goal
    int32_t f;             // g + h
    int32_t blocked;       // 1 blocked, 0 walkable
    int32_t state;         // 0 new, 1 open, 2 closed
    int32_t parentRow;     // -1 for none
    int32_t parentColumn;  // -1 for none
};

constexpr int kRoadRows = 91;
constexpr int kRoadColumns = 49;

using RoadGridCells = std::array<std::array<RoadCell, kRoadColumns>, kRoadRows>;

extern RoadGridCells roadGrid;

inline bool roadCellInGrid(int row, int column) {
    return row >= 0 && row < kRoadRows && column >= 0 && column < kRoadColumns;
}
