#include "2d/ClippingRectangleNode.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Director.h"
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
    _beforeChildren.func = [this, transform] { onBeforeChildren(transform); };
    renderer->addCommand(&_beforeChildren, this);
    Node::visit(renderer, parentTransform, parentFlags);
    _afterChildren.init(_globalZOrder);
    _afterChildren.func = [this] { onAfterChildren(); };
    renderer->addCommand(&_afterChildren, this);
}

void ClippingRectangleNode::onBeforeChildren(const Mat4& transform) {
    _scissorWasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, _oldScissor);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Mat4 mvp =
        Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * transform;
    const Rect& r = _clippingRegion;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2 corner : {r.origin, Vec2(r.getMaxX(), r.origin.y),
                              Vec2(r.getMaxX(), r.getMaxY()), Vec2(r.origin.x, r.getMaxY())}) {
        Vec4 p(corner.x, corner.y, 0, 1);
        mvp.transformVector(&p);
        const float w = p.w != 0 ? p.w : 1;
        const float x =
            static_cast<float>(viewport[0]) + (p.x / w + 1) / 2 * static_cast<float>(viewport[2]);
        const float y =
            static_cast<float>(viewport[1]) + (p.y / w + 1) / 2 * static_cast<float>(viewport[3]);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    GLint left = static_cast<GLint>(std::lround(x0)), bottom = static_cast<GLint>(std::lround(y0));
    GLint right = static_cast<GLint>(std::lround(x1)), top = static_cast<GLint>(std::lround(y1));
    if (_scissorWasOn) {  // inside an outer clipping rectangle: both clip
        left = std::max(left, _oldScissor[0]);
        bottom = std::max(bottom, _oldScissor[1]);
        right = std::min(right, _oldScissor[0] + _oldScissor[2]);
        top = std::min(top, _oldScissor[1] + _oldScissor[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

void ClippingRectangleNode::onAfterChildren() {
    glScissor(_oldScissor[0], _oldScissor[1], _oldScissor[2], _oldScissor[3]);
    if (!_scissorWasOn) glDisable(GL_SCISSOR_TEST);
}

}  // namespace cocos2d
