#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mapruntime {

// The cells of a grid over a box spanning spanX by spanY: the edge doubles from `cell` until the
// grid has at most maxCells cells; a box too wide for any edge gets one cell.
struct GridShape {
    double cell;
    int cols, rows;
};
GridShape gridShape(double spanX, double spanY, double cell, double maxCells);

// A uniform grid over points, rebuilt every frame, answering "which points may lie within a square
// around (x, y)". Answers are a superset: the exact range test is the caller's. Points are named by
// their position in the list given to `build`. Points with a coordinate that is not finite are
// returned by every query, so that the caller's test decides about them as it would without the
// grid.
class SpatialGrid {
public:
    struct Point {
        float x;
        float y;
    };

    // cellHint: the preferred cell edge (about the typical query half-width). The grid never has
    // more than a few cells per point, however far apart the points lie.
    void build(const std::vector<Point>& points, double cellHint);

    // Appends every point whose coordinates may lie within `half` of (x, y) on both axes.
    void query(double x, double y, double half, std::vector<int>& out) const;

    // The same answer as slots: indices into `order`, which lists the points cell by cell (those
    // it cannot place last). Points near each other have slots near each other, so data kept by
    // slot is read from few cache lines.
    void querySlots(double x, double y, double half, std::vector<int>& out) const;
    // The same answer as runs of slots: calls fn(first, last) for each run [first, last).
    template <typename Fn>
    void forEachSlotRun(double x, double y, double half, Fn&& fn) const;
    const std::vector<int>& order() const { return _items; }

private:
    static void appendRange(int first, int last, std::vector<int>& out);

    double _minX = 0, _minY = 0, _cell = 1;
    int _cols = 0, _rows = 0;
    std::vector<int> _cellStart;  // CSR offsets, _cols * _rows + 1 entries
    // Point positions, cell by cell, ascending within a cell, then the unplaced ones.
    std::vector<int> _items;
    std::vector<int> _unplaced;  // points with a coordinate that is not finite
    int _placed = 0;             // the placed points: the first slots
    int _pointCount = 0;
    std::vector<int> _cellOf, _fill;  // working lists of `build`, kept to spare the allocations
};

template <typename Fn>
void SpatialGrid::forEachSlotRun(double x, double y, double half, Fn&& fn) const {
    const int count = static_cast<int>(_items.size());
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(half)) {
        fn(0, count);
        return;
    }
    // Widen a little so single-precision differences near the box border never lose a point.
    const double reach = half + 1.0 + 1e-5 * (std::fabs(x) + std::fabs(y) + half);
    const double loX = std::floor((x - reach - _minX) / _cell);
    const double hiX = std::floor((x + reach - _minX) / _cell);
    const double loY = std::floor((y - reach - _minY) / _cell);
    const double hiY = std::floor((y + reach - _minY) / _cell);
    if (!(hiX < 0 || hiY < 0 || loX >= _cols || loY >= _rows)) {
        const int x0 = static_cast<int>(std::max(0.0, loX));
        const int x1 = static_cast<int>(std::min<double>(_cols - 1, hiX));
        const int y0 = static_cast<int>(std::max(0.0, loY));
        const int y1 = static_cast<int>(std::min<double>(_rows - 1, hiY));
        for (int cy = y0; cy <= y1; ++cy) {
            const int row = cy * _cols;
            fn(_cellStart[row + x0], _cellStart[row + x1 + 1]);
        }
    }
    if (_placed < count) fn(_placed, count);
}

}  // namespace mapruntime
