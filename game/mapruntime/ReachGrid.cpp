#include "game/mapruntime/ReachGrid.h"

#include "game/mapruntime/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapruntime {

namespace {

// Widening of a reach so single-precision differences near its border never lose a point.
double widened(const ReachGrid::Reach& r) {
    return r.half + 1.0 + 1e-5 * (std::fabs(r.x) + std::fabs(r.y) + std::fabs(r.half));
}

}  // namespace

void ReachGrid::build(const std::vector<Reach>& reaches, size_t lookUps) {
    _placed.clear();
    _everywhere.clear();
    double minX = 0, minY = 0, maxX = 0, maxY = 0, span = 0;
    for (int i = 0; i < static_cast<int>(reaches.size()); ++i) {
        const Reach& r = reaches[i];
        const double half = widened(r);
        const double x0 = r.x - half, x1 = r.x + half, y0 = r.y - half, y1 = r.y + half;
        if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1) &&
              half >= 0)) {
            // A negative reach holds no point, but leaving it to the caller's test is simpler.
            _everywhere.push_back(i);
            continue;
        }
        if (_placed.empty()) {
            minX = x0, maxX = x1, minY = y0, maxY = y1;
        } else {
            minX = std::min(minX, x0), maxX = std::max(maxX, x1);
            minY = std::min(minY, y0), maxY = std::max(maxY, y1);
        }
        span += 2 * half;
        _placed.push_back(i);
    }
    _cellStart.assign(1, 0);
    _items.clear();
    _cols = _rows = 0;
    if (_placed.empty()) return;
    _minX = minX, _minY = minY;
    // Cells about the mean reach's width, but never more than a few per reach or look-up.
    const double maxCells = 4.0 * static_cast<double>(_placed.size() + lookUps) + 16.0;
    const GridShape shape =
        gridShape(maxX - minX, maxY - minY,
                  std::max(1.0, span / static_cast<double>(_placed.size())), maxCells);
    _cell = shape.cell, _cols = shape.cols, _rows = shape.rows;
    // A reach goes into every cell its box overlaps; counting first keeps the list compact.
    _box.clear();
    _cellStart.assign(static_cast<size_t>(_cols) * _rows + 1, 0);
    for (int i : _placed) {
        const Reach& r = reaches[i];
        const double half = widened(r);
        auto cellOf = [&](double v, double min, int count) {
            return std::clamp(static_cast<int>((v - min) / _cell), 0, count - 1);
        };
        const int x0 = cellOf(r.x - half, _minX, _cols), x1 = cellOf(r.x + half, _minX, _cols);
        const int y0 = cellOf(r.y - half, _minY, _rows), y1 = cellOf(r.y + half, _minY, _rows);
        _box.insert(_box.end(), {x0, x1, y0, y1});
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx) ++_cellStart[cy * _cols + cx + 1];
    }
    for (size_t c = 1; c < _cellStart.size(); ++c) _cellStart[c] += _cellStart[c - 1];
    _items.resize(static_cast<size_t>(_cellStart.back()));
    std::vector<int> fill(_cellStart.begin(), _cellStart.end() - 1);
    for (size_t k = 0; k < _placed.size(); ++k) {
        const int* box = &_box[4 * k];
        for (int cy = box[2]; cy <= box[3]; ++cy)
            for (int cx = box[0]; cx <= box[1]; ++cx) _items[fill[cy * _cols + cx]++] = _placed[k];
    }
}

}  // namespace mapruntime
