/*
 * Keeps the road finder's open list as a binary min-heap on g + h read from the shared road grid,
 * and writes each entry's array position into its cell's heapIndex after every move, so update can
 * be given a cell's entry without a search.
 */
#include "game/newastar/CellHeap.h"

void CellHeap::swapEntries(int a, int b) {
    std::swap(entries_[static_cast<std::size_t>(a)], entries_[static_cast<std::size_t>(b)]);
    setIndex(a);
    setIndex(b);
}

void CellHeap::push(Cell cell) {
    entries_.push_back(cell);
    int i = size() - 1;
    for (;;) {
        setIndex(i);
        if (i == 0) break;
        const int parent = (i - 1) / 2;
        // The comparison is strict, so a new entry whose key equals its parent's stays below it.
        if (!(key(cell) < key(entries_[static_cast<std::size_t>(parent)]))) break;
        swapEntries(i, parent);
        i = parent;
    }
}

void CellHeap::pop() {
    if (entries_.empty()) return;
    const Cell last = entries_.back();
    const Cell first = entries_.front();
    // Order matters: with one entry, last and first are the same cell, and the second write leaves
    // its index at -1.
    roadGrid[last.first][last.second].heapIndex = 0;
    roadGrid[first.first][first.second].heapIndex = -1;
    entries_.front() = last;
    entries_.pop_back();
    const int count = size();
    int i = 0;
    for (;;) {
        const int left = 2 * i + 1;
        if (left >= count) break;
        const int right = left + 1;
        int child = left;
        if (right < count && key(entries_[static_cast<std::size_t>(right)]) <
                                 key(entries_[static_cast<std::size_t>(left)])) {
            child = right;
        }
        if (!(key(entries_[static_cast<std::size_t>(child)]) <
              key(entries_[static_cast<std::size_t>(i)])))
            break;
        swapEntries(i, child);
        i = child;
    }
}

void CellHeap::update(int index) {
    if (index < 0 || index >= size()) return;
    // Swaps the entry up to the root whatever its key (index 5 goes to 2, then to 0), so the pop
    // and push place it anew whether its key rose or fell.
    for (int i = index; i > 0; i = (i - 1) / 2) swapEntries(i, (i - 1) / 2);
    const Cell cell = entries_.front();
    pop();
    push(cell);
}
