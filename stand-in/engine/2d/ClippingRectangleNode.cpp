/*
 * Limits a node's children to a rectangle of its own space by bracketing their draw commands with
 * two custom commands queued at the node's global z order. The first starts the scissor box for
 * the region under the node's full transform, and the second ends it. With clipping off or no
 * current headless GL context, the node visits as a plain node and nothing is clipped.
 */
#include "2d/ClippingRectangleNode.h"

#include <new>

#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"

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
    if (!_clippingEnabled || !HeadlessGLContext::isAnyCurrent()) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    _beforeChildren.init(_globalZOrder);
    // The callback runs later, when the renderer executes its queue, so the transform is captured
    // by value rather than as the reference.
    _beforeChildren.func = [this, transform] { onBeforeChildren(transform); };
    renderer->addCommand(&_beforeChildren, this);
    Node::visit(renderer, parentTransform, parentFlags);
    _afterChildren.init(_globalZOrder);
    _afterChildren.func = [this] { onAfterChildren(); };
    renderer->addCommand(&_afterChildren, this);
}

void ClippingRectangleNode::onBeforeChildren(const Mat4& transform) {
    _scissor.begin(transform, _clippingRegion);
}

void ClippingRectangleNode::onAfterChildren() { _scissor.end(); }

}  // namespace cocos2d
