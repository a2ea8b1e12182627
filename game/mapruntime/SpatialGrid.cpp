/*
 * Builds the per-frame point grid and turns query answers from slots into point positions. build
 * first bounds the finite points and sizes the cells with gridShape. It then counting-sorts point
 * positions into _items, with the unplaced points after the _placed ones. Queries walk the cell
 * rows through forEachSlotRun, then look the slots up in _items.
 */
#include "game/mapruntime/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapruntime {

namespace {

bool isFinitePoint(const SpatialGrid::Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

GridShape gridShape(double spanX, double spanY, double cell, double maxCells) {
    // Example: a 100 by 50 box with cell 10 and maxCells 40 gives 11 by 6 = 66 cells, too many;
    // cell 20 gives 6 by 3 = 18, which is returned.
    for (;;) {
        const double cols = std::floor(spanX / cell) + 1.0, rows = std::floor(spanY / cell) + 1.0;
        if (cols * rows <= maxCells) return {cell, static_cast<int>(cols), static_cast<int>(rows)};
        cell *= 2.0;
        if (!std::isfinite(cell)) return {std::numeric_limits<double>::max(), 1, 1};
    }
}

void SpatialGrid::build(const std::vector<Point>& points, double cellHint) {
    _pointCount = static_cast<int>(points.size());
    _unplaced.clear();
    _items.clear();
    double maxX = 0, maxY = 0;
    bool any = false;
    for (int i = 0; i < _pointCount; ++i) {
        const Point& p = points[i];
        if (!isFinitePoint(p)) {
            _unplaced.push_back(i);
            continue;
        }
        if (!any) {
            _minX = maxX = p.x;
            _minY = maxY = p.y;
            any = true;
        }
        _minX = std::min<double>(_minX, p.x);
        _minY = std::min<double>(_minY, p.y);
        maxX = std::max<double>(maxX, p.x);
        maxY = std::max<double>(maxY, p.y);
    }
    // With no finite point there are no cells: _cellStart {0} and _placed 0 make every query
    // return all points as unplaced ones.
    if (!any) {
        _cols = _rows = 0;
        _cellStart.assign(1, 0);
        _placed = 0;
        _items = _unplaced;
        return;
    }
    const double placed = static_cast<double>(_pointCount - _unplaced.size());
    // 100 placed points allow at most 416 cells; a cellHint below 1, or one that is not finite,
    // falls back to 1.
    const double maxCells = 4.0 * placed + 16.0;
    const GridShape shape =
        gridShape(maxX - _minX, maxY - _minY,
                  std::isfinite(cellHint) && cellHint >= 1.0 ? cellHint : 1.0, maxCells);
    _cell = shape.cell, _cols = shape.cols, _rows = shape.rows;

    // Counting sort by cell keeps positions ascending within each cell.
    std::vector<int>& cellOf = _cellOf;
    cellOf.assign(static_cast<size_t>(_pointCount), -1);
    _cellStart.assign(static_cast<size_t>(_cols) * _rows + 1, 0);
    for (int i = 0; i < _pointCount; ++i) {
        const Point& p = points[i];
        if (!isFinitePoint(p)) continue;
        // The min keeps cx within the last column.
        const int cx = std::min(_cols - 1, static_cast<int>((p.x - _minX) / _cell));
        const int cy = std::min(_rows - 1, static_cast<int>((p.y - _minY) / _cell));
        cellOf[i] = cy * _cols + cx;
        ++_cellStart[cellOf[i] + 1];
    }
    // Counts become start offsets: per-cell counts {2, 0, 3} give starts {0, 2, 2, 5}.
    for (size_t c = 1; c < _cellStart.size(); ++c) _cellStart[c] += _cellStart[c - 1];
    _items.resize(_cellStart.back());
    std::vector<int>& fill = _fill;
    fill.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (int i = 0; i < _pointCount; ++i)
        if (cellOf[i] >= 0) _items[fill[cellOf[i]]++] = i;
    _placed = static_cast<int>(_items.size());
    _items.insert(_items.end(), _unplaced.begin(), _unplaced.end());
}

void SpatialGrid::appendRange(int first, int last, std::vector<int>& out) {
    for (int slot = first; slot < last; ++slot) out.push_back(slot);
}

void SpatialGrid::query(double x, double y, double half, std::vector<int>& out) const {
    const size_t first = out.size();
    querySlots(x, y, half, out);
    // Only the entries this call appended are mapped; whatever out held before stays as it was.
    for (size_t i = first; i < out.size(); ++i) out[i] = _items[out[i]];
}

void SpatialGrid::querySlots(double x, double y, double half, std::vector<int>& out) const {
    forEachSlotRun(x, y, half, [&](int first, int last) { appendRange(first, last, out); });
}

}  // namespace mapruntime
