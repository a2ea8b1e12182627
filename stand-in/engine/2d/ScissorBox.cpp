/*
 * Sets the GL scissor box to the window-pixel bounds of a rectangle in a node's space, and later
 * puts the old scissor state back. begin records whether the scissor test was on and the old box,
 * then maps the rectangle's four corners through the projection, the transform and the viewport.
 * end restores what begin recorded, so each begin needs its own end, in nested order.
 */
#include "2d/ScissorBox.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "base/Director.h"

namespace cocos2d {

void ScissorBox::begin(const Mat4& transform, const Rect& region) {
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
        // A corner with w of zero is divided by 1, so the division never produces infinities.
        const float w = p.w != 0 ? p.w : 1;
        // Maps the -1..1 range into viewport pixels: with a viewport of 0, 0, 800, 600, a corner
        // at x/w = 0 lands on pixel 400.
        const float x =
            static_cast<float>(viewport[0]) + (p.x / w + 1) / 2 * static_cast<float>(viewport[2]);
        const float y =
            static_cast<float>(viewport[1]) + (p.y / w + 1) / 2 * static_cast<float>(viewport[3]);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    GLint left = static_cast<GLint>(std::lround(x0)), bottom = static_cast<GLint>(std::lround(y0));
    GLint right = static_cast<GLint>(std::lround(x1)), top = static_cast<GLint>(std::lround(y1));
    // Example: a new box of 100..500 inside an outer box of 200..400 is narrowed to 200..400.
    if (_wasOn) {  // inside an outer clipping rectangle: both clip
        left = std::max(left, _old[0]);
        bottom = std::max(bottom, _old[1]);
        right = std::min(right, _old[0] + _old[2]);
        top = std::min(top, _old[1] + _old[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    // Boxes that do not overlap make an inverted box, which is clamped to zero width or height so
    // nothing draws.
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

void ScissorBox::end() {
    glScissor(_old[0], _old[1], _old[2], _old[3]);
    if (!_wasOn) glDisable(GL_SCISSOR_TEST);
}

}  // namespace cocos2d
