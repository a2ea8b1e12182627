#include <GL/glew.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/ccUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {
namespace {

// A view of this size, held by the test, that the director shows with an empty scene; null when it
// cannot be made.
GLViewImpl* viewShowingAScene(const char* name, float width, float height) {
    GLViewImpl* view = GLViewImpl::createWithRect(name, Rect(0, 0, width, height));
    if (!view) return nullptr;
    view->retain();
    Director::getInstance()->setOpenGLView(view);
    Director::getInstance()->runWithScene(Scene::create());
    return view;
}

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

// The current context is tracked by the contexts themselves, each under an identity of its own:
// a texture uploaded in one context is uploaded again in the next, even where the new context
// takes the address the old one had, and it reads back its pixels there.
TEST(GLViewContext, TexturesOfAContextThatWentAreUploadedAgainInTheNext) {
    Texture2D* texture = new Texture2D();
    const std::array<unsigned char, 4> red = {255, 0, 0, 255};
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(red.data(), 1, 1, 4));
    ASSERT_TRUE(texture->initWithImage(image));
    image->release();
    const void* previous = nullptr;
    for (int round = 0; round < 3; ++round) {
        GLViewImpl* view = GLViewImpl::createWithRect("gl", Rect(0, 0, 8, 8));
        if (!view->createGLContext())
            GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
        const void* context = HeadlessGLContext::currentHandle();
        EXPECT_NE(context, previous) << "round " << round;
        previous = context;
        const GLuint name = texture->getName();
        ASSERT_TRUE(glIsTexture(name)) << "round " << round;
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::array<unsigned char, 4> pixel{};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        EXPECT_EQ(pixel, red) << "round " << round;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_FALSE(HeadlessGLContext::isAnyCurrent());
        EXPECT_EQ(HeadlessGLContext::currentHandle(), nullptr);
    }
    texture->release();
}

// A headless swap ends the frame as a window's does: the driver never holds more than the frame
// being drawn and the one being made. Frames queued without bound (no swap, or a swap that only
// flushed) made the driver's memory grow by every frame's geometry while it lagged behind.
TEST(GLViewContext, HeadlessFramesDoNotPileUpInTheDriver) {
    std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(512, 512);
    if (!context) GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Each frame: layers over the whole surface (slow to fill) and 2,000 small quads.
    const auto frame = [] {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(0.001f, 0.001f, 0.001f, 1.0f);
        glBegin(GL_QUADS);
        for (int i = 0; i < 20; ++i) {
            glVertex2f(-1, -1);
            glVertex2f(1, -1);
            glVertex2f(1, 1);
            glVertex2f(-1, 1);
        }
        for (int q = 0; q < 2000; ++q) {
            const float x = static_cast<float>(q % 50) / 25.0f - 1;
            const float y = static_cast<float>(q / 50) / 20.0f - 1;
            glVertex2f(x, y);
            glVertex2f(x + 0.04f, y);
            glVertex2f(x + 0.04f, y + 0.05f);
            glVertex2f(x, y + 0.05f);
        }
        glEnd();
    };
    double settled = 0;
    for (int i = 0; i < 30; ++i) {
        frame();
        context->swapBuffers();
        if (i == 5) settled = static_cast<double>(mallinfo2().uordblks);
    }
    const double grown = (static_cast<double>(mallinfo2().uordblks) - settled) / (1 << 20);
    EXPECT_LT(grown, 4.0) << "MB the driver kept over 24 frames";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Arrays turned on or off outside the engine's drawing (a script's "gl" calls) reach the state
// cache: the next enableVertexAttribs leaves every array as its flags say.
TEST(GLViewContext, TheAttributeCacheTakesArraysTurnedOutsideIt) {
    std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(8, 8);
    if (!context) GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    const auto enabled = [](GLuint index) {
        GLint on = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        return on != 0;
    };
    GL::enableVertexAttribs(1u << 0);
    GL::setVertexAttribArrayEnabled(0, false);
    GL::setVertexAttribArrayEnabled(3, true);
    EXPECT_FALSE(enabled(0));
    EXPECT_TRUE(enabled(3));
    GL::enableVertexAttribs(1u << 0);
    EXPECT_TRUE(enabled(0)) << "turned off outside, wanted on";
    EXPECT_FALSE(enabled(3)) << "turned on outside, not wanted";
    GL::enableVertexAttribs((1u << 0) | (1u << 2));
    GL::enableVertexAttribs(1u << 0);
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(2)) << "wanted by the call before, not by this one";
    GL::enableVertexAttribs(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A view that waits for its first drawing makes its context at the first frame whose scene has
// more than its own camera, and not before.
TEST(GLViewContext, AViewThatWaitsMakesItsContextAtTheFirstFrameWithSomethingToDraw) {
    if (!HeadlessGLContext::create(1, 1))
        GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    GLViewImpl* view = GLViewImpl::createWithRect("waits", Rect(0, 0, 16, 16));
    view->retain();
    view->setContextOnFirstDraw(true);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop();
    director->mainLoop();
    EXPECT_FALSE(HeadlessGLContext::isAnyCurrent()) << "an empty scene draws only the clear colour";
    scene->addChild(Node::create());
    director->mainLoop();
    EXPECT_TRUE(HeadlessGLContext::isAnyCurrent());
    EXPECT_NE(view->getGLContext(), nullptr);
    EXPECT_FALSE(view->isContextOnFirstDraw()) << "made once: a failure is not tried every frame";
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

// Headless, a view's surface is made when something first needs it. A capture is such a need:
// the frame that runs it is cleared and drawn into the new surface before it is read.
TEST(GLViewContext, ACaptureMakesTheViewsSurfaceAndReadsThatFrame) {
    if (!HeadlessGLContext::create(1, 1))
        GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    GLViewImpl* view = viewShowingAScene("capture", 32, 16);
    ASSERT_NE(view, nullptr);
    Director* director = Director::getInstance();
    director->setClearColor(Color4F(0, 1, 0, 1));
    director->mainLoop();
    EXPECT_FALSE(HeadlessGLContext::isAnyCurrent()) << "nothing has needed the surface yet";

    std::vector<std::pair<bool, std::string>> calls;
    const std::string path = ::testing::TempDir() + "capture_on_first_use.png";
    utils::captureScreen([&](bool saved, const std::string& to) { calls.emplace_back(saved, to); },
                         path);
    director->mainLoop();
    Director::destroyInstance();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].first);
    EXPECT_EQ(calls[0].second, path);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_EQ(image->getHeight(), 16);
    // The capture is saved without alpha, as the engine saves it.
    ASSERT_EQ(image->getRenderFormat(), static_cast<int>(Texture2D::PixelFormat::RGB888));
    const unsigned char* pixels = image->getData();
    int green = 0;
    for (int p = 0; p < 32 * 16; ++p)
        green += pixels[p * 3] < 2 && pixels[p * 3 + 1] > 253 && pixels[p * 3 + 2] < 2;
    EXPECT_EQ(green, 32 * 16) << "the whole frame is the clear colour";
    image->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

// A frame set larger than the surface after it was made (up to sizes no memory could hold, or
// beyond the int range) is captured as far as the surface holds it; a frame of no size is none.
// An error an earlier GL call left unread does not fail the capture.
TEST(GLViewContext, ACaptureReadsNoFurtherThanTheSurface) {
    if (!HeadlessGLContext::create(1, 1))
        GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    GLViewImpl* view = viewShowingAScene("capture", 32, 16);
    ASSERT_NE(view, nullptr);
    Director* director = Director::getInstance();
    ASSERT_TRUE(view->createGLContext());
    struct Case {
        float width, height;
        bool saved;
        bool staleError = false;  // a GL call before the frame left an error unread
    };
    const std::string path = ::testing::TempDir() + "capture_within_surface.png";
    for (const Case& c : {Case{64, 8, true}, Case{1e9f, 1e9f, true}, Case{3e9f, 20, true},
                          Case{32, 16, true, true}, Case{NAN, 16, false}, Case{-5, 16, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        view->setFrameSize(c.width, c.height);
        std::vector<bool> calls;
        utils::captureScreen([&](bool saved, const std::string&) { calls.push_back(saved); }, path);
        if (c.staleError) glViewport(0, 0, -1, -1);
        director->mainLoop();
        ASSERT_EQ(calls, std::vector<bool>{c.saved});
        if (!c.saved) continue;
        auto* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(path));
        EXPECT_EQ(image->getWidth(), 32);
        EXPECT_EQ(image->getHeight(), std::min(16, static_cast<int>(c.height)));
        image->release();
        std::remove(path.c_str());
    }
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

// The pixel-store settings and pixel buffers a script leaves with "gl" (gl.pixelStorei,
// gl._bindBuffer) are the script's: the engine's own uploads and reads still move exactly their
// image, and the script finds its settings as it left them. A row length shorter than the image
// once misplaced the rows; a longer one, or skipped rows and pixels, read and wrote past the
// engine's memory (a capture crashed); a bound pixel buffer took the engine's memory for an
// offset into it.
TEST(GLViewContext, EnginePixelTransfersTakeNoPixelStoreAScriptLeft) {
    if (!HeadlessGLContext::create(1, 1))
        GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    GLViewImpl* view = viewShowingAScene("pixels", 8, 4);
    ASSERT_NE(view, nullptr);
    Director* director = Director::getInstance();
    director->setClearColor(Color4F(0, 1, 0, 1));
    ASSERT_TRUE(view->createGLContext());
    // A 4 x 2 image of eight different pixels.
    std::vector<unsigned char> source;
    for (unsigned char p = 0; p < 8; ++p) source.insert(source.end(), {p, 10, 200, 255});
    GLuint pixelBuffer = 0;
    glGenBuffers(1, &pixelBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, 64, nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    const struct {
        const char* what;
        GLint rowLength, skipRows, skipPixels;
        bool buffers;
    } cases[] = {
        {"rows shorter than the image", 1, 0, 0, false},
        {"rows far longer, rows and pixels skipped", 1 << 20, 1000, 1000, false},
        {"pixel buffers bound", 0, 0, 0, true},
    };
    const std::string path = ::testing::TempDir() + "capture_pixel_store.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GLenum pack[] = {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS};
        const GLenum unpack[] = {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS};
        const GLint left[] = {c.rowLength, c.skipRows, c.skipPixels};
        for (int i = 0; i < 3; ++i) {
            glPixelStorei(pack[i], left[i]);
            glPixelStorei(unpack[i], left[i]);
        }
        const GLuint bound = c.buffers ? pixelBuffer : 0;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, bound);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, bound);

        // An upload: the texture holds the image.
        auto* image = new Image();
        ASSERT_TRUE(image->initWithRawData(source.data(), 4, 2, 4));
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        image->release();
        const GLuint name = texture->getName();
        // A capture and a render texture's image: the frame's and the target's pixels.
        std::vector<bool> saved;
        utils::captureScreen([&](bool ok, const std::string&) { saved.push_back(ok); }, path);
        director->mainLoop();
        RenderTexture* target = RenderTexture::create(4, 2);
        ASSERT_NE(target, nullptr);
        target->beginWithClear(1, 0, 0, 1);
        target->end();
        director->getRenderer()->render();
        Image* targetImage = target->newImage();

        // The script's settings are as it left them.
        for (int i = 0; i < 3; ++i) {
            GLint packValue = -1, unpackValue = -1;
            glGetIntegerv(pack[i], &packValue);
            glGetIntegerv(unpack[i], &unpackValue);
            EXPECT_EQ(packValue, left[i]) << "pack setting " << i;
            EXPECT_EQ(unpackValue, left[i]) << "unpack setting " << i;
        }
        GLint packBuffer = -1, unpackBuffer = -1;
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
        EXPECT_EQ(packBuffer, static_cast<GLint>(bound));
        EXPECT_EQ(unpackBuffer, static_cast<GLint>(bound));

        // Read back here under the plain settings.
        for (int i = 0; i < 3; ++i) glPixelStorei(pack[i], 0);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<unsigned char> uploaded(source.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        EXPECT_EQ(uploaded, source) << "the texture's pixels";
        texture->release();

        ASSERT_EQ(saved, std::vector<bool>{true});
        auto* captured = new Image();
        ASSERT_TRUE(captured->initWithImageFile(path));
        ASSERT_EQ(captured->getWidth(), 8);
        ASSERT_EQ(captured->getHeight(), 4);
        const int channels =
            captured->getRenderFormat() == static_cast<int>(Texture2D::PixelFormat::RGB888) ? 3 : 4;
        int green = 0;
        for (int p = 0; p < 8 * 4; ++p) {
            const unsigned char* px = captured->getData() + p * channels;
            green += px[0] < 2 && px[1] > 253 && px[2] < 2;
        }
        EXPECT_EQ(green, 8 * 4) << "the captured frame is the clear colour";
        captured->release();
        std::remove(path.c_str());
        ASSERT_NE(targetImage, nullptr);
        int red = 0;
        for (int p = 0; p < 4 * 2; ++p) {
            const unsigned char* px = targetImage->getData() + p * 4;
            red += px[0] > 253 && px[1] < 2 && px[2] < 2;
        }
        EXPECT_EQ(red, 4 * 2) << "the render texture's image is its clear colour";
        targetImage->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    glDeleteBuffers(1, &pixelBuffer);
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

}  // namespace
}  // namespace cocos2d
