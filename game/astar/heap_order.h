#pragma once

#include <cstddef>
#include <vector>

// The order of the grid search's binary min-heaps, shared by Binary and the search's own open
// list so that both break ties alike: index 0 holds the smallest f, the children of i are
// 2i + 1 and 2i + 2; an entry rises only past a parent whose f is strictly larger; sinking, it
// takes the right child unless that child's f is strictly larger than the left one's, and swaps
// while its own f is strictly larger. An entry's `f()` is its f as it is now; `place(entry, i)`
// stores an entry at its new index.

template <class Entry, class Place>
void heapSiftUp(std::vector<Entry>& heap, int index, Place&& place) {
    const Entry entry = heap[static_cast<std::size_t>(index)];
    int n = index + 1;  // 1-based position
    while (n >= 2) {
        const Entry& parent = heap[static_cast<std::size_t>(n / 2 - 1)];
        if (!(parent.f() > entry.f())) break;
        place(parent, n - 1);
        n /= 2;
    }
    place(entry, n - 1);
}

template <class Entry, class Place>
void heapSiftDown(std::vector<Entry>& heap, int index, Place&& place) {
    const int count = static_cast<int>(heap.size());
    const Entry entry = heap[static_cast<std::size_t>(index)];
    int i = index;
    for (;;) {
        const int left = 2 * i + 1;
        if (left >= count) break;
        const int right = left + 1;
        int child = left;
        if (right < count && !(heap[static_cast<std::size_t>(right)].f() >
                               heap[static_cast<std::size_t>(left)].f())) {
            child = right;
        }
        const Entry& next = heap[static_cast<std::size_t>(child)];
        if (!(entry.f() > next.f())) break;
        place(next, i);
        i = child;
    }
    place(entry, i);
}

// Removes the entry at 0: the last one takes its place and sinks.
template <class Entry, class Place>
void heapRemoveTop(std::vector<Entry>& heap, Place&& place) {
    const Entry last = heap.back();
    heap.pop_back();
    if (heap.empty()) return;
    place(last, 0);
    if (heap.size() > 1) heapSiftDown(heap, 0, place);
}
