#pragma once

#include <utility>
#include <cstddef>
#include <vector>

#include "game/newastar/RoadGrid.h"

// The road finder's open list: a binary min-heap of cells on g + h. Every move of an entry
// writes its new position into the cell's heap index, so a cell's entry is found at once.
class CellHeap {
public:
    using Cell = std::pair<int, int>;  // (row, column)

    void push(Cell cell);
    Cell top() const { return entries_.front(); }
    void pop();
    // Re-inserts the entry at `index` under its cell's new key.
    void update(int index);
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    int size() const { return static_cast<int>(entries_.size()); }

private:
    static int key(Cell cell) {
        return roadGrid[cell.first][cell.second].g + roadGrid[cell.first][cell.second].h;
    }
    void setIndex(int index) {
        roadGrid[entries_[static_cast<std::size_t>(index)].first]
                [entries_[static_cast<std::size_t>(index)].second]
                    .heapIndex = index;
    }
    void swapEntries(int a, int b);

    std::vector<Cell> entries_;
};
