#pragma once
// The older matrix-stack functions: they act on the director's model-view stack.

#include "math/Mat4.h"

namespace cocos2d {

void kmGLPushMatrix();
// The bottom matrix of the stack stays.
void kmGLPopMatrix();
// Multiplies the top matrix by a translation.
void kmGLTranslatef(float x, float y, float z);
// Replaces the top matrix.
void kmGLLoadMatrix(const Mat4* matrix);

}  // namespace cocos2d
