#pragma once
// A 64 x 64 headless view with its GL context, textures of one colour, and a node drawn into a
// render texture of its size and read back.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Texture2D.h"

namespace gl_readback {

using Pixel = std::array<int, 4>;

class GLReadbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = cocos2d::GLViewImpl::createWithRect("readback", cocos2d::Rect(0, 0, 64, 64));
        view->retain();
        cocos2d::Director::getInstance()->setOpenGLView(view);
        if (!view->createGLContext())
            GTEST_SKIP() << "no headless GL here: " << cocos2d::HeadlessGLContext::lastError();
    }
    void TearDown() override {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::GLProgramCache::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        view->release();
    }

    // A size x size texture of one colour (RGBA).
    static cocos2d::Texture2D* texture(Pixel c, int size = 2) {
        std::vector<unsigned char> data;
        for (int i = 0; i < size * size; ++i)
            for (int k = 0; k < 4; ++k) data.push_back(static_cast<unsigned char>(c[k]));
        auto* image = new cocos2d::Image();
        image->initWithRawData(data.data(), size, size, 4);
        auto* t = new cocos2d::Texture2D();
        t->initWithImage(image);
        image->release();
        t->autorelease();
        return t;
    }

    // The node (anchored at its origin) drawn into a cleared target of its size; the pixel at
    // (x, y) from the top left. The targets here have a depth and stencil buffer, as the window
    // has (vector fills draw through the stencil).
    static Pixel drawn(cocos2d::Node* node, int x = 0, int y = 0) {
        const cocos2d::Size size = node->getContentSize();
        auto* target = cocos2d::RenderTexture::create(static_cast<int>(size.width),
                                                      static_cast<int>(size.height), 2,
                                                      cocos2d::FramebufferTarget::kDepthStencil);
        if (!target) return {-1, -1, -1, -1};
        node->setAnchorPoint(cocos2d::Vec2::ZERO);
        node->setPosition(cocos2d::Vec2::ZERO);
        target->beginWithClear(0, 0, 0, 0);
        node->visit();
        target->end();
        cocos2d::Image* image = target->newImage();
        const Pixel pixel = at(image, x, y);
        image->release();
        return pixel;
    }

    // The node, placed as it is, drawn into a cleared target of the view's size (64 x 64), with a
    // depth and stencil buffer unless told otherwise (0: none, as a render texture is made by
    // default); its image (top row first), owned by the caller, or null without a target.
    static cocos2d::Image* drawnInView(
        cocos2d::Node* node,
        unsigned int depthStencilFormat = cocos2d::FramebufferTarget::kDepthStencil) {
        auto* target = cocos2d::RenderTexture::create(64, 64, 2, depthStencilFormat);
        if (!target) return nullptr;
        target->beginWithClear(0, 0, 0, 0);
        node->visit();
        target->end();
        return target->newImage();
    }

    static Pixel at(cocos2d::Image* image, int x, int y) {
        const unsigned char* p = image->getData() + (y * image->getWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static void expectNear(const Pixel& got, const Pixel& want, const std::string& what,
                           int tolerance = 2) {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], tolerance) << what << ", channel " << k;
    }

    cocos2d::GLView* view = nullptr;
};

}  // namespace gl_readback
