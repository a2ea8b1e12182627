#include "game/astar/AStarNodeGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Array.h"
#include "game/astar/AStarMathUtil.h"
#include "game/astar/create_initialized.h"

AStarNodeGrid* AStarNodeGrid::create() { return createInitialized<AStarNodeGrid>(); }

AStarNodeGrid* AStarNodeGrid::create(int columns, int rows) {
    AStarNodeGrid* grid = create();
    if (grid != nullptr) grid->setSize(columns, rows);
    return grid;
}

AStarNodeGrid::~AStarNodeGrid() { dropNodes(); }

void AStarNodeGrid::dropNodes() {
    // A node that outlives the grid keeps no pointer into it.
    for (std::size_t i = 0; i < cellCount(); ++i) {
        nodeAt(i)->dropParent();
        nodeAt(i)->gridFlag_ = nullptr;
    }
    for (std::size_t i = 0; i < cellCount(); ++i) nodeAt(i)->release();
    nodes_ = nullptr;
    columns_ = 0;
    rows_ = 0;
    givenColumns_ = 0;
    givenRows_ = 0;
    walkable_.clear();
    startNode_ = nullptr;
    endNode_ = nullptr;
}

void AStarNodeGrid::setSize(int columns, int rows) {
    dropNodes();
    ++layout_;
    const int c = std::max(columns, 0);
    const int r = std::max(rows, 0);
    if (c > 0 && r > 0) {
        nodes_ = ANode::createBlock(static_cast<std::size_t>(c) * static_cast<std::size_t>(r));
        if (nodes_ == nullptr) return;  // no memory: the grid stays empty
    }
    columns_ = c;
    rows_ = r;
    givenColumns_ = columns;
    givenRows_ = rows;
    walkable_.assign(cellCount(), 0);
    for (int i = 0; i < columns_; ++i) {
        for (int j = 0; j < rows_; ++j) {
            ANode* node = getNode(i, j);
            node->x = i;
            node->y = j;
            node->gridFlag_ = &walkable_[static_cast<std::size_t>(i) * static_cast<std::size_t>(r) +
                                         static_cast<std::size_t>(j)];
            node->init();
        }
    }
}

void AStarNodeGrid::setWalkable(int x, int y, bool walkable) {
    if (ANode* node = getNode(x, y)) {
        node->walkable_ = walkable;
        *node->gridFlag_ = walkable;
    }
}

int AStarNodeGrid::measureBuriedDepth(const ANode* node, int limit) const {
    // Ring i is the border of the square of half-width i: its two edge columns, and of the
    // columns between only the top and bottom rows. Only the ring's cells inside the grid are
    // looked at, so a long, thin grid costs its cells, not the square of the depth.
    // In 64 bits: a node made by a script may lie anywhere an int reaches.
    const long long lastColumn = columns_ - 1;
    const long long lastRow = rows_ - 1;
    auto walkable = [this](long long x, long long y) {
        return isWalkable(static_cast<int>(x), static_cast<int>(y));
    };
    // The rings leave out the middle cell. It is the node itself when the node is the grid's,
    // but a node of no grid may lie on a free cell, which every square holds from half-width 1.
    if (limit >= 1 && getNode(node->x, node->y) != node && walkable(node->x, node->y)) return 1;
    for (long long i = 1; i <= limit; ++i) {
        const long long x0 = node->x - i, x1 = node->x + i, y0 = node->y - i, y1 = node->y + i;
        const long long yBegin = std::max(y0, 0LL), yEnd = std::min(y1, lastRow);
        for (const long long x : {x0, x1}) {
            if (x < 0 || x > lastColumn) continue;
            for (long long y = yBegin; y <= yEnd; ++y) {
                if (walkable(x, y)) return static_cast<int>(i);
            }
        }
        const long long xBegin = std::max(x0 + 1, 0LL), xEnd = std::min(x1 - 1, lastColumn);
        for (const long long y : {y0, y1}) {
            if (y < 0 || y > lastRow) continue;
            for (long long x = xBegin; x <= xEnd; ++x) {
                if (walkable(x, y)) return static_cast<int>(i);
            }
        }
    }
    return limit + 1;
}

void AStarNodeGrid::calculateBuriedDepth() {
    // A blocked node's depth is its chessboard distance to the nearest walkable node, which two
    // passes over the grid give for every node at once (measuring each node alone costs the
    // square of its depth). Without any walkable node every depth is limit + 1, which is past
    // every real depth, so a neighbour still at it lowers nothing.
    const int limit = std::max(columns_, rows_);
    std::vector<int> depth(cellCount());
    const auto rows = static_cast<std::ptrdiff_t>(rows_);
    auto index = [rows](int x, int y) { return static_cast<std::size_t>(x * rows + y); };
    auto lower = [](int& d, int neighbour) {
        if (neighbour + 1 < d) d = neighbour + 1;
    };
    // Forward: the neighbours already visited are the column before and the row above.
    for (int x = 0; x < columns_; ++x) {
        for (int y = 0; y < rows_; ++y) {
            int& d = depth[index(x, y)];
            d = walkable_[index(x, y)] != 0 ? 0 : limit + 1;
            if (d == 0) continue;
            if (y > 0) lower(d, depth[index(x, y - 1)]);
            if (x > 0) {
                if (y > 0) lower(d, depth[index(x - 1, y - 1)]);
                lower(d, depth[index(x - 1, y)]);
                if (y + 1 < rows_) lower(d, depth[index(x - 1, y + 1)]);
            }
        }
    }
    // Backward, the mirror image, which leaves each node's depth final as it passes.
    for (int x = columns_ - 1; x >= 0; --x) {
        for (int y = rows_ - 1; y >= 0; --y) {
            int& d = depth[index(x, y)];
            if (d > 1) {  // no neighbour gives less than 1
                if (y + 1 < rows_) lower(d, depth[index(x, y + 1)]);
                if (x + 1 < columns_) {
                    if (y + 1 < rows_) lower(d, depth[index(x + 1, y + 1)]);
                    lower(d, depth[index(x + 1, y)]);
                    if (y > 0) lower(d, depth[index(x + 1, y - 1)]);
                }
            }
            nodeAt(index(x, y))->buriedDepth = d;
        }
    }
}

ANode* AStarNodeGrid::findReplacer(ANode* from, ANode* to) {
    if (to == nullptr) return nullptr;
    if (to->isWalkable()) return to;
    if (from == nullptr) return nullptr;
    if (to->buriedDepth == -1) to->buriedDepth = measureBuriedDepth(to, std::max(columns_, rows_));
    const long long e = to->buriedDepth;
    ANode* best = nullptr;
    float bestDistance = 0.0f;
    const int x0 = static_cast<int>(std::max(to->x - e, 0LL));
    const int x1 = static_cast<int>(std::min<long long>(to->x + e, columns_ - 1));
    const int y0 = static_cast<int>(std::max(to->y - e, 0LL));
    const int y1 = static_cast<int>(std::min<long long>(to->y + e, rows_ - 1));
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            ANode* candidate = getNode(x, y);
            if (!candidate->isWalkable()) continue;
            const float d = candidate->getDistanceTo(from);
            if (best == nullptr || d < bestDistance) {
                best = candidate;
                bestDistance = d;
            }
        }
    }
    return best;
}

template <typename Visit>
void AStarNodeGrid::visitNodesUnderPoint(float x, float y, Visit&& visit) const {
    // No grid reaches this far; NaN and far-away points touch no node, and the cells' integer
    // arithmetic below stays in range.
    constexpr float kFarthest = 1e9f;
    if (!(std::fabs(x) < kFarthest && std::fabs(y) < kFarthest)) return;
    const bool wholeX = std::trunc(x) == x;
    const bool wholeY = std::trunc(y) == y;
    const int xi = static_cast<int>(x);
    const int yi = static_cast<int>(y);
    auto at = [&](int cx, int cy) {
        if (ANode* node = getNode(cx, cy)) visit(node);
    };
    if (wholeX && wholeY) {
        at(xi - 1, yi - 1);
        at(xi, yi - 1);
        at(xi - 1, yi);
        at(xi, yi);
    } else if (wholeX) {
        at(xi - 1, yi);
        at(xi, yi);
    } else if (wholeY) {
        at(xi, yi - 1);
        at(xi, yi);
    } else {
        at(xi, yi);
    }
}

cocos2d::__Array* AStarNodeGrid::getNodesUnderPoint(float x, float y,
                                                    cocos2d::__Array* except) const {
    cocos2d::__Array* result = cocos2d::__Array::create();
    if (result == nullptr) return nullptr;
    visitNodesUnderPoint(x, y, [&](ANode* node) {
        if (except == nullptr || !except->containsObject(node)) result->addObject(node);
    });
    return result;
}

bool AStarNodeGrid::hasBarrier(int x1, int y1, int x2, int y2) const {
    if (x1 == x2 && y1 == y2) return false;
    if (!isWalkable(x2, y2)) return true;
    const cocos2d::Vec2 a(static_cast<float>(x1) + 0.5f, static_cast<float>(y1) + 0.5f);
    const cocos2d::Vec2 b(static_cast<float>(x2) + 0.5f, static_cast<float>(y2) + 0.5f);
    const bool alongX =
        std::llabs(static_cast<long long>(x2) - x1) > std::llabs(static_cast<long long>(y2) - y1);
    const int from = alongX ? std::min(x1, x2) : std::min(y1, y2);
    const int to = alongX ? std::max(x1, x2) : std::max(y1, y2);
    // Whole steps outside [0, extent] touch no cell, so they are not sampled: a far end point
    // costs no more than the grid is wide.
    const long long extent = alongX ? columns_ : rows_;
    const auto line = AStarMathUtil::selectLineFunction(
        a, b, alongX ? AStarMathUtil::kYFromX : AStarMathUtil::kXFromY);
    bool blocked = false;
    auto sample = [&](float v) {
        const float w = line(a, b, v);
        const float px = alongX ? v : w;
        const float py = alongX ? w : v;
        visitNodesUnderPoint(px, py,
                             [&](ANode* node) { blocked = blocked || !node->isWalkable(); });
    };
    sample(static_cast<float>(from) + 0.5f);
    const long long last = std::min<long long>(to, extent);
    for (long long v = std::max<long long>(from + 1LL, 0); v <= last && !blocked; ++v)
        sample(static_cast<float>(v));
    return blocked;
}
