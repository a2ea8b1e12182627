#pragma once

#include <cstddef>
#include <new>

#include "base/Ref.h"

class Binary;

// One cell of a walkability grid with the bookkeeping of a search over it.
// x is the column index, y the row index.
class ANode : public cocos2d::Ref {
public:
    static ANode* create();
    static ANode* create(int x, int y);

    ANode() = default;
    ANode(int x, int y) : x(x), y(y) {}
    ~ANode() override { dropParent(); }

    // count nodes in one block of memory, kBlockStride bytes apart (so that the fields a search
    // works on share one cache line), each holding one reference for the caller; the block is
    // freed with the last of them. Null when the memory cannot be had.
    static constexpr std::size_t kBlockStride = 128;
    static char* createBlock(std::size_t count);
    static ANode* inBlock(char* block, std::size_t i) {
        return reinterpret_cast<ANode*>(block + i * kBlockStride);
    }
    // A node of its own is allocated as usual; freeing one of a block frees it into its block.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* memory);

    bool init();

    int getX() const { return x; }
    int getY() const { return y; }
    ANode* getParent() const { return parent; }
    // A parent given from outside a search is held: it lives as long as this link.
    void setParent(ANode* node);
    // The search's link between two nodes of one grid, which keeps both alive.
    void linkParent(ANode* node) {
        if (ownsParent_) dropParent();
        parent = node;
    }
    void dropParent();

    // Euclidean distance in cells (single precision); also kept in `distance`.
    float getDistanceTo(const ANode* other);
    bool posEquals(const ANode* other) const;

    // Set through the grid, which keeps its own map of walkable cells.
    bool isWalkable() const { return walkable_; }

    // What a search reads and writes comes first, within the first 64 bytes.
    int x = 0;
    int y = 0;
    float f = 0.0f;  // g + h, the heap key
    float g = 0.0f;  // cost from the start
    float h = 0.0f;  // estimate to the end
    float costMultiplier = 1.0f;
    ANode* parent = nullptr;  // held only when ownsParent_
    float positionX = 0.0f;
    float positionY = 0.0f;
    int buriedDepth = -1;  // -1 until measured
    float distance = 0.0f;

private:
    friend class AStarNodeGrid;
    friend class Binary;
    friend class AStar;
    // Releases a link's parent and, when that was its last reference, the parents it held.
    static void releaseChain(ANode* held);

    bool walkable_ = false;
    bool ownsParent_ = false;
    unsigned char* gridFlag_ = nullptr;  // the grid's packed copy of walkable_, while in a grid
    // The heap that holds this node and where: lets a heap find its nodes without a scan.
    // A node held by more than one heap at once is marked shared and found by scanning.
    Binary* heapOwner_ = nullptr;
    int heapIndex_ = -1;
    unsigned pathMark_ = 0;  // last path walk that met this node
};

static_assert(sizeof(ANode) <= ANode::kBlockStride);
