/*
 * Clips a node's children to the scissor box by queuing one command before their commands and one
 * after. begin and end run later, in the renderer's order, so the state they save and restore is
 * the one in force when the children draw. The object must outlive those commands, which point at
 * it.
 */
#include "renderer/ScissorClip.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "2d/Node.h"
#include "base/Director.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

void ScissorClip::queue(Renderer* renderer, Node* owner, const Rect& region, const Mat4& transform,
                        const std::function<void()>& visit) {
    if (!HeadlessGLContext::isAnyCurrent()) {
        visit();
        return;
    }
    _before.init(owner->getGlobalZOrder());
    // Region and transform are copied into the command, since it runs after queue returns.
    _before.func = [this, region, transform] { begin(region, transform); };
    renderer->addCommand(&_before, owner);
    visit();
    _after.init(owner->getGlobalZOrder());
    _after.func = [this] { end(); };
    renderer->addCommand(&_after, owner);
}

void ScissorClip::begin(const Rect& region, const Mat4& transform) {
    // Saving the box when the command runs lets a nested clip see its outer clip's box and
    // intersect with it.
    _wasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, _old);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Mat4 mvp =
        Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * transform;
    const Rect& r = region;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2 corner : {r.origin, Vec2(r.getMaxX(), r.origin.y),
                              Vec2(r.getMaxX(), r.getMaxY()), Vec2(r.origin.x, r.getMaxY())}) {
        Vec4 p(corner.x, corner.y, 0, 1);
        mvp.transformVector(&p);
        // A zero w is taken as 1, so a degenerate projection does not divide by zero.
        const float w = p.w != 0 ? p.w : 1;
        // Clip space to window pixels: in a viewport of 0, 0, 800, 600, x of 0 maps to 400 and x
        // of -1 to 0. Taking the bounding box of all four corners covers a rotated region.
        const float x =
            static_cast<float>(viewport[0]) + (p.x / w + 1) / 2 * static_cast<float>(viewport[2]);
        const float y =
            static_cast<float>(viewport[1]) + (p.y / w + 1) / 2 * static_cast<float>(viewport[3]);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // Window pixels as GL integers: a region far past the window (or without corners that map)
    // stays within what a GLint and the width below can hold.
    auto pixel = [](float v) {
        constexpr float kLimit = 1 << 29;  // so that right - left cannot overflow
        return static_cast<GLint>(std::lround(std::clamp(v, -kLimit, kLimit)));
    };
    GLint left = pixel(x0), bottom = pixel(y0), right = pixel(x1), top = pixel(y1);
    if (_wasOn) {  // inside an outer clip: both clip
        left = std::max(left, _old[0]);
        bottom = std::max(bottom, _old[1]);
        right = std::min(right, _old[0] + _old[2]);
        top = std::min(top, _old[1] + _old[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    // An empty intersection gives a negative span, clamped to a zero-size box that lets nothing
    // through.
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

void ScissorClip::end() {
    // The saved box is restored even when the test was off, so a later enable starts from it.
    glScissor(_old[0], _old[1], _old[2], _old[3]);
    if (!_wasOn) glDisable(GL_SCISSOR_TEST);
}

}  // namespace cocos2d
