/*
 * Keeps a list of entries (child, ratio, offset) beside the ordinary child list and moves those
 * children from the node's summed position. Children join only through the four-argument addChild,
 * which records the entry, watches the child so that its destruction drops the entry, and places
 * it at once. Visit places every child again only when the summed position has changed since the
 * last placement.
 */
#include "2d/ParallaxNode.h"

#include <new>

#include "base/Log.h"

namespace cocos2d {

ParallaxNode* ParallaxNode::create() {
    auto* node = new (std::nothrow) ParallaxNode();
    if (node) node->autorelease();
    return node;
}

void ParallaxNode::forget(const Node* child) {
    std::erase_if(_entries, [child](const Entry& e) { return e.child == child; });
}

// For position (100, 0), ratio (0.5, 1) and offset (10, 0), x = -100 + 50 + 10 = -40, so the
// child, placed inside a node at 100, lands at 60 and y stays 0.
Vec2 ParallaxNode::placeFor(const Vec2& position, const Vec2& ratio, const Vec2& offset) {
    return Vec2(-position.x + position.x * ratio.x + offset.x,
                -position.y + position.y * ratio.y + offset.y);
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& parallaxRatio,
                            const Vec2& positionOffset) {
    // Refusing ancestors keeps the graph free of cycles, and refusing a child that already has a
    // parent keeps one entry per child.
    if (!child || child->getParent() || child->isSelfOrAncestorOf(this)) {
        log("ParallaxNode::addChild - the child is null, already has a parent, or is the node "
            "itself or one of its ancestors; ignored");
        return;
    }
    _entries.push_back({child, parallaxRatio, positionOffset});
    _childWatcher.watch(child);
    // Where the node stands now, its parents' positions included: the next visit moves the
    // children only when that changes.
    child->setPosition(placeFor(absolutePosition(), parallaxRatio, positionOffset));
    addChildHelper(child, localZOrder, child->getTag(), std::string(), true);
}

void ParallaxNode::addChild(Node*, int, int) {
    log("ParallaxNode: use addChild(child, z, parallaxRatio, positionOffset) instead; ignored");
}

void ParallaxNode::addChild(Node*, int, const std::string&) {
    log("ParallaxNode: use addChild(child, z, parallaxRatio, positionOffset) instead; ignored");
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // The entry goes first, so the next visit no longer moves a removed child.
    forget(child);
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _entries.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

bool ParallaxNode::getParallaxOf(const Node* child, Vec2* ratio, Vec2* offset) const {
    for (const Entry& e : _entries) {
        if (e.child != child) continue;
        if (ratio) *ratio = e.ratio;
        if (offset) *offset = e.offset;
        return true;
    }
    return false;
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 position = _position;
    // Adds only the positions up the parent chain.
    for (const Node* n = _parent; n; n = n->getParent()) position += n->getPosition();
    return position;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const Vec2 position = absolutePosition();
    if (position != _lastPosition) {
        for (const Entry& e : _entries) e.child->setPosition(placeFor(position, e.ratio, e.offset));
        _lastPosition = position;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace cocos2d
