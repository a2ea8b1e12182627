#pragma once
// A node whose children move at their own ratio of its movement: a child added with ratio r and
// offset o sits at -p + p * r + o (per axis), p being the parallax node's absolute position (its
// position plus its ancestors'). The children follow when the node is visited after it moved.

#include <vector>

#include "2d/Node.h"
#include "2d/NodeWatcher.h"
#include "math/Vec2.h"

namespace cocos2d {

class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    void addChild(Node* child, int localZOrder, const Vec2& parallaxRatio,
                  const Vec2& positionOffset);
    // A parallax node takes children only with their ratio and offset: these forms are refused.
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The ratio and offset a child was added with; false for a node that is no parallax child.
    bool getParallaxOf(const Node* child, Vec2* ratio, Vec2* offset) const;

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ParallaxNode() = default;
    Vec2 absolutePosition() const;
    static Vec2 placeFor(const Vec2& position, const Vec2& ratio, const Vec2& offset);

    struct Entry {
        Node* child;  // not held: the child list holds it; a child that goes is forgotten
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<Entry> _entries;
    NodeWatcher _childWatcher{[this](const Node* node) { forget(node); }};
    void forget(const Node* child);
    // Where the node was when its children were last placed; no position at first, so the first
    // visit places them.
    Vec2 _lastPosition{-100.0f, -100.0f};
};

}  // namespace cocos2d
