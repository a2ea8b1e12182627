#include "game/astar/AStar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Array.h"
#include "game/astar/heap_order.h"
#include "game/astar/create_initialized.h"

AStar* AStar::create() { return createInitialized<AStar>(); }

AStar::~AStar() {
    if (path_ != nullptr) path_->release();
    if (grid_ != nullptr) grid_->release();
}

bool AStar::init() {
    if (path_ != nullptr) path_->release();
    path_ = nullptr;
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
    // Fresh, empty lists for every search.
    open_.clear();
    expanded_ = 0;
    prepared_ = false;
    startNode_ = grid->getStartNode();
    endNode_ = grid->getEndNode();
    if (startNode_ == nullptr || endNode_ == nullptr) return false;
    const std::size_t cells = grid->cellCount();
    openMark_ += 2;
    if (cells_.size() != cells || openMark_ < 2) {  // new size, or the marks wrapped
        cells_.assign(cells, CellState{});
        openPositions_.assign(cells, -1);
        openMark_ = 2;
    }
    gridLayout_ = grid->layout_;
    prepared_ = true;
    startNode_->g = 0.0f;
    startNode_->h = octile(startNode_->x - endNode_->x, startNode_->y - endNode_->y);
    startNode_->f = startNode_->g + startNode_->h;
    return expand<false>();
}

bool AStar::search() {
    if (!prepared_ || grid_->layout_ != gridLayout_)
        return false;  // no findPath, or the grid was rebuilt since
    // Since the lists were left, another finder's search over the same grid may have rewritten
    // the listed nodes: the lists go on with the f the nodes hold now.
    for (OpenEntry& entry : open_)
        entry.key = ANode::inBlock(grid_->nodes_, static_cast<std::size_t>(entry.cell))->f;
    return expand<true>();
}

template <bool kNodesMayDiffer>
bool AStar::expand() {
    const int columns = grid_->columns_;
    const int rows = grid_->rows_;
    const std::ptrdiff_t cellCount = static_cast<std::ptrdiff_t>(grid_->cellCount());
    char* const nodes = grid_->nodes_;
    const unsigned char* walkable = grid_->walkable_.data();
    CellState* state = cells_.data();
    int* positions = openPositions_.data();
    const unsigned openMark = openMark_;
    const unsigned closedMark = openMark_ + 1;
    auto cell = [rows](int x, int y) {
        return static_cast<int>(static_cast<std::ptrdiff_t>(x) * rows + y);
    };
    // The estimate with the end cell held locally: node writes cannot change it.
    const int endX = endNode_->x;
    const int endY = endNode_->y;
    auto estimate = [this, endX, endY](int x, int y) { return octile(x - endX, y - endY); };
    auto node = [nodes](std::ptrdiff_t at) {
        return ANode::inBlock(nodes, static_cast<std::size_t>(at));
    };
    auto place = [this, positions](const OpenEntry& e, int i) {
        open_[static_cast<std::size_t>(i)] = e;
        positions[e.cell] = i;
    };
    ANode* p = startNode_;
    while (p != endNode_) {
        const int xEnd = std::min(p->x + 1, columns - 1);
        const int yBegin = std::max(0, p->y - 1);
        const int yEnd = std::min(p->y + 1, rows - 1);
        for (int x = std::max(0, p->x - 1); x <= xEnd; ++x) {
            for (int y = yBegin; y <= yEnd; ++y) {
                const int at = cell(x, y);
                if (!walkable[at] || (x == p->x && y == p->y)) continue;
                const bool straight = x == p->x || y == p->y;
                // A diagonal step may pass one blocked corner cell, not two.
                if (!straight && !walkable[cell(p->x, y)] && !walkable[cell(x, p->y)]) continue;
                const float step = straight ? straightCost_ : diagonalCost_;
                CellState& s = state[at];
                if (s.mark != openMark && s.mark != closedMark) {
                    ANode* r = node(at);
                    const float g = r->costMultiplier * step + p->g;
                    const float h = estimate(x, y);
                    r->g = g;
                    r->f = g + h;
                    r->h = h;
                    r->linkParent(p);
                    s = CellState{openMark, g, r->costMultiplier};
                    open_.push_back(OpenEntry{r->f, at});
                    heapSiftUp(open_, static_cast<int>(open_.size()) - 1, place);
                    continue;
                }
                // A listed node changes only for a strictly smaller f. Within one search its f
                // is its g plus the same h, and float addition keeps order, so a g that is not
                // smaller cannot give one: decide on the packed copies and touch the node only
                // then. Lists taken up again decide on what the node holds.
                ANode* r = nullptr;
                float g = 0.0f;
                float h = 0.0f;
                if constexpr (kNodesMayDiffer) {
                    r = node(at);
                    g = r->costMultiplier * step + p->g;
                    h = estimate(x, y);
                    if (!(g + h < r->f)) continue;
                } else {
                    g = s.multiplier * step + p->g;
                    if (!(g < s.g)) continue;
                    h = estimate(x, y);
                    if (!(g + h < s.g + h)) continue;
                    r = node(at);
                }
                r->g = g;
                r->f = g + h;
                r->h = h;
                r->linkParent(p);
                s.g = g;
                if (s.mark == openMark) {  // a closed node is not reopened
                    open_[static_cast<std::size_t>(positions[at])].key = r->f;
                    heapSiftUp(open_, positions[at], place);
                }
            }
        }
        state[cell(p->x, p->y)] = CellState{closedMark, p->g, p->costMultiplier};
        ++expanded_;
        if (open_.empty()) return false;
        p = node(open_.front().cell);
        heapRemoveTop(open_, place);
        // The node after p is most likely expanded next: start loading its neighbours now.
        if (!open_.empty()) {
            const std::ptrdiff_t next = open_.front().cell;
            for (std::ptrdiff_t column = next - rows; column <= next + rows; column += rows) {
                for (std::ptrdiff_t at = column - 1; at <= column + 1; ++at) {
                    if (at >= 0 && at < cellCount) __builtin_prefetch(node(at), 1);
                }
                if (column >= 0 && column < cellCount) __builtin_prefetch(state + column, 1);
            }
        }
    }
    // The end node left the open list without being closed: it is in neither list, so a search
    // that goes on from the lists reaches it again.
    state[cell(p->x, p->y)].mark = 0;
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
    cocos2d::__Array* path =
        cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(nodes.size()));
    if (path == nullptr) return;
    for (ANode* n : nodes) path->addObject(n);
    path->retain();
    if (path_ != nullptr) path_->release();
    path_ = path;
}

int AStar::getCount() const { return path_ == nullptr ? 0 : static_cast<int>(path_->count()); }

ANode* AStar::getNodeAtIndex(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    // Scripts may have put other objects into the array: those are no nodes.
    return dynamic_cast<ANode*>(path_->getObjectAtIndex(index));
}

std::vector<ANode*> AStar::pathNodes() const {
    std::vector<ANode*> nodes;
    const int count = getCount();
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ANode* node = getNodeAtIndex(i);
        if (node == nullptr) return {};
        nodes.push_back(node);
    }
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
    if (static_cast<int>(nodes.size()) != getCount()) return;  // not all nodes: left as it is
    const std::size_t before = nodes.size();
    if (nodes.size() > 2) {
        // Merge collinear steps, walking back from the end.
        std::vector<bool> keep(nodes.size(), true);
        const std::size_t n = nodes.size();
        int dx = nodes[n - 1]->x - nodes[n - 2]->x;
        int dy = nodes[n - 1]->y - nodes[n - 2]->y;
        for (int i = static_cast<int>(n) - 3; i >= 0; --i) {
            const int sx =
                nodes[static_cast<std::size_t>(i) + 1]->x - nodes[static_cast<std::size_t>(i)]->x;
            const int sy =
                nodes[static_cast<std::size_t>(i) + 1]->y - nodes[static_cast<std::size_t>(i)]->y;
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
