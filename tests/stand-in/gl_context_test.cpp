#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>

#include "base/AutoreleasePool.h"
#include "platform/GLView.h"

namespace cocos2d {
namespace {

// The view's context clears to a colour and reads it back through the real driver.
TEST(GLViewContext, ClearsToAColourAndReadsItBack) {
    GLViewImpl* view = GLViewImpl::createWithRect("gl", Rect(0, 0, 64, 32));
    ASSERT_NE(view, nullptr);
    if (!view->createGLContext())
        GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    ASSERT_NE(view->getGLContext(), nullptr);
    EXPECT_EQ(view->getGLContext()->width(), 64);
    EXPECT_EQ(view->getGLContext()->height(), 32);
    EXPECT_TRUE(HeadlessGLContext::isAnyCurrent());
    EXPECT_TRUE(view->createGLContext()) << "asking again keeps the same context current";

    const struct {
        float r, g, b, a;
        std::array<unsigned char, 4> expected;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f, {255, 0, 0, 255}},
        {0.0f, 0.5f, 1.0f, 0.25f, {0, 128, 255, 64}},
    };
    for (const auto& c : cases) {
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        std::array<unsigned char, 4> pixel{};
        glReadPixels(63, 31, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[i], c.expected[i], 1) << "channel " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(HeadlessGLContext::isAnyCurrent()) << "the view's context goes with the view";
}

}  // namespace
}  // namespace cocos2d
