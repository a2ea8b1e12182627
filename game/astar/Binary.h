#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "game/astar/ANode.h"

// Binary min-heap of nodes keyed on f. Index 0 holds the smallest f; the children of i are
// 2i + 1 and 2i + 2. The heap holds a reference to every node it contains.
// Tie rules the path finder depends on: a node rises only past a parent with a strictly larger
// f, and on equal children the right one is taken.
class Binary : public cocos2d::Ref {
public:
    static Binary* create();
    ~Binary() override;
    // Starts an empty heap: a heap given init again lets its nodes go.
    bool init() {
        clear();
        return true;
    }

    void push(ANode* node);
    // Removes and returns the smallest node, or null when empty. When the heap held the last
    // reference the node is autoreleased, so the caller always gets a live node.
    ANode* shift();
    // Restores the order after the node's f decreased; a node not in the heap is ignored.
    void updateNode(ANode* node);
    int indexOf(const ANode* node) const {
        if (node == nullptr || node->heapOwner_ == nullptr) return -1;
        return node->heapOwner_ == this ? node->heapIndex_ : scan(node);
    }
    int getLength() const { return static_cast<int>(entries_.size()); }
    bool compareTwoNodes(const ANode* a, const ANode* b) const { return b->f > a->f; }
    std::string toString() const;

    // Drops every node (and its reference).
    void clear();

private:
    static constexpr int kTagged = -1;     // the node records its own position
    static constexpr int kUntracked = -2;  // found by scanning (held by several heaps)

    // Every comparison reads the node's f as it is then: a node whose f a search changed while
    // it lies in the heap is ordered by its new f from the next push or shift on.
    struct Entry {
        ANode* node;
        int track;  // kTagged or kUntracked
        float f() const { return node->f; }
    };

    int scan(const ANode* node) const;
    static void untrack(Binary* holder, const ANode* node);
    void place(const Entry& entry, int index) {
        entries_[static_cast<std::size_t>(index)] = entry;
        if (entry.track == kTagged) entry.node->heapIndex_ = index;
    }
    void forget(ANode* node) {
        if (node->heapOwner_ == this) {
            node->heapOwner_ = nullptr;
            node->heapIndex_ = -1;
        }
    }

    std::vector<Entry> entries_;
};
