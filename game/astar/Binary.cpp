#include "game/astar/Binary.h"

#include <cstdio>
#include <new>

namespace {
// Owner mark of a node held by several heaps at once (or twice by one): they find it by
// scanning.
Binary* sharedMark() {
    static char mark = 0;
    return reinterpret_cast<Binary*>(&mark);
}
}  // namespace

Binary* Binary::create() {
    auto* heap = new (std::nothrow) Binary();
    if (heap == nullptr) return nullptr;
    if (!heap->init()) {
        delete heap;
        return nullptr;
    }
    heap->autorelease();
    return heap;
}

Binary::~Binary() { clear(); }

void Binary::clear() {
    std::vector<Entry> held;
    held.swap(entries_);
    if (positions_ != nullptr) return;  // holds no references
    for (const Entry& entry : held) {
        forget(entry.node);
        entry.node->release();
    }
}

void Binary::untrack(Binary* holder, const ANode* node) {
    for (Entry& entry : holder->entries_) {
        if (entry.node == node) entry.slot = kUntracked;
    }
}

int Binary::scan(const ANode* node) const {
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
    entries_.push_back(Entry{node->f, tagged ? kTagged : kUntracked, node});
    siftUp(static_cast<int>(entries_.size()) - 1);
}

void Binary::pushSlot(ANode* node, int slot) {
    entries_.push_back(Entry{node->f, slot, node});
    siftUp(static_cast<int>(entries_.size()) - 1);
}

void Binary::siftUp(int index) {
    const Entry entry = entries_[static_cast<std::size_t>(index)];
    int n = index + 1;  // 1-based position
    while (n >= 2) {
        const Entry& parent = entries_[static_cast<std::size_t>(n / 2 - 1)];
        if (!(parent.f > entry.f)) break;
        place(parent, n - 1);
        n /= 2;
    }
    place(entry, n - 1);
}

void Binary::siftDown(int index) {
    const int count = static_cast<int>(entries_.size());
    const Entry entry = entries_[static_cast<std::size_t>(index)];
    int i = index;
    for (;;) {
        const int left = 2 * i + 1;
        if (left >= count) break;
        const int right = left + 1;
        int child = left;
        if (right < count && !(entries_[static_cast<std::size_t>(right)].f > entries_[static_cast<std::size_t>(left)].f)) {
            child = right;
        }
        const Entry& next = entries_[static_cast<std::size_t>(child)];
        if (!(entry.f > next.f)) break;
        place(next, i);
        i = child;
    }
    place(entry, i);
}

ANode* Binary::shift() {
    if (entries_.empty()) return nullptr;
    ANode* top = entries_.front().node;
    const Entry last = entries_.back();
    entries_.pop_back();
    if (!entries_.empty()) {
        place(last, 0);
        if (entries_.size() > 1) siftDown(0);
    }
    if (positions_ != nullptr) return top;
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
    entries_[static_cast<std::size_t>(index)].f = node->f;
    siftUp(index);
}

void Binary::updateSlot(int slot) {
    const int index = positions_[slot];
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    entry.f = entry.node->f;
    siftUp(index);
}

std::string Binary::toString() const {
    std::string text;
    char number[64];
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i > 0) text += ',';
        std::snprintf(number, sizeof number, "%f", static_cast<double>(entries_[i].node->f));
        text += number;
    }
    return text;
}
