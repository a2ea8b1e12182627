#include "2d/ClippingRectangleNode.h"

#include <new>

namespace cocos2d {

ClippingRectangleNode* ClippingRectangleNode::create() {
    auto* node = new (std::nothrow) ClippingRectangleNode();
    if (node) node->autorelease();
    return node;
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    ClippingRectangleNode* node = create();
    if (node) node->setClippingRegion(clippingRegion);
    return node;
}

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform,
                                  uint32_t parentFlags) {
    if (!_visible || !renderer) return;
    if (!_clippingEnabled) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    _scissor.queue(renderer, this, _clippingRegion, parentTransform * getNodeToParentTransform(),
                   [&] { Node::visit(renderer, parentTransform, parentFlags); });
}

}  // namespace cocos2d
