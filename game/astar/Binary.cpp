/*
 * Keeps a min-heap of retained nodes ordered by f, using heap_order's shared sift routines. A node
 * held by one heap records that heap and its index, so indexOf finds it directly. Once a second
 * holder takes it, it carries the shared mark and every holder scans for it. place keeps recorded
 * indices current as entries move, and forget clears the record when the owner lets the node go.
 */
#include "game/astar/Binary.h"

#include <cstdio>

#include "game/astar/heap_order.h"
#include "game/astar/create_initialized.h"

namespace {
// Owner mark of a node held by several heaps at once (or twice by one): they find it by
// scanning.
Binary* sharedMark() {
    static char mark = 0;
    return reinterpret_cast<Binary*>(&mark);
}
}  // namespace

Binary* Binary::create() { return createInitialized<Binary>(); }

Binary::~Binary() { clear(); }

void Binary::clear() {
    // The entries are swapped out first, so the heap is already empty before any node is released.
    std::vector<Entry> held;
    held.swap(entries_);
    for (const Entry& entry : held) {
        forget(entry.node);
        entry.node->release();
    }
}

void Binary::untrack(Binary* holder, const ANode* node) {
    for (Entry& entry : holder->entries_) {
        if (entry.node == node) entry.track = kUntracked;
    }
}

int Binary::scan(const ANode* node) const {
    // A node tagged with this heap itself is answered by indexOf from its index; only shared-mark
    // nodes are searched here.
    if (node->heapOwner_ != sharedMark()) return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].node == node) return static_cast<int>(i);
    }
    return -1;
}

void Binary::push(ANode* node) {
    if (node == nullptr) return;
    node->retain();
    const bool tagged = node->heapOwner_ == nullptr;
    if (!tagged && node->heapOwner_ != sharedMark()) {
        untrack(node->heapOwner_, node);  // already held elsewhere: every holder scans from now on
    }
    node->heapOwner_ = tagged ? this : sharedMark();
    entries_.push_back(Entry{node, tagged ? kTagged : kUntracked});
    // The new entry starts at the end and rises; place rewrites the index of every tagged entry it
    // moves.
    heapSiftUp(entries_, getLength() - 1, [this](const Entry& e, int i) { place(e, i); });
}

ANode* Binary::shift() {
    if (entries_.empty()) return nullptr;
    ANode* top = entries_.front().node;
    heapRemoveTop(entries_, [this](const Entry& e, int i) { place(e, i); });
    forget(top);
    if (top->getReferenceCount() == 1) {
        top->autorelease();
    } else {
        top->release();
    }
    return top;
}

void Binary::updateNode(ANode* node) {
    const int index = indexOf(node);
    if (index < 0) return;
    heapSiftUp(entries_, index, [this](const Entry& e, int i) { place(e, i); });
}

std::string Binary::toString() const {
    std::string text;
    char number[64];
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i > 0) text += ',';
        // Each f is printed with %f, comma-separated, in array order, which is heap order and not
        // sorted order.
        std::snprintf(number, sizeof number, "%f", static_cast<double>(entries_[i].node->f));
        text += number;
    }
    return text;
}
