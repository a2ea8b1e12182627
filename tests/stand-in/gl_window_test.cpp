// The desktop window, where a display is (the Xvfb player test runs these under a display too):
// the view's context is the window's, frames draw into it, and the zoom sizes it.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"

namespace cocos2d {
namespace {

TEST(DesktopWindow, TheViewDrawsIntoItsWindowOfTheZoomedFrameSize) {
    if (!HeadlessGLContext::displayAvailable()) GTEST_SKIP() << "no display";
    GLViewImpl* view = GLViewImpl::createWithRect("window test", Rect(0, 0, 120, 80), 0.5f);
    view->retain();
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    ASSERT_TRUE(view->createGLContext()) << HeadlessGLContext::lastError();
    HeadlessGLContext* context = view->getGLContext();
    ASSERT_NE(context->window(), nullptr) << "a display gives a window";
    EXPECT_EQ(context->width(), 60);
    EXPECT_EQ(context->height(), 40);
    view->setFrameZoomFactor(1.0f);
    EXPECT_EQ(context->width(), 120);
    EXPECT_FALSE(view->windowShouldClose());

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 120, 80));
    director->runWithScene(scene);
    director->mainLoop();  // drawn and shown
    view->pollEvents();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The window's back buffer holds what the scene draws before it is shown.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    scene->visit();
    director->getRenderer()->render();
    std::array<unsigned char, 4> p{};
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[0], 0);
    Director::destroyInstance();
    GLProgramCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

// Zoomed out, the design area and its letterbox bars are drawn at half size in the window.
TEST(DesktopWindow, AZoomedWindowShowsTheDesignAreaScaledByTheZoom) {
    if (!HeadlessGLContext::displayAvailable()) GTEST_SKIP() << "no display";
    GLViewImpl* view = GLViewImpl::createWithRect("zoom test", Rect(0, 0, 120, 80), 0.5f);
    view->retain();
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    ASSERT_TRUE(view->createGLContext()) << HeadlessGLContext::lastError();
    ASSERT_NE(view->getGLContext()->window(), nullptr);
    view->setDesignResolutionSize(60, 60, 2);  // SHOW_ALL: frame pixels 20 to 100 across
    director->setClearColor(Color4F(0, 0, 0, 1));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    director->runWithScene(scene);
    director->mainLoop();  // sets the viewport; the back buffer is drawn again below
    glClear(GL_COLOR_BUFFER_BIT);
    scene->render(director->getRenderer());
    glReadBuffer(GL_BACK);
    const auto green = [](int x, int y) {
        std::array<unsigned char, 4> p{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p[1];
    };
    EXPECT_EQ(green(5, 20), 0) << "left bar: window pixels 0 to 10";
    EXPECT_EQ(green(12, 20), 255);
    EXPECT_EQ(green(48, 20), 255);
    EXPECT_EQ(green(55, 20), 0) << "right bar: window pixels 50 to 60";
    Director::destroyInstance();
    GLProgramCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

}  // namespace
}  // namespace cocos2d
