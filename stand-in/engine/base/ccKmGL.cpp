/*
 * Forwards each older matrix-stack call to the director's model-view stack; a translation is first
 * built as a matrix, then multiplied onto the top.
 */
#include "base/ccKmGL.h"

#include "base/Director.h"

namespace cocos2d {

namespace {
constexpr MATRIX_STACK_TYPE kModelView = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
}

void kmGLPushMatrix() { Director::getInstance()->pushMatrix(kModelView); }

void kmGLPopMatrix() { Director::getInstance()->popMatrix(kModelView); }

void kmGLTranslatef(float x, float y, float z) {
    Mat4 translation;
    Mat4::createTranslation(x, y, z, &translation);
    Director::getInstance()->multiplyMatrix(kModelView, translation);
}

void kmGLLoadMatrix(const Mat4* matrix) {
    // A null matrix leaves the stack as it was.
    if (matrix) Director::getInstance()->loadMatrix(kModelView, *matrix);
}

}  // namespace cocos2d
