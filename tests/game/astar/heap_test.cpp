/*
 * Tests the Binary heap of ANode pointers ordered by f, checking exact array positions and removal
 * order for push, shift, updateNode, indexOf, init, toString and compareTwoNodes. The expected
 * orders follow a parent at (i-1)/2 that a node rises past only when it is strictly larger, with
 * each node's f read at the moment of comparison. Reference counts are checked too: the heap
 * retains what it holds, shift hands that reference to the autorelease pool, and init drops it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/astar/ANode.h"
#include "game/astar/Binary.h"
#include "test_grids.h"

namespace {

class BinaryHeap : public PoolTest {
protected:
    // Each node gets x equal to the number of nodes made so far and y 0, so every node sits at its
    // own place. The fixture's nodes_ keeps them in creation order for tests that index it.
    ANode* node(float f) {
        ANode* n = ANode::create(static_cast<int>(nodes_.size()), 0);
        n->f = f;
        nodes_.push_back(n);
        return n;
    }
    // Shifts until shift returns null, which yields the removal order.
    std::vector<ANode*> drain(Binary* heap) {
        std::vector<ANode*> order;
        while (ANode* n = heap->shift()) order.push_back(n);
        return order;
    }
    std::vector<ANode*> nodes_;
};

// Trace: the pushes leave [a,b,c,d]. Shifting a moves d to the top, and d then sinks past the
// equal children b and c, taking c. That gives a, c, b, d.
TEST_F(BinaryHeap, ShiftTakesTheRightChildOnEqualF) {
    Binary* heap = Binary::create();
    ANode *a = node(1), *b = node(2), *c = node(2), *d = node(3);
    for (ANode* n : {a, b, c, d}) heap->push(n);
    EXPECT_EQ(drain(heap), (std::vector<ANode*>{a, c, b, d}));
    EXPECT_EQ(heap->shift(), nullptr);
}

// b stays at index 1 because its parent a has equal f. c enters at index 2, and its parent at
// index 0 (f 1 > 0.5) swaps with it.
TEST_F(BinaryHeap, PushRisesOnlyPastAStrictlyLargerParent) {
    Binary* heap = Binary::create();
    ANode *a = node(1), *b = node(1), *c = node(0.5f);
    heap->push(a);
    heap->push(b);
    EXPECT_EQ(heap->indexOf(a), 0);
    EXPECT_EQ(heap->indexOf(b), 1);
    heap->push(c);
    EXPECT_EQ(heap->indexOf(c), 0);
    EXPECT_EQ(heap->indexOf(a), 2);
    EXPECT_EQ(heap->getLength(), 3);
}

// A node the heap does not hold is left out; updateNode does not push it. c drops from f 3 at
// index 2 to the top.
TEST_F(BinaryHeap, UpdateNodeRaisesADecreasedNodeAndIgnoresStrangers) {
    Binary* heap = Binary::create();
    ANode *a = node(1), *b = node(2), *c = node(3), *stranger = node(0);
    for (ANode* n : {a, b, c}) heap->push(n);
    heap->updateNode(stranger);
    EXPECT_EQ(heap->indexOf(stranger), -1);
    c->f = 0.5f;
    heap->updateNode(c);
    EXPECT_EQ(drain(heap), (std::vector<ANode*>{c, a, b}));
}

// Trace: pushing c gives [c,b,a]. Pushing d gives [c,b,a,d]. Shifting c moves d (now f 0) to the
// top, where it stays. That leaves [b,a] after a sinks.
TEST_F(BinaryHeap, OrdersByEachNodesFAsItIsAtThePushOrShift) {
    // A search writes f into nodes a heap holds (no update follows): the heap compares the
    // nodes' f as it finds them then.
    Binary* heap = Binary::create();
    ANode *a = node(1), *b = node(2), *c = node(3), *d = node(4);
    for (ANode* n : {a, b}) heap->push(n);
    a->f = 5;
    heap->push(c);  // rises past a, whose f is now larger
    EXPECT_EQ(heap->toString(), "3.000000,2.000000,5.000000");
    heap->push(d);
    d->f = 0;  // last in the array: it moves to the top on the next shift and stays there
    EXPECT_EQ(drain(heap), (std::vector<ANode*>{c, d, b, a}));
}

// Each heap keeps its own positions, so a node's index in one heap is unaffected by the other.
// After c is pushed a second time it sits at indices 1 and 2, and indexOf reports 1.
TEST_F(BinaryHeap, NodeHeldByTwoHeapsOrTwiceIsFoundInEach) {
    Binary* first = Binary::create();
    Binary* second = Binary::create();
    ANode *a = node(1), *b = node(2), *c = node(3);
    first->push(a);
    first->push(b);
    second->push(c);
    second->push(b);  // b now in both
    EXPECT_EQ(first->indexOf(b), 1);
    EXPECT_EQ(second->indexOf(b), 0);
    EXPECT_EQ(first->shift(), a);
    EXPECT_EQ(first->indexOf(b), 0);
    EXPECT_EQ(second->indexOf(a), -1);
    second->push(c);  // c twice: the first place counts
    EXPECT_EQ(second->indexOf(c), 1);
    EXPECT_EQ(drain(second), (std::vector<ANode*>{b, c, c}));
}

// toString joins the f values with commas, each with six decimals, and gives an empty string for
// an empty heap. compareTwoNodes is true for f 1 against f 2.5 and false the other way round.
TEST_F(BinaryHeap, ToStringListsFInArrayOrder) {
    Binary* heap = Binary::create();
    EXPECT_EQ(heap->toString(), "");
    heap->push(node(2.5f));
    heap->push(node(1));
    EXPECT_EQ(heap->toString(), "1.000000,2.500000");
    EXPECT_TRUE(heap->compareTwoNodes(nodes_[1], nodes_[0]));
    EXPECT_FALSE(heap->compareTwoNodes(nodes_[0], nodes_[1]));
}

// Created with new, the node starts with one reference, and push adds the heap's.
TEST_F(BinaryHeap, HoldsItsNodesAndHandsTheLastReferenceOnAlive) {
    Binary* heap = Binary::create();
    auto* lone = new ANode(7, 7);
    heap->push(lone);
    EXPECT_EQ(lone->getReferenceCount(), 2u);
    lone->release();  // the heap holds the only reference now
    EXPECT_EQ(heap->shift(), lone);
    EXPECT_EQ(lone->getX(), 7);  // alive until the pool is cleared
    EXPECT_TRUE(cocos2d::PoolManager::getInstance()->getCurrentPool()->contains(lone));
}

// Only the reference each node got at create remains once init releases the heap's. The heap stays
// usable afterwards.
TEST_F(BinaryHeap, InitStartsAnEmptyHeapAndLetsItsNodesGo) {
    Binary* heap = Binary::create();
    ANode *a = node(1), *b = node(2);
    heap->push(a);
    heap->push(b);
    EXPECT_TRUE(heap->init());
    EXPECT_EQ(heap->getLength(), 0);
    EXPECT_EQ(heap->shift(), nullptr);
    EXPECT_EQ(heap->indexOf(a), -1);
    EXPECT_EQ(a->getReferenceCount(), 1u);  // the pool's only
    heap->push(b);
    EXPECT_EQ(heap->indexOf(b), 0);
}

}  // namespace
