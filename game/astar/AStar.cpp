#include "game/astar/AStar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "base/Array.h"

AStar* AStar::create() {
    auto* astar = new (std::nothrow) AStar();
    if (astar == nullptr) return nullptr;
    if (!astar->init()) {
        delete astar;
        return nullptr;
    }
    astar->autorelease();
    return astar;
}

AStar::~AStar() {
    if (open_ != nullptr) open_->release();
    if (closed_ != nullptr) closed_->release();
    if (path_ != nullptr) path_->release();
    if (grid_ != nullptr) grid_->release();
}

bool AStar::init() {
    straightCost_ = 1.0f;
    diagonalCost_ = std::sqrt(2.0f);
    return true;
}

bool AStar::findPath(AStarNodeGrid* grid) {
    if (grid == nullptr) return false;
    if (grid != grid_) {
        grid->retain();
        if (grid_ != nullptr) grid_->release();
        grid_ = grid;
    }
    // Fresh lists for every search; the old ones are emptied and reused. They hold no
    // references: the grid, which this object keeps alive, holds the nodes.
    for (Binary** list : {&open_, &closed_}) {
        if (*list != nullptr) {
            (*list)->clear();
        } else {
            *list = Binary::create();
            if (*list == nullptr) return false;
            (*list)->retain();
        }
    }
    startNode_ = grid->getStartNode();
    endNode_ = grid->getEndNode();
    if (startNode_ == nullptr || endNode_ == nullptr) return false;
    const std::size_t cells = grid->nodes_.size();
    openMark_ += 2;
    if (cells_.size() != cells || openMark_ < 2) {  // new size, or the marks wrapped
        cells_.assign(cells, CellState{});
        openPositions_.assign(cells, -1);
        openMark_ = 2;
    }
    open_->keepPositionsIn(openPositions_.data());
    closed_->keepPositionsIn(openPositions_.data());
    gridLayout_ = grid->layout_;
    startNode_->g = 0.0f;
    startNode_->h = estimate(startNode_->x, startNode_->y);
    startNode_->f = startNode_->g + startNode_->h;
    return search();
}

bool AStar::search() {
    if (grid_ == nullptr || open_ == nullptr || startNode_ == nullptr || endNode_ == nullptr) return false;
    if (grid_->layout_ != gridLayout_) return false;  // the grid was rebuilt since findPath
    const int columns = grid_->getNumCols();
    const int rows = grid_->getNumRows();
    ANode* const* nodes = grid_->nodes_.data();
    const unsigned char* walkable = grid_->walkable_.data();
    CellState* state = cells_.data();
    const unsigned openMark = openMark_;
    const unsigned closedMark = openMark_ + 1;
    auto cell = [rows](int x, int y) { return static_cast<int>(static_cast<std::ptrdiff_t>(x) * rows + y); };
    ANode* p = startNode_;
    while (p != endNode_) {
        const int xBegin = std::max(0, p->x - 1);
        const int xEnd = std::min(p->x + 1, columns - 1);
        const int yBegin = std::max(0, p->y - 1);
        const int yEnd = std::min(p->y + 1, rows - 1);
        for (int x = xBegin; x <= xEnd; ++x) {
            for (int y = yBegin; y <= yEnd; ++y) {
                const int at = cell(x, y);
                if (!walkable[at] || (x == p->x && y == p->y)) continue;
                const bool straight = x == p->x || y == p->y;
                // A diagonal step may pass one blocked corner cell, not two.
                if (!straight && !walkable[cell(p->x, y)] && !walkable[cell(x, p->y)]) continue;
                const float step = straight ? straightCost_ : diagonalCost_;
                const float h = estimate(x, y);
                CellState& s = state[at];
                if (s.mark != openMark && s.mark != closedMark) {
                    ANode* r = nodes[at];
                    const float g = r->costMultiplier * step + p->g;
                    r->g = g;
                    r->f = g + h;
                    r->h = h;
                    r->parent = p;
                    s = CellState{openMark, r->f, r->costMultiplier};
                    open_->pushSlot(r, at);
                    continue;
                }
                // A listed node changes only for a strictly smaller f: decide on the packed
                // copies and touch the node only then.
                const float g = s.multiplier * step + p->g;
                if (!(g + h < s.f)) continue;
                ANode* r = nodes[at];
                r->g = g;
                r->f = g + h;
                r->h = h;
                r->parent = p;
                s.f = r->f;
                if (s.mark == openMark) open_->updateSlot(at);  // a closed node is not reopened
            }
        }
        state[cell(p->x, p->y)] = CellState{closedMark, p->f, p->costMultiplier};
        closed_->pushSlot(p, Binary::kNoSlot);
        if (open_->empty()) return false;
        p = open_->shift();
        // The node after p is most likely expanded next: start loading its neighbours too.
        if (const ANode* next = open_->peek()) {
            for (int x = std::max(0, next->x - 1); x <= std::min(next->x + 1, columns - 1); ++x) {
                for (int y = std::max(0, next->y - 1); y <= std::min(next->y + 1, rows - 1); ++y) {
                    __builtin_prefetch(nodes[cell(x, y)]);
                }
            }
        }
    }
    buildPath();
    return true;
}

void AStar::buildPath() {
    // Walk the parents back from the end; stop at the start, a missing parent or a repeat.
    static unsigned walk = 0;
    ++walk;
    std::vector<ANode*> nodes;
    ANode* node = endNode_;
    node->pathMark_ = walk;
    nodes.push_back(node);
    while (node != startNode_) {
        node = node->parent;
        if (node == nullptr || node->pathMark_ == walk) break;
        node->pathMark_ = walk;
        nodes.push_back(node);
    }
    std::reverse(nodes.begin(), nodes.end());
    cocos2d::__Array* path = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(nodes.size()));
    if (path == nullptr) return;
    for (ANode* n : nodes) path->addObject(n);
    path->retain();
    if (path_ != nullptr) path_->release();
    path_ = path;
}

int AStar::getCount() const { return path_ == nullptr ? 0 : static_cast<int>(path_->count()); }

ANode* AStar::getNodeAtIndex(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return static_cast<ANode*>(path_->getObjectAtIndex(index));
}

std::vector<ANode*> AStar::pathNodes() const {
    std::vector<ANode*> nodes;
    const int count = getCount();
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) nodes.push_back(getNodeAtIndex(i));
    return nodes;
}

void AStar::setPath(const std::vector<ANode*>& nodes) {
    // In place: a script holding the array sees the smoothed path. The kept nodes are a
    // subsequence of the old ones, so the grid or the array keeps each alive meanwhile.
    for (ANode* node : nodes) node->retain();
    path_->removeAllObjects();
    for (ANode* node : nodes) {
        path_->addObject(node);
        node->release();
    }
}

void AStar::floyd() {
    if (path_ == nullptr) return;
    std::vector<ANode*> nodes = pathNodes();
    const std::size_t before = nodes.size();
    if (nodes.size() > 2) {
        // Merge collinear steps, walking back from the end.
        std::vector<bool> keep(nodes.size(), true);
        const std::size_t n = nodes.size();
        int dx = nodes[n - 1]->x - nodes[n - 2]->x;
        int dy = nodes[n - 1]->y - nodes[n - 2]->y;
        for (int i = static_cast<int>(n) - 3; i >= 0; --i) {
            const int sx = nodes[static_cast<std::size_t>(i) + 1]->x - nodes[static_cast<std::size_t>(i)]->x;
            const int sy = nodes[static_cast<std::size_t>(i) + 1]->y - nodes[static_cast<std::size_t>(i)]->y;
            if (sx == dx && sy == dy) {
                keep[static_cast<std::size_t>(i) + 1] = false;
            } else {
                dx = sx;
                dy = sy;
            }
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (keep[i]) nodes[kept++] = nodes[i];
        }
        nodes.resize(kept);
    }
    // Cut corners: from the end, join each node to the first earlier node it can see.
    if (grid_ != nullptr) {
        for (int i = static_cast<int>(nodes.size()) - 1; i >= 0;) {
            int found = -1;
            for (int j = 0; j < i - 2; ++j) {
                const ANode* a = nodes[static_cast<std::size_t>(i)];
                const ANode* b = nodes[static_cast<std::size_t>(j)];
                if (!grid_->hasBarrier(a->x, a->y, b->x, b->y)) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                --i;
                continue;
            }
            nodes.erase(nodes.begin() + found + 1, nodes.begin() + i);
            i = found - 1;
        }
    }
    if (nodes.size() != before) setPath(nodes);
}
