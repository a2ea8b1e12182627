#pragma once
// Small scenes drawn into a render texture on the real headless context; their pixels are read
// back to compare with colours worked out by hand. A machine without GL skips the tests.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Texture2D.h"

namespace render_fixture {

using namespace cocos2d;

using Pixel = std::array<int, 4>;

// Small scenes drawn into a render texture on the real context; their pixels are compared with
// the colours worked out by hand here.
class SceneTest : public ::testing::Test {
public:
    void SetUp() override {
        view = GLViewImpl::createWithRect("render", Rect(0, 0, 64, 64));
        view->retain();
        Director::getInstance()->setOpenGLView(view);
        if (!view->createGLContext())
            GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    }
    void TearDown() override {
        Director::getInstance()->getRenderer()->setBatching(true);
        Director::destroyInstance();
        GLProgramCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        view->release();
    }

    // A square texture of the colour each texel's column gives (RGBA, straight alpha).
    template <class ColourOfColumn>
    static Texture2D* textureOfColumns(int size, ColourOfColumn colour) {
        std::vector<unsigned char> data;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                for (int k = 0; k < 4; ++k)
                    data.push_back(static_cast<unsigned char>(colour(x)[k]));
        auto* image = new Image();
        image->initWithRawData(data.data(), size, size, 4);
        auto* t = new Texture2D();
        t->initWithImage(image);
        image->release();
        t->autorelease();
        return t;
    }
    // A texture of one colour.
    static Texture2D* texture(Pixel c, int size = 8) {
        return textureOfColumns(size, [c](int) { return c; });
    }

    // A PNG of columns of 8-pixel items in these colours, written in the writable folder.
    static std::string writeStrip(const std::string& name, const std::vector<Pixel>& items) {
        const int w = 8 * static_cast<int>(items.size()), h = 8;
        std::vector<unsigned char> data;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k)
                    data.push_back(static_cast<unsigned char>(items[x / 8][k]));
        auto* image = new Image();
        image->initWithRawData(data.data(), w, h, 4);
        const std::string path = FileUtils::getInstance()->getWritablePath() + name;
        EXPECT_TRUE(image->saveToFile(path, false));
        image->release();
        return path;
    }

    static Pixel at(Image* image, int x, int y) {  // y from the top
        const unsigned char* p = image->getData() + (y * image->getWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static void expectNear(const Pixel& got, const Pixel& want, const std::string& what) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 2) << what << ", channel " << k;
    }

    // A probe of a 32 x 32 target: (x, y from the bottom) and the colour expected there.
    struct Probe {
        int x, y;
        Pixel expected;
    };
    static void expectProbes(Image* image, const std::vector<Probe>& probes,
                             const std::string& what) {
        ASSERT_NE(image, nullptr);
        for (const Probe& p : probes)
            expectNear(at(image, p.x, 31 - p.y), p.expected,
                       what + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    // Draws the node alone over black and checks the probes.
    static void expectDrawn(Node* node, const std::vector<Probe>& probes, const std::string& what) {
        Image* image = render({node}, {0, 0, 0, 1});
        expectProbes(image, probes, what);
        if (image) image->release();
    }

    // Draws the nodes into a new 32 x 32 target cleared to the colour; its pixels, top down. The
    // target has a depth and stencil buffer, as the window has.
    static Image* render(const std::vector<Node*>& nodes, Color4F clear) {
        RenderTexture* rt = RenderTexture::create(32, 32, 2, FramebufferTarget::kDepthStencil);
        EXPECT_NE(rt, nullptr);
        if (!rt) return nullptr;
        rt->beginWithClear(clear.r, clear.g, clear.b, clear.a);
        for (Node* node : nodes) node->visit();
        rt->end();
        return rt->newImage();
    }

    GLView* view = nullptr;
};

}  // namespace render_fixture
