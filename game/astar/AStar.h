#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Ref.h"
#include "game/astar/ANode.h"
#include "game/astar/AStarNodeGrid.h"

namespace cocos2d {
class __Array;
}

// A* over the 8-connected cells of an AStarNodeGrid with the octile estimate, and smoothing of
// the path it finds. The search writes f, g, h and parent into the grid's nodes.
class AStar : public cocos2d::Ref {
public:
    static AStar* create();
    ~AStar() override;
    // The costs of a step; no path.
    bool init();

    // Searches from the grid's start node to its end node. False when there is no route, or
    // when the grid has no start or no end node. The grid is kept alive while this object
    // works on it.
    bool findPath(AStarNodeGrid* grid);
    // The search loop on the prepared lists.
    bool search();
    // Merges collinear steps, then cuts corners that have line of sight.
    void floyd();

    // The path, start first; null before the first successful search.
    cocos2d::__Array* getFloydPath() const { return path_; }
    int getCount() const;
    ANode* getNodeAtIndex(int index) const;

    // Nodes expanded by the last search (the closed list's length).
    int getExpandedCount() const { return expanded_; }

private:
    // The octile estimate of a cell that lies (dx, dy) cells from the end node.
    float octile(int dx, int dy) const {
        const float ax = static_cast<float>(std::abs(dx));
        const float ay = static_cast<float>(std::abs(dy));
        const float m = std::min(ax, ay);
        return straightCost_ * (ax + ay - 2.0f * m) + diagonalCost_ * m;
    }
    // The search loop; kNodesMayDiffer when the nodes' f, g and cost multiplier may no longer
    // be those the lists recorded (lists taken up again by search).
    template <bool kNodesMayDiffer>
    bool expand();
    void buildPath();
    void setPath(const std::vector<ANode*>& nodes);
    // The path's nodes; empty when the array holds anything else.
    std::vector<ANode*> pathNodes() const;

    // The open list: a heap with Binary's order whose entries are grid cells; the closed list
    // is the cells marked closed. Neither holds references: the grid, which this object keeps
    // alive, holds the nodes.
    struct OpenEntry {
        float key;  // the node's f: only the search changes it, and it updates the entry then
        int cell;
        float f() const { return key; }
    };
    std::vector<OpenEntry> open_;
    int expanded_ = 0;
    bool prepared_ = false;  // findPath has set up the lists
    AStarNodeGrid* grid_ = nullptr;
    ANode* endNode_ = nullptr;
    ANode* startNode_ = nullptr;
    cocos2d::__Array* path_ = nullptr;
    // Per cell of the grid, for the current search: which list its node is in, with its g and
    // cost multiplier (read when the node is first reached), packed so that the search reads no
    // node it does not change. (Its f is g + h, h fixed by the cell.) Only the search fills the
    // lists.
    struct CellState {
        unsigned mark = 0;  // openMark_ or openMark_ + 1 (closed) in the current search
        float g = 0.0f;
        float multiplier = 1.0f;
    };
    std::vector<CellState> cells_;
    std::vector<int> openPositions_;  // each open node's place in the open list, by cell
    unsigned openMark_ = 0;           // this search's open mark; closed is one more
    unsigned gridLayout_ = 0;         // the grid's layout when findPath prepared the lists
    float straightCost_ = 1.0f;
    float diagonalCost_ = 1.41421356f;
};
