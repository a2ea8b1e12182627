/*
 * Manages a second child list for a node. Adding stamps each child with an arrival number from a
 * counter shared by all protected nodes. Removal runs the exit events and cleanup before detaching
 * the child, with node_begin_removal and node_end_removal around each removal. Visiting sorts the
 * list lazily, by z order and then by arrival, before the base visit calls back into
 * visitOwnChildren. Colour, opacity, enter, exit and cleanup reach the protected children after
 * the node's own handling, and loops that may run script code work on a copy of the list.
 */
#include "2d/ProtectedNode.h"

#include <algorithm>
#include <new>
#include <utility>

#include "2d/NodeGraph.h"
#include "2d/OrderOfArrivalCounters.h"
#include "base/RetainScope.h"
#include "base/Log.h"

namespace cocos2d {

namespace {
// Shared by every ProtectedNode: each add or reorder takes the next number, so among equal z
// orders the later-stamped child sorts after the others.
std::int64_t g_protectedOrderOfArrival = 1;
}

// Sets the number the next add or reorder takes; numbers already given to children keep their
// values.
void order_of_arrival::setNextForProtectedChildren(std::int64_t next) {
    g_protectedOrderOfArrival = next;
}

// Null when allocation fails; otherwise the node is autoreleased, so a caller that keeps it must
// retain it.
ProtectedNode* ProtectedNode::create() {
    auto* node = new (std::nothrow) ProtectedNode();
    if (node) node->autorelease();
    return node;
}

// Detaches every protected child with cleanup, so no child is left with this node as its parent.
ProtectedNode::~ProtectedNode() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::addProtectedChild(Node* child) {
    // A null child passes through with z order 0 and INVALID_TAG and is refused by the full form.
    addProtectedChild(child, child ? child->getLocalZOrder() : 0);
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    addProtectedChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    // Refusing the node itself or an ancestor keeps the graph a tree; a child that already has a
    // parent must leave it first.
    if (!child || child->getParent() || child->isSelfOrAncestorOf(this)) {
        log("ProtectedNode::addProtectedChild - the child is null, already has a parent, or is "
            "the node itself or one of its ancestors; ignored");
        return;
    }
    _protectedChildren.pushBack(child);
    // Only marks the list as unsorted; sortAllProtectedChildren sorts it at the next visit.
    _reorderProtectedChildDirty = true;
    child->setLocalZOrder(localZOrder);
    // Post-increment: the first add gets 1 and the next gets 2, so children with equal z orders
    // keep the order in which they were added.
    child->setOrderOfArrival(g_protectedOrderOfArrival++);
    child->setTag(tag);
    adoptChild(child);
}

// Returns the first match in the list's current order, so with duplicate tags the earlier child
// wins, or null when no child matches.
Node* ProtectedNode::getProtectedChildByTag(int tag) const {
    for (Node* child : _protectedChildren)
        if (child->getTag() == tag) return child;
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    // A child that is not in this list, or that node_begin_removal refuses, is left untouched.
    if (!child || !_protectedChildren.contains(child) || !node_begin_removal(child)) return;
    // The events may run script code that drops the last other reference to either node.
    RetainForCallers<Node> hold(this);
    child->retain();
    // Exit events are sent only while the node is running, matching the enter events its children
    // received.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    _protectedChildren.eraseObject(child);  // looked up again: the events may change the list
    node_end_removal(child);
    child->release();
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag))
        removeProtectedChild(child, cleanup);
    else
        log("cocos2d: removeProtectedChildByTag(tag = %d): child not found!", tag);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    RetainForCallers<Node> hold(this);  // the events may run script code that drops this node
    Vector<Node*> children = std::move(_protectedChildren);  // empty while the events run
    for (Node* child : children) {
        if (!node_begin_removal(child)) continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
        node_end_removal(child);
    }
}

// Restamping the arrival number puts the child after the others of the same z order; the sort
// itself waits for the next visit.
void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    if (!child || !_protectedChildren.contains(child)) return;
    _reorderProtectedChildDirty = true;
    node_graph_changed();
    child->setOrderOfArrival(g_protectedOrderOfArrival++);
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) return;
    // Example: A (z 0, arrival 5), B (z -1, arrival 7) and C (z 0, arrival 3) sort to B, C, A.
    std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(),
                     [](const Node* a, const Node* b) {
                         return a->getLocalZOrder() < b->getLocalZOrder() ||
                                (a->getLocalZOrder() == b->getLocalZOrder() &&
                                 a->getOrderOfArrival() < b->getOrderOfArrival());
                     });
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::disableCascadeColor() {
    Node::disableCascadeColor();
    // White undoes this node's tint, so each protected child shows its own colour.
    for (Node* child : _protectedChildren) child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::disableCascadeOpacity() {
    Node::disableCascadeOpacity();
    // 255 undoes this node's dimming, so each protected child shows its own opacity.
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(255);
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // Passes down the node's resulting displayed opacity, not the parent's, so opacities multiply
    // down the chain; with cascading off the children keep their own values.
    if (_cascadeOpacityEnabled)
        for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    // Passes down the node's resulting displayed colour, so tints multiply down the chain.
    if (_cascadeColorEnabled)
        for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Sorting before the base visit means the calls into visitOwnChildren see the list in draw
    // order; an invisible node skips the sort as well.
    sortAllProtectedChildren();
    Node::visit(renderer, parentTransform, parentFlags);
}

void ProtectedNode::visitOwnChildren(Renderer* renderer, const Mat4& transform, uint32_t flags,
                                     bool negative) {
    const Vector<Node*> children = _protectedChildren;  // a draw handler may remove them
    // negative selects the children with z below zero; a child with z 0 belongs to the
    // non-negative group.
    for (Node* child : children)
        if ((child->getLocalZOrder() < 0) == negative) child->visit(renderer, transform, flags);
}

// Each lifecycle override below calls this after its base call, so the node's own state changes
// before its protected children's.
void ProtectedNode::forEachProtectedChild(void (Node::*event)()) {
    Vector<Node*> children = _protectedChildren;  // the events may run scripts that change it
    for (Node* child : children) {
        // One taken out (or moved) by a script meanwhile had its exit from its removal, or has
        // a new parent; one taken out while this node exits had none, and still takes it.
        const bool stillHere = child->getParent() == this ||
                               (!child->getParent() && _protectedChildren.contains(child));
        const bool leftRunning = !child->getParent() && child->isRunning();
        if (stillHere || (event == &Node::onExit && leftRunning)) (child->*event)();
    }
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    forEachProtectedChild(&Node::onEnter);
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    forEachProtectedChild(&Node::onEnterTransitionDidFinish);
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    forEachProtectedChild(&Node::onExitTransitionDidStart);
}

void ProtectedNode::onExit() {
    Node::onExit();
    forEachProtectedChild(&Node::onExit);
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    forEachProtectedChild(&Node::cleanup);
}

}  // namespace cocos2d
