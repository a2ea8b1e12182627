#pragma once

#include <cmath>
#include <vector>

namespace mapruntime {

// A grid over a few square reaches (an area object's range box widened by the largest target
// radius), answering "which reaches may hold this point" with one cell look-up. Each reach is
// listed in every cell it overlaps; a reach with a bound that is not finite is listed for every
// point, and a point that is not finite gets every reach. Answers are a superset: the exact range
// test is the caller's.
class ReachGrid {
public:
    struct Reach {
        double x, y, half;
    };

    // `lookUps`: about how many points will be looked up; with many of them the cells may be as
    // small as the reaches (a few per reach or look-up), so that most points meet no reach.
    void build(const std::vector<Reach>& reaches, size_t lookUps = 0);

    // Calls fn(reach) for each reach that may hold (x, y), in no particular order.
    template <typename Fn>
    void forEachReachAt(double x, double y, Fn&& fn) const {
        for (int reach : _everywhere) fn(reach);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            for (int reach : _placed) fn(reach);
            return;
        }
        if (x < _minX || y < _minY) return;
        const double cx = (x - _minX) / _cell, cy = (y - _minY) / _cell;
        if (cx >= _cols || cy >= _rows) return;
        const int cell = static_cast<int>(cy) * _cols + static_cast<int>(cx);
        for (int at = _cellStart[cell]; at < _cellStart[cell + 1]; ++at) fn(_items[at]);
    }

private:
    double _minX = 0, _minY = 0, _cell = 1;
    int _cols = 0, _rows = 0;
    std::vector<int> _cellStart;   // CSR offsets, _cols * _rows + 1 entries
    std::vector<int> _items;       // reaches, cell by cell
    std::vector<int> _placed;      // the reaches listed in cells
    std::vector<int> _everywhere;  // reaches with a bound that is not finite
    std::vector<int> _box;         // working list of `build`: x0, x1, y0, y1 per placed reach
};

}  // namespace mapruntime
