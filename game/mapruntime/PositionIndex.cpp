/*
 * Maps each integer key to the ascending positions that carry it. Keys whose span is small next to
 * their count go into a direct table of chains, with _head indexed by key minus _min and _next
 * linking positions; other keys go into (key, position) pairs sorted for binary search. Both
 * builds also record whether any key repeats.
 */
#include "game/mapruntime/PositionIndex.h"

#include <algorithm>
#include <climits>

namespace mapruntime {

void PositionIndex::build(const std::vector<int>& keys) {
    const int count = static_cast<int>(keys.size());
    _repeats = false;
    _head.clear();
    _next.clear();
    _sorted.clear();
    // With no keys, the dense table is empty, so every look-up falls out of range and finds
    // nothing.
    if (count == 0) {
        _dense = true;
        _min = 0;
        return;
    }
    const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
    // Computed in long long so that keys from INT_MIN to INT_MAX do not overflow.
    const long long span = static_cast<long long>(*hi) - *lo + 1;
    // For example, 10 keys over 0..99 give a span of 100, within 4 * 10 + 64 = 104, so they take
    // the dense table; a span of 200 takes the sorted list.
    _dense = span <= 4LL * count + 64;
    _min = *lo;
    if (_dense) {
        _head.assign(static_cast<size_t>(span), -1);
        _next.assign(static_cast<size_t>(count), -1);
        for (int pos = count - 1; pos >= 0; --pos) {  // backwards, so each chain runs ascending
            int& head = _head[static_cast<size_t>(keys[pos] - _min)];
            _repeats = _repeats || head >= 0;
            _next[pos] = head;
            head = pos;
        }
        return;
    }
    _sorted.reserve(static_cast<size_t>(count));
    // Pairs sort by key, then by position, so the positions of equal keys come out ascending.
    for (int pos = 0; pos < count; ++pos) _sorted.emplace_back(keys[pos], pos);
    std::sort(_sorted.begin(), _sorted.end());
    _repeats = std::adjacent_find(_sorted.begin(), _sorted.end(), [](const auto& a, const auto& b) {
                   return a.first == b.first;
               }) != _sorted.end();
}

}  // namespace mapruntime
