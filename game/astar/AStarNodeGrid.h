#pragma once

#include <cstddef>
#include <vector>

#include "base/Ref.h"
#include "game/astar/ANode.h"

namespace cocos2d {
class __Array;
}

// A rectangle of nodes, all blocked at first, with the start and end node of a search.
// Node (i, j) is column i, row j. The grid holds one reference to each of its nodes.
class AStarNodeGrid : public cocos2d::Ref {
public:
    static AStarNodeGrid* create();
    // Autoreleased like every other create; the caller retains it to keep it.
    static AStarNodeGrid* create(int columns, int rows);
    ~AStarNodeGrid() override;
    bool init() { return true; }

    // Replaces the nodes with columns x rows new blocked ones. The counts read back as given;
    // one that is not above 0 leaves the grid without nodes.
    void setSize(int columns, int rows);
    int getNumCols() const { return givenColumns_; }
    int getNumRows() const { return givenRows_; }

    ANode* getNode(int x, int y) const {
        if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return nullptr;
        return nodeAt(static_cast<std::size_t>(x) * static_cast<std::size_t>(rows_) +
                      static_cast<std::size_t>(y));
    }
    void setStartNode(int x, int y) { startNode_ = getNode(x, y); }
    void setEndNode(int x, int y) { endNode_ = getNode(x, y); }
    ANode* getStartNode() const { return startNode_; }
    ANode* getEndNode() const { return endNode_; }
    void setWalkable(int x, int y, bool walkable);
    bool isWalkable(int x, int y) const {
        if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return false;
        return walkable_[static_cast<std::size_t>(x) * static_cast<std::size_t>(rows_) +
                         static_cast<std::size_t>(y)] != 0;
    }

    // Distance of a blocked node from free ground in square rings; limit + 1 when none is
    // found within the limit.
    int measureBuriedDepth(const ANode* node, int limit) const;
    // Walkable nodes get 0, blocked ones their depth.
    void calculateBuriedDepth();
    // The walkable node nearest to `from` within the buried-depth square of `to`, or `to`
    // itself when it is walkable; null when there is none.
    ANode* findReplacer(ANode* from, ANode* to);
    // New autoreleased array of the nodes whose cells touch the point, minus those in `except`.
    cocos2d::__Array* getNodesUnderPoint(float x, float y,
                                         cocos2d::__Array* except = nullptr) const;
    // Line of sight between two cell centres, sampled along the longer axis.
    bool hasBarrier(int x1, int y1, int x2, int y2) const;

private:
    friend class AStar;  // walks the node array directly

    template <typename Visit>
    void visitNodesUnderPoint(float x, float y, Visit&& visit) const;
    void dropNodes();

    std::size_t cellCount() const {
        return static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    }

    ANode* nodeAt(std::size_t cell) const { return ANode::inBlock(nodes_, cell); }

    char* nodes_ = nullptr;  // one block of nodes, column-major; the grid holds a reference to each
    std::vector<unsigned char> walkable_;  // the nodes' flags, packed for the search
    unsigned layout_ = 0;                  // changes with every setSize
    ANode* startNode_ = nullptr;
    ANode* endNode_ = nullptr;
    int columns_ = 0;  // the node layout: the given counts, 0 for one that is not above 0
    int rows_ = 0;
    int givenColumns_ = 0;
    int givenRows_ = 0;
};
