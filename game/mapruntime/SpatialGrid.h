#pragma once

#include <cstdint>
#include <vector>

namespace mapruntime {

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

}  // namespace mapruntime
