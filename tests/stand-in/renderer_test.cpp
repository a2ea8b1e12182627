#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "2d/ActionCatmullRom.h"
#include "2d/ActionInterval.h"
#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/Layer.h"
#include "2d/OrderOfArrivalCounters.h"
#include "render_fixture.h"
#include "2d/ProtectedNode.h"
#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {
namespace {

using RendererTest = render_fixture::SceneTest;
using render_fixture::Pixel;

// The vertex colour carries opacity into RGB only when the sprite's opacity modifies RGB (on for
// a texture with premultiplied alpha, off for these straight ones), whatever the blend function.
TEST_F(RendererTest, SpritesWithBlendFunctionsAndOpacity) {
    const BlendFunc disable = BlendFunc::DISABLE, premultiplied = BlendFunc::ALPHA_PREMULTIPLIED,
                    straight = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const struct {
        const char* what;
        Pixel texel;
        Color3B tint;
        int opacity;
        BlendFunc blend;
        bool modifyRGB;
        Color4F clear;
        Pixel expected;
    } cases[] = {
        {"opaque",
         {255, 0, 0, 255},
         Color3B::WHITE,
         255,
         premultiplied,
         false,
         {0, 0, 0, 1},
         {255, 0, 0, 255}},
        {"half opacity, straight blend",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         straight,
         false,
         {0, 0, 0, 1},
         {128, 0, 0, 191}},
        // A premultiplied blend over colours that were not: the full red is added.
        {"half opacity over black",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         premultiplied,
         false,
         {0, 0, 0, 1},
         {255, 0, 0, 255}},
        {"half opacity over blue",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         premultiplied,
         false,
         {0, 0, 1, 1},
         {255, 0, 127, 255}},
        {"half opacity modifying RGB over black",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         premultiplied,
         true,
         {0, 0, 0, 1},
         {128, 0, 0, 255}},
        {"half opacity modifying RGB over blue",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         premultiplied,
         true,
         {0, 0, 1, 1},
         {128, 0, 127, 255}},
        {"half opacity modifying RGB, straight blend",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         straight,
         true,
         {0, 0, 0, 1},
         {64, 0, 0, 191}},
        {"additive over blue",
         {255, 0, 0, 255},
         Color3B::WHITE,
         255,
         BlendFunc::ADDITIVE,
         false,
         {0, 0, 1, 1},
         {255, 0, 255, 255}},
        {"tinted white",
         {255, 255, 255, 255},
         Color3B(0, 255, 0),
         255,
         premultiplied,
         false,
         {0, 0, 0, 1},
         {0, 255, 0, 255}},
        {"half-transparent texel",
         {0, 0, 255, 128},
         Color3B::WHITE,
         255,
         premultiplied,
         false,
         {1, 1, 1, 1},
         {127, 127, 255, 255}},
        {"blending off",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         disable,
         false,
         {0, 0, 1, 1},
         {255, 0, 0, 128}},
        {"blending off, modifying RGB",
         {255, 0, 0, 255},
         Color3B::WHITE,
         128,
         disable,
         true,
         {0, 0, 1, 1},
         {128, 0, 0, 128}},
    };
    for (const auto& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(texture(c.texel));
        sprite->setPosition(8, 8);  // covers (4, 4) to (12, 12)
        sprite->setColor(c.tint);
        sprite->setOpacity(static_cast<uint8_t>(c.opacity));
        sprite->updateDisplayedOpacity(255);
        sprite->updateDisplayedColor(Color3B::WHITE);
        sprite->setBlendFunc(c.blend);
        EXPECT_FALSE(sprite->isOpacityModifyRGB()) << c.what << ": a straight texture's sprite";
        sprite->setOpacityModifyRGB(c.modifyRGB);
        Image* image = render({sprite}, c.clear);
        ASSERT_NE(image, nullptr);
        expectNear(at(image, 8, 32 - 8), c.expected, c.what);
        const Pixel clear = {static_cast<int>(c.clear.r * 255), static_cast<int>(c.clear.g * 255),
                             static_cast<int>(c.clear.b * 255), static_cast<int>(c.clear.a * 255)};
        expectNear(at(image, 20, 32 - 20), clear, std::string(c.what) + " (outside)");
        image->release();
    }
}

// The texture rectangle shown, and flipped: a texture red on its left half, green on its right.
TEST_F(RendererTest, TextureRectanglesAndFlips) {
    Texture2D* halves = textureOfColumns(8, [](int x) {
        return x < 4 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
    });
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255};
    const struct {
        const char* what;
        Rect rect;
        bool flipX;
        Pixel left, right;
    } cases[] = {
        {"whole", Rect(0, 0, 8, 8), false, red, green},
        {"flipped", Rect(0, 0, 8, 8), true, green, red},
        {"right half", Rect(4, 0, 4, 8), false, green, green},
    };
    for (const auto& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(halves, c.rect);
        sprite->setFlippedX(c.flipX);
        sprite->setScale(2);
        sprite->setPosition(16, 16);
        Image* out = render({sprite}, {0, 0, 0, 1});
        ASSERT_NE(out, nullptr);
        const float half = c.rect.size.width;  // the sprite spans 16 - half to 16 + half
        expectNear(at(out, static_cast<int>(16 - half + 1), 16), c.left,
                   std::string(c.what) + " left");
        expectNear(at(out, static_cast<int>(16 + half - 2), 16), c.right,
                   std::string(c.what) + " right");
        out->release();
    }
}

// A sprite without a texture of its own shows its rectangle in its colour (the cache's white
// texture), made empty, given a null texture or a file that does not load; and any sprite
// answers a frame that shows what it shows.
TEST_F(RendererTest, ASpriteWithoutTextureShowsItsRectangleInItsColour) {
    const Pixel red{255, 0, 0, 255}, black{0, 0, 0, 255};
    const std::function<Sprite*()> makers[] = {
        [] { return Sprite::create(); },
        [] {
            Sprite* s = Sprite::createWithTexture(texture({0, 255, 0, 255}));
            s->setTexture(static_cast<Texture2D*>(nullptr));
            return s;
        },
        [] {
            Sprite* s = Sprite::create();
            s->setTexture("no-such-image.png");
            return s;
        },
    };
    for (const auto& make : makers) {
        Sprite* sprite = make();
        ASSERT_NE(sprite->getTexture(), nullptr);
        sprite->setTextureRect(Rect(0, 0, 8, 8));
        sprite->setColor(Color3B::RED);
        sprite->setPosition(16, 16);  // covers (12, 12) to (20, 20)
        expectDrawn(sprite, {{16, 16, red}, {13, 13, red}, {10, 16, black}, {22, 22, black}},
                    "no texture");
    }

    Sprite* quarter = Sprite::createWithTexture(
        textureOfColumns(8,
                         [](int x) {
                             return x < 4 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
                         }),
        Rect(4, 0, 4, 8));
    SpriteFrame* frame = quarter->getSpriteFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), quarter->getTexture());
    EXPECT_TRUE(frame->getRect().equals(Rect(4, 0, 4, 8)));
    EXPECT_EQ(frame->getOriginalSize(), Size(4, 8));
    Sprite* copy = Sprite::createWithSpriteFrame(frame);
    copy->setPosition(16, 16);
    expectDrawn(copy, {{15, 16, {0, 0, 255, 255}}, {16, 16, {0, 0, 255, 255}}, {12, 16, black}},
                "the frame of a sprite made from a texture");
    EXPECT_EQ(copy->getSpriteFrame(), frame) << "the frame it shows";

    // Shown another part or another texture, the sprite answers a frame of what it shows now.
    copy->setTextureRect(Rect(0, 0, 2, 8));
    EXPECT_TRUE(copy->getSpriteFrame()->getRect().equals(Rect(0, 0, 2, 8)));
    Texture2D* other = texture({0, 255, 0, 255});
    copy->setTexture(other);
    EXPECT_EQ(copy->getSpriteFrame()->getTexture(), other);
    EXPECT_TRUE(copy->isFrameDisplayed(copy->getSpriteFrame()));
}

// A trimmed frame (a 4 x 4 red rectangle, its centre 2 right and 2 up from that of its 8 x 8
// original) is shown in its place, and a flip mirrors that place with the pixels.
TEST_F(RendererTest, FlipsMirrorWhereATrimmedFrameSits) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture({255, 0, 0, 255}), Rect(0, 0, 4, 4),
                                                        false, Vec2(2, 2), Size(8, 8));
    const Pixel red{255, 0, 0, 255}, black{0, 0, 0, 255};
    const struct {
        const char* what;
        bool flipX, flipY;
        Vec2 offsetPosition;
        int redX, redY;  // the quarter of the 16 x 16 sprite where the rectangle shows
    } cases[] = {
        {"not flipped", false, false, Vec2(4, 4), 20, 20},
        {"flipped across", true, false, Vec2(0, 4), 12, 20},
        {"flipped upside down", false, true, Vec2(4, 0), 20, 12},
        {"flipped both ways", true, true, Vec2(0, 0), 12, 12},
    };
    for (const auto& c : cases) {
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setScale(2);
        sprite->setPosition(16, 16);  // covers (8, 8) to (24, 24)
        EXPECT_EQ(sprite->getContentSize(), Size(8, 8)) << c.what;
        EXPECT_EQ(sprite->getOffsetPosition(), c.offsetPosition) << c.what;
        std::vector<Probe> probes;
        for (int x : {12, 20})
            for (int y : {12, 20})
                probes.push_back({x, y, x == c.redX && y == c.redY ? red : black});
        expectDrawn(sprite, probes, c.what);
    }
}

// A sprite given an image by its file name shows it whole, centred on its content: the offset of
// the trimmed frame it showed before goes with that frame.
TEST_F(RendererTest, AnImageSetByFileNameDropsTheOffsetOfTheFrameBefore) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture({255, 0, 0, 255}), Rect(0, 0, 4, 4),
                                                        false, Vec2(2, 2), Size(8, 8));
    const std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 8, 8, 4));
    ASSERT_NE(Director::getInstance()->getTextureCache()->addImage(&image, "renderer_test_white"),
              nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(16, 16);
    sprite->setTexture("renderer_test_white");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2::ZERO);
    const Pixel white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // Its 8 x 8 image covers (12, 12) to (20, 20).
    expectDrawn(sprite, {{13, 13, white}, {19, 19, white}, {11, 11, black}, {21, 21, black}},
                "an image by file name after a trimmed frame");
}

// A texture shows its image as its pixel format keeps it: fewer bits, no alpha, alpha alone or
// grey. Texel (55, 154, 197) drawn over black, opaque or at alpha 128 (not premultiplied).
TEST_F(RendererTest, PixelFormatsShowWhatTheyKeepOfTheImage) {
    using F = Texture2D::PixelFormat;
    const struct {
        F format;
        int alpha;
        Pixel expected;
    } cases[] = {
        {F::RGBA8888, 255, {55, 154, 197, 255}},
        {F::RGBA8888, 128, {28, 77, 99, 191}},
        {F::RGB888, 128, {55, 154, 197, 255}},
        {F::RGB565, 128, {49, 154, 197, 255}},
        {F::RGBA4444, 255, {51, 153, 204, 255}},
        {F::RGB5A1, 255, {49, 156, 197, 255}},
        {F::RGB5A1, 128, {49, 156, 197, 255}},
        {F::RGB5A1, 127, {0, 0, 0, 255}},
        {F::A8, 255, {0, 0, 0, 255}},
        {F::I8, 128, {129, 129, 129, 255}},
        {F::AI88, 128, {65, 65, 65, 191}},
    };
    for (const auto& c : cases) {
        const std::string what = "format " + std::to_string(static_cast<int>(c.format)) +
                                 ", alpha " + std::to_string(c.alpha);
        std::vector<unsigned char> data;
        for (int i = 0; i < 64; ++i)
            data.insert(data.end(), {55, 154, 197, static_cast<unsigned char>(c.alpha)});
        auto* image = new Image();
        image->initWithRawData(data.data(), 8, 8, 4);
        auto* tex = new Texture2D();
        ASSERT_TRUE(tex->initWithImage(image, c.format)) << what;
        image->release();
        EXPECT_EQ(tex->getPixelFormat(), c.format) << what;
        Sprite* sprite = Sprite::createWithTexture(tex);
        tex->release();
        sprite->setPosition(16, 16);
        expectDrawn(sprite, {{16, 16, c.expected}}, what);
    }
}

// A format that holds no decoded pixels (a compressed one, or a number naming no format), asked
// for or set as the default, is refused with a log line: the texture keeps the image's own
// format, says so, and draws it.
TEST_F(RendererTest, AFormatPixelsCannotTakeKeepsTheImagesOwn) {
    using F = Texture2D::PixelFormat;
    const struct {
        F asked, byDefault;
    } cases[] = {{F::PVRTC4, F::AUTO},
                 {F::S3TC_DXT5, F::AUTO},
                 {static_cast<F>(99), F::AUTO},
                 {F::NONE, F::ETC},
                 {F::NONE, static_cast<F>(-7)}};
    for (const auto& c : cases) {
        const std::string what = "asked " + std::to_string(static_cast<int>(c.asked)) +
                                 ", default " + std::to_string(static_cast<int>(c.byDefault));
        std::vector<unsigned char> data;
        for (int i = 0; i < 64; ++i) data.insert(data.end(), {55, 154, 197, 255});
        auto* image = new Image();
        image->initWithRawData(data.data(), 8, 8, 4);
        auto* tex = new Texture2D();
        Texture2D::setDefaultAlphaPixelFormat(c.byDefault);
        testing::internal::CaptureStdout();
        // No format asked for: the image takes the default.
        const bool made =
            c.asked == F::NONE ? tex->initWithImage(image) : tex->initWithImage(image, c.asked);
        const std::string logged = testing::internal::GetCapturedStdout();
        Texture2D::setDefaultAlphaPixelFormat(F::AUTO);
        image->release();
        ASSERT_TRUE(made) << what;
        EXPECT_NE(logged.find("cannot be kept in format"), std::string::npos) << what;
        EXPECT_EQ(tex->getPixelFormat(), F::RGBA8888) << what;
        EXPECT_EQ(tex->getBitsPerPixelForFormat(), 32u) << what;
        Sprite* sprite = Sprite::createWithTexture(tex);
        tex->release();
        sprite->setPosition(16, 16);
        expectDrawn(sprite, {{16, 16, {55, 154, 197, 255}}}, what);
    }
}

// A texture drawn once and then given a new image (as reloading its file does) shows the new one.
TEST_F(RendererTest, ATextureGivenANewImageShowsIt) {
    Texture2D* tex = texture({255, 0, 0, 255});
    tex->retain();
    Sprite* sprite = Sprite::createWithTexture(tex);
    sprite->setPosition(16, 16);
    expectDrawn(sprite, {{16, 16, {255, 0, 0, 255}}}, "first image");
    std::vector<unsigned char> data(8 * 8 * 4, 255);  // green
    for (size_t i = 0; i < data.size(); i += 4) data[i] = data[i + 2] = 0;
    auto* image = new Image();
    image->initWithRawData(data.data(), 8, 8, 4);
    ASSERT_TRUE(tex->initWithImage(image));
    image->release();
    expectDrawn(sprite, {{16, 16, {0, 255, 0, 255}}}, "new image");
    tex->release();
}

// A texture given a new image (an init, a reload by the cache) has no mipmaps until it builds
// them again; its anti-aliased filter drops the mipmap form, so drawn smaller it still shows.
TEST_F(RendererTest, ATextureGivenANewImageHasNoMipmapsUntilBuilt) {
    const std::string path = writeStrip("mipmapped.png", {{0, 255, 0, 255}});
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* tex = cache->addImage(path);
    ASSERT_NE(tex, nullptr);
    Sprite* sprite = Sprite::createWithTexture(tex);
    sprite->setPosition(16, 16);
    sprite->setScale(0.5f);
    struct Case {
        const char* what;
        std::function<bool()> renew;
        bool drawn;  // an image of the strip's green
    };
    const Case cases[] = {
        {"initWithImage",
         [&] {
             Image image;
             return image.initWithImageFile(path) && tex->initWithImage(&image);
         },
         true},
        {"the cache's reload", [&] { return cache->reloadTexture(path); }, true},
        {"initWithString", [&] { return tex->initWithString("x", "Arial", 12); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tex->generateMipmap();
        ASSERT_TRUE(tex->hasMipmaps());
        tex->setAntiAliasTexParameters();
        ASSERT_EQ(tex->getTexParameters().minFilter,
                  static_cast<unsigned>(GL_LINEAR_MIPMAP_NEAREST));
        ASSERT_TRUE(c.renew());
        EXPECT_FALSE(tex->hasMipmaps());
        EXPECT_EQ(tex->getTexParameters().minFilter, static_cast<unsigned>(GL_LINEAR));
        if (c.drawn) expectDrawn(sprite, {{16, 16, {0, 255, 0, 255}}}, "drawn smaller");
    }
    FileUtils::getInstance()->removeFile(path);
}

// A texture given an image answers the program it draws with, the position-texture one, until
// another is set; a texture without an image has none.
TEST_F(RendererTest, ATextureAnswersTheProgramItDrawsWith) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    Texture2D* tex = texture({255, 0, 0, 255});
    EXPECT_EQ(tex->getGLProgram(), cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    GLProgram* other = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    tex->setGLProgram(other);
    EXPECT_EQ(tex->getGLProgram(), other);
    auto* empty = new Texture2D();
    EXPECT_EQ(empty->getGLProgram(), nullptr);
    empty->release();
}

// releaseGLTexture deletes the GL texture: the texture has no name and its sprite no longer shows
// its image, until the texture is given an image again.
TEST_F(RendererTest, AReleasedGLTextureIsGoneUntilANewImage) {
    Texture2D* tex = texture({255, 0, 0, 255});
    tex->retain();
    Sprite* sprite = Sprite::createWithTexture(tex);
    sprite->setPosition(16, 16);
    expectDrawn(sprite, {{16, 16, {255, 0, 0, 255}}}, "before");
    const GLuint name = tex->getName();
    tex->releaseGLTexture();
    EXPECT_EQ(tex->getName(), 0u);
    EXPECT_FALSE(glIsTexture(name));
    expectDrawn(sprite, {{16, 16, {0, 0, 0, 255}}}, "released");
    std::vector<unsigned char> data(8 * 8 * 4, 255);
    auto* image = new Image();
    image->initWithRawData(data.data(), 8, 8, 4);
    ASSERT_TRUE(tex->initWithImage(image));
    image->release();
    EXPECT_NE(tex->getName(), 0u);
    expectDrawn(sprite, {{16, 16, {255, 255, 255, 255}}}, "a new image");
    tex->release();
}

// Children of negative z under their parent, the others over it in z then arrival order; a
// global z puts a node after every node of a lower one.
TEST_F(RendererTest, SceneOrderFollowsLocalAndGlobalZ) {
    const struct {
        const char* what;
        int redZ, greenZ;
        float greenGlobalZ;
        Pixel expected;  // where the two overlap
    } cases[] = {
        {"arrival order", 0, 0, 0, {0, 255, 0, 255}},
        {"local z", 1, 0, 0, {255, 0, 0, 255}},
        {"negative z under the parent", -1, -1, 0, {0, 0, 255, 255}},
        {"global z", 1, 0, 1, {0, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        Sprite* parent = Sprite::createWithTexture(texture({0, 0, 255, 255}, 16));
        parent->setPosition(16, 16);
        Sprite* red = Sprite::createWithTexture(texture({255, 0, 0, 255}));
        Sprite* green = Sprite::createWithTexture(texture({0, 255, 0, 255}));
        red->setPosition(8, 8);
        green->setPosition(8, 8);
        green->setGlobalZOrder(c.greenGlobalZ);
        parent->addChild(red, c.redZ);
        parent->addChild(green, c.greenZ);
        Image* image = render({parent}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        // The parent spans (8, 8) to (24, 24); its children sit at (12, 12) to (20, 20).
        expectNear(at(image, 16, 32 - 16), c.expected, c.what);
        expectNear(at(image, 9, 32 - 9), {0, 0, 255, 255}, std::string(c.what) + " (parent)");
        image->release();
    }
}

// A node's protected children draw between its plain ones: the plain ones below zero, the
// protected ones below zero, the node, the other protected ones, then the other plain ones.
TEST_F(RendererTest, ProtectedChildrenDrawBetweenThePlainOnes) {
    const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const struct {
        int plainZ, protectedZ;
        Pixel expected;  // the plain child is red, the protected one blue
    } cases[] = {{0, -1, red}, {0, 0, red}, {-1, -1, blue}, {-1, 0, blue}, {1, 0, red}};
    for (const auto& c : cases) {
        ProtectedNode* node = ProtectedNode::create();
        Sprite* plain = Sprite::createWithTexture(texture(red));
        Sprite* guarded = Sprite::createWithTexture(texture(blue));
        plain->setPosition(16, 16);
        guarded->setPosition(16, 16);
        node->addProtectedChild(guarded, c.protectedZ);
        node->addChild(plain, c.plainZ);
        expectDrawn(
            node, {{16, 16, c.expected}},
            "plain " + std::to_string(c.plainZ) + ", protected " + std::to_string(c.protectedZ));
    }
}

// Children of one z order draw in order of arrival, also where the counters of arrival pass the
// largest int: the later of two squares, added or reordered there, covers the earlier one.
TEST_F(RendererTest, LaterArrivalsDrawOverEarlierOnesPastTheLargestInt) {
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255};
    const std::int64_t last = std::numeric_limits<int>::max();
    const struct {
        const char* what;
        std::function<void(ProtectedNode*, Sprite* earlier, Sprite* later)> arrive;
    } cases[] = {
        {"added", [](ProtectedNode* node, Sprite* earlier,
                     Sprite* later) { node->addChild(earlier), node->addChild(later); }},
        {"reordered",
         [](ProtectedNode* node, Sprite* earlier, Sprite* later) {
             order_of_arrival::setNextForChildren(1);
             node->addChild(later), node->addChild(earlier);
             order_of_arrival::setNextForChildren(last);
             node->reorderChild(earlier, 0), node->reorderChild(later, 0);
         }},
        {"protected",
         [](ProtectedNode* node, Sprite* earlier, Sprite* later) {
             node->addProtectedChild(earlier), node->addProtectedChild(later);
         }},
    };
    for (const auto& c : cases) {
        order_of_arrival::setNextForChildren(last);
        order_of_arrival::setNextForProtectedChildren(last);
        ProtectedNode* node = ProtectedNode::create();
        Sprite* earlier = Sprite::createWithTexture(texture(red));
        Sprite* later = Sprite::createWithTexture(texture(green));
        earlier->setPosition(16, 16);
        later->setPosition(16, 16);
        c.arrive(node, earlier, later);
        expectDrawn(node, {{16, 16, green}}, c.what);
        EXPECT_LT(earlier->getOrderOfArrival(), later->getOrderOfArrival()) << c.what;
    }
}

// A sprite placed by a transform set by hand moves when its position changes on a later frame.
TEST_F(RendererTest, ATransformSetByHandGivesWayToANewPosition) {
    Sprite* sprite = Sprite::createWithTexture(texture({255, 0, 0, 255}));
    Mat4 byHand;
    Mat4::createTranslation(4, 4, 0, &byHand);
    sprite->setNodeToParentTransform(byHand);  // covers (4, 4) to (12, 12)
    const Pixel red{255, 0, 0, 255}, black{0, 0, 0, 255};
    expectDrawn(sprite, {{8, 8, red}, {20, 20, black}}, "by hand");
    sprite->setPosition(20, 20);  // covers (16, 16) to (24, 24)
    expectDrawn(sprite, {{8, 8, black}, {20, 20, red}}, "moved");
}

// A global z that is no number draws with the nodes of global z 0, in scene order, and leaves
// the others in their order: a red square of global z 1 stays over a green one of 0 queued after
// a white one of no number, which covers its parent of 0 drawn before it; a second white one
// of no number stays under the red one it overlaps.
TEST_F(RendererTest, AGlobalZOfNoNumberDrawsAmongThoseOfZero) {
    Sprite* parent = Sprite::createWithTexture(texture({0, 0, 255, 255}, 16));
    parent->setPosition(16, 16);  // covers (8, 8) to (24, 24)
    Sprite* red = Sprite::createWithTexture(texture({255, 0, 0, 255}));
    Sprite* odd = Sprite::createWithTexture(texture({255, 255, 255, 255}, 4));
    Sprite* green = Sprite::createWithTexture(texture({0, 255, 0, 255}));
    red->setPosition(8, 8);  // covers (12, 12) to (20, 20)
    green->setPosition(8, 8);
    odd->setPosition(1, 1);  // covers (7, 7) to (11, 11)
    red->setGlobalZOrder(1);
    odd->setGlobalZOrder(std::nanf(""));
    Sprite* under = Sprite::createWithTexture(texture({255, 255, 255, 255}, 4));
    under->setPosition(5, 5);  // covers (11, 11) to (15, 15)
    under->setGlobalZOrder(std::nanf(""));
    parent->addChild(red);
    parent->addChild(odd);
    parent->addChild(under);
    parent->addChild(green);
    expectDrawn(parent,
                {{16, 16, {255, 0, 0, 255}},
                 {13, 13, {255, 0, 0, 255}},
                 {9, 9, {255, 255, 255, 255}},
                 {22, 22, {0, 0, 255, 255}}},
                "a global z of no number");
}

// Quads of one texture, program and blend function go in one draw call; any change splits.
TEST_F(RendererTest, BatchesByTextureProgramAndBlendFunction) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    Texture2D* a = texture({255, 0, 0, 255});
    Texture2D* b = texture({0, 255, 0, 255});
    const struct {
        const char* what;
        bool batching;
        std::vector<int> textures;  // 0: a, 1: b, 2: a with additive blending
        unsigned int calls;
    } cases[] = {
        {"one texture", true, {0, 0, 0, 0, 0}, 1},
        {"one texture, batching off", false, {0, 0, 0, 0, 0}, 5},
        {"two textures in runs", true, {0, 0, 1, 1, 1}, 2},
        {"alternating", true, {0, 1, 0, 1}, 4},
        {"a blend change", true, {0, 0, 2, 0}, 3},
    };
    for (const auto& c : cases) {
        renderer->setBatching(c.batching);
        std::vector<Node*> nodes;
        for (int t : c.textures) {
            Sprite* s = Sprite::createWithTexture(t == 1 ? b : a);
            if (t == 2) s->setBlendFunc(BlendFunc::ADDITIVE);
            s->setPosition(8, 8);
            nodes.push_back(s);
        }
        renderer->resetStats();
        Image* image = render(nodes, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(renderer->getDrawnBatches(), c.calls) << c.what;
        EXPECT_EQ(renderer->getDrawnVertices(), 4 * c.textures.size()) << c.what;
        image->release();
    }
}

// A batch of more quads than 16-bit indices reach is still one batch, drawn whole: the quad past
// the first 16,384 shows too.
TEST_F(RendererTest, ABatchBeyondSixteenBitIndicesIsDrawnWhole) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    Texture2D* red = texture({255, 0, 0, 255});
    std::vector<Node*> nodes;
    for (int i = 0; i <= 65536 / 4; ++i) {
        Sprite* s = Sprite::createWithTexture(red);
        s->setPosition(i == 65536 / 4 ? Vec2(24, 24) : Vec2(8, 8));
        nodes.push_back(s);
    }
    renderer->resetStats();
    Image* image = render(nodes, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    expectNear(at(image, 24, 32 - 24), {255, 0, 0, 255}, "the last quad");
    expectNear(at(image, 8, 32 - 8), {255, 0, 0, 255}, "the first ones");
    expectNear(at(image, 24, 32 - 8), {0, 0, 0, 255}, "nothing else");
    image->release();
}

// Quads queued alike after a group's mark never join the entry before it: the group draws its
// own quads alone, and the frame the ones queued before the mark.
TEST_F(RendererTest, AGroupDrawsOnlyTheQuadsQueuedSinceItsMark) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    GLProgramState* state = GLProgramState::getOrCreateWithBuiltInName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(state, nullptr);
    const unsigned int name = texture({255, 0, 0, 255})->getName();
    const V3F_C4B_T2F_Quad quads[2] = {};
    const BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    renderer->addQuads(0, name, state, blend, quads, 2, Mat4());
    const std::size_t mark = renderer->beginGroup();
    renderer->addQuads(0, name, state, blend, quads, 1, Mat4());
    renderer->addQuads(0, name, state, blend, quads, 2, Mat4());
    renderer->resetStats();
    renderer->endGroup(mark);
    EXPECT_EQ(renderer->getDrawnVertices(), 12u);
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    renderer->resetStats();
    renderer->render();
    EXPECT_EQ(renderer->getDrawnVertices(), 8u);
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
}

// The frame's batches read back after it is drawn show the quads as drawn: a batch of quads
// queued apart (gathered), one of a single run (drawn where it was queued), and a render nested
// in a command's function; quads queued for the next frame change none of them.
TEST_F(RendererTest, TheFrameKeepsItsQuadBatchesAsDrawn) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    GLProgramState* state = GLProgramState::getOrCreateWithBuiltInName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(state, nullptr);
    const unsigned int a = texture({255, 0, 0, 255})->getName();
    const unsigned int b = texture({0, 255, 0, 255})->getName();
    const BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    // Quad i has its top left corner at (i, 10 * i); queued moved by (100, 0).
    const auto quad = [](int i) {
        V3F_C4B_T2F_Quad q;
        q.tl.vertices = Vec3(static_cast<float>(i), 10.0f * static_cast<float>(i), 0);
        return q;
    };
    Mat4 moved;
    moved.m[12] = 100;
    const auto queue = [&](float order, unsigned int texture, int i) {
        const V3F_C4B_T2F_Quad q = quad(i);
        renderer->addQuads(order, texture, state, blend, &q, 1, moved);
    };
    // The top left corners of a batch's quads.
    const auto corners = [](const DrawnBatch& batch) {
        std::vector<Vec2> found;
        for (std::size_t v = 0; v < batch.vertices.size(); v += 4)
            found.push_back(batch.vertices[v].vertices);
        return found;
    };

    queue(1, a, 0);
    queue(2, b, 1);
    queue(1, a, 2);
    renderer->render();
    queue(1, a, 3);  // the next frame's
    {
        const std::vector<DrawnBatch>& batches = renderer->getRecordedBatches();
        ASSERT_EQ(batches.size(), 2u);
        EXPECT_EQ(batches[0].textureName, a);
        EXPECT_EQ(corners(batches[0]), (std::vector<Vec2>{{100, 0}, {102, 20}}));
        EXPECT_EQ(batches[1].textureName, b);
        EXPECT_EQ(corners(batches[1]), (std::vector<Vec2>{{101, 10}}));
    }
    renderer->render();
    {
        const std::vector<DrawnBatch>& batches = renderer->getRecordedBatches();
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(corners(batches[0]), (std::vector<Vec2>{{103, 30}}));
    }

    // A command's function queues a quad and renders: the nested render draws it, and what
    // the frame draws after the command is kept beside it.
    CustomCommand command;
    command.init(2);
    command.func = [&] {
        queue(5, b, 4);
        renderer->render();
    };
    queue(1, a, 5);
    renderer->addCommand(&command);
    queue(3, a, 6);
    renderer->render();
    const std::vector<DrawnBatch>& batches = renderer->getRecordedBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(corners(batches[0]), (std::vector<Vec2>{{104, 40}}));
    EXPECT_EQ(corners(batches[1]), (std::vector<Vec2>{{106, 60}}));

    // A quad a command's function queues without rendering waits for the next frame.
    CustomCommand queuing;
    queuing.init(1);
    queuing.func = [&] { queue(1, b, 7); };
    renderer->addCommand(&queuing);
    renderer->render();
    EXPECT_TRUE(renderer->getRecordedBatches().empty());
    renderer->render();
    const std::vector<DrawnBatch>& next = renderer->getRecordedBatches();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(corners(next[0]), (std::vector<Vec2>{{107, 70}}));

    // A single triangle drawn from vertices is kept as well.
    const V2F_C4B_T2F triangle[3] = {};
    renderer->drawVertices(a, state, blend, triangle, 3, GL_TRIANGLES, Mat4());
    const std::vector<DrawnBatch>& withTriangle = renderer->getRecordedBatches();
    ASSERT_EQ(withTriangle.size(), 2u);
    EXPECT_EQ(withTriangle[1].vertices.size(), 3u);
    EXPECT_EQ(withTriangle[1].indices.size(), 3u);
}

// A draw node's filled shapes, round dots and segments, and outlines, with colour alpha.
TEST_F(RendererTest, DrawNodeShapes) {
    const Color4F red(1, 0, 0, 1), green(0, 1, 0, 1), halfBlue(0, 0, 1, 0.5f);
    const struct {
        const char* what;
        void (*draw)(DrawNode*, const Color4F&);
        Color4F color;
        std::vector<std::pair<std::array<int, 2>, Pixel>> probes;  // (x, y from the bottom)
    } cases[] = {
        {"solid rect",
         [](DrawNode* d, const Color4F& c) {
             d->drawSolidRect({4, 4}, {12, 20}, c);
         },
         red,
         {{{8, 8}, {255, 0, 0, 255}}, {{8, 22}, {0, 0, 0, 255}}, {{14, 8}, {0, 0, 0, 255}}}},
        {"dot",
         [](DrawNode* d, const Color4F& c) {
             d->drawDot({16, 16}, 8, c);
         },
         green,
         {{{16, 16}, {0, 255, 0, 255}}, {{22, 16}, {0, 255, 0, 255}}, {{9, 9}, {0, 0, 0, 255}}}},
        {"segment",
         [](DrawNode* d, const Color4F& c) {
             d->drawSegment({4, 16}, {28, 16}, 3, c);
         },
         red,
         {{{16, 16}, {255, 0, 0, 255}}, {{16, 18}, {255, 0, 0, 255}}, {{16, 21}, {0, 0, 0, 255}}}},
        {"half-transparent triangle",
         [](DrawNode* d, const Color4F& c) {
             d->drawTriangle({0, 0}, {32, 0}, {0, 32}, c);
         },
         halfBlue,
         {{{4, 4}, {0, 0, 128, 255}}, {{28, 28}, {0, 0, 0, 255}}}},
        {"rect outline",
         [](DrawNode* d, const Color4F& c) {
             d->drawRect({4.5f, 4.5f}, {20.5f, 20.5f}, c);
         },
         green,
         {{{4, 12}, {0, 255, 0, 255}}, {{12, 12}, {0, 0, 0, 255}}}},
        {"segment of no length: a dot",
         [](DrawNode* d, const Color4F& c) {
             d->drawSegment({16, 16}, {16, 16}, 4, c);
         },
         red,
         {{{16, 16}, {255, 0, 0, 255}}, {{18, 14}, {255, 0, 0, 255}}, {{16, 22}, {0, 0, 0, 255}}}},
        {"point of size 8",
         [](DrawNode* d, const Color4F& c) {
             d->drawPoint({16, 16}, 8, c);
         },
         red,
         {{{13, 19}, {255, 0, 0, 255}}, {{22, 16}, {0, 0, 0, 255}}, {{16, 10}, {0, 0, 0, 255}}}},
        {"polygon of a border of negative width: none",
         [](DrawNode* d, const Color4F& c) {
             const Vec2 square[] = {{8, 8}, {24, 8}, {24, 24}, {8, 24}};
             d->drawPolygon(square, 4, c, -3, Color4F(0, 1, 0, 1));
         },
         red,
         {{{9, 16}, {255, 0, 0, 255}}, {{6, 16}, {0, 0, 0, 255}}}},
        {"closed outline of three points",
         [](DrawNode* d, const Color4F& c) {
             const Vec2 corners[] = {{4.5f, 4.5f}, {28.5f, 4.5f}, {4.5f, 28.5f}};
             d->drawPoly(corners, 3, true, c);
         },
         green,
         {{{4, 16}, {0, 255, 0, 255}}, {{10, 12}, {0, 0, 0, 255}}}},
        {"curve of no segments: a straight line",
         [](DrawNode* d, const Color4F& c) {
             d->drawQuadBezier({4, 16}, {16, 30}, {28, 16}, 0, c);
         },
         green,
         {{{16, 16}, {0, 255, 0, 255}}, {{16, 22}, {0, 0, 0, 255}}}},
    };
    for (const auto& c : cases) {
        DrawNode* node = DrawNode::create();
        c.draw(node, c.color);
        Image* image = render({node}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        for (const auto& [where, expected] : c.probes)
            expectNear(at(image, where[0], 31 - where[1]), expected,
                       std::string(c.what) + " at " + std::to_string(where[0]) + "," +
                           std::to_string(where[1]));
        image->release();
    }
    // The outlines leave GL's line width as they found it.
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    // Colours reach the vertices rounded to the nearest byte.
    DrawNode* node = DrawNode::create();
    node->drawTriangle({0, 0}, {32, 0}, {0, 32}, Color4F(0.2f, 0.5f, 0.7f, 0.5f));
    Image* image = render({node}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    image->release();
    const std::vector<DrawnBatch>& batches =
        Director::getInstance()->getRenderer()->getRecordedBatches();
    ASSERT_FALSE(batches.empty());
    ASSERT_FALSE(batches.back().vertices.empty());
    const Color4B got = batches.back().vertices[0].colors;
    EXPECT_EQ((std::array<int, 4>{got.r, got.g, got.b, got.a}),
              (std::array<int, 4>{51, 128, 179, 128}));
}

// A draw node's outlines are two pixels wide: each shape crosses column 16 horizontally at y = 16
// and lights two rows there, whatever width GL was left with.
TEST_F(RendererTest, DrawNodeOutlinesAreTwoPixelsWide) {
    const Color4F red(1, 0, 0, 1);
    const struct {
        const char* what;
        void (*draw)(DrawNode*, const Color4F&);
    } cases[] = {
        {"line",
         [](DrawNode* d, const Color4F& c) {
             d->drawLine({4, 16}, {28, 16}, c);
         }},
        {"rect",
         [](DrawNode* d, const Color4F& c) {
             d->drawRect({4, 16}, {28, 30}, c);
         }},
        {"circle",
         [](DrawNode* d, const Color4F& c) {
             d->drawCircle({16, 26}, 10, 0, 32, false, c);
         }},
        {"quadratic Bezier",
         [](DrawNode* d, const Color4F& c) {
             d->drawQuadBezier({4, 16}, {16, 16}, {28, 16}, 8, c);
         }},
        {"cubic Bezier",
         [](DrawNode* d, const Color4F& c) {
             d->drawCubicBezier({4, 16}, {10, 16}, {22, 16}, {28, 16}, 8, c);
         }},
    };
    glLineWidth(5);  // a script's GL width does not reach the node
    for (const auto& c : cases) {
        DrawNode* node = DrawNode::create();
        c.draw(node, red);
        Image* image = render({node}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        int rows = 0;
        for (int y = 8; y < 24; ++y) rows += at(image, 16, 31 - y)[0] > 128 ? 1 : 0;
        EXPECT_EQ(rows, 2) << c.what;
        image->release();
    }
    glLineWidth(1);
}

// ---- a draw node against a model of its filled shapes: which pixel centres each covers by
// exact geometry, in the node's own space (the pixel centre carried back through the node's
// transform), blended in order

namespace draw_node_model {

struct Shape {
    enum Kind { Dot, Segment, Rect, Polygon } kind;
    std::vector<Vec2> points;  // the dot's centre, the segment's ends, the rect's corners, or
                               // a convex polygon's vertices
    float radius = 0;          // dot and segment; a polygon's border width
    Color4F colour, border;
};

double distanceTo(const Vec2& q, const Vec2& a, const Vec2& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t =
        len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    const double ex = q.x - (a.x + t * dx), ey = q.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Inside a polygon by the nonzero rule; the distance to its outline.
bool inside(const std::vector<Vec2>& p, const Vec2& q, double* edge) {
    int winding = 0;
    *edge = 1e30;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        *edge = std::min(*edge, distanceTo(q, a, b));
        const double cross = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
        if (a.y <= q.y && b.y > q.y && cross > 0) ++winding;
        if (a.y > q.y && b.y <= q.y && cross < 0) --winding;
    }
    return winding != 0;
}

// Whether a border of the width each side of the outline overlaps itself inside: at some corner
// the inner edge of the band runs past the middle of an edge beside it.
bool folds(const std::vector<Vec2>& p, double width) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        if (lu <= 0 || lv <= 0) return true;
        const double turn = std::acos(std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0));
        if (width * std::tan(turn / 2) > std::min(lu, lv) / 2) return true;
    }
    return false;
}

enum class Cover { Out, In, Unsure };

Cover classify(bool in, double edge, double rim) {
    return edge < rim ? Cover::Unsure : in ? Cover::In : Cover::Out;
}

// The pixel the shapes give at a node-space point, blended over transparency in order; nothing
// where the point lies within `rim` of an edge. A polygon's border is a band its width each side
// of the outline; how far it reaches beyond an outer corner is the join's to shape.
std::optional<Pixel> expected(const std::vector<Shape>& shapes, const Vec2& q, double rim) {
    double r = 0, g = 0, b = 0, a = 0;
    const auto over = [&](const Color4F& c) {
        const double ca = std::clamp(c.a, 0.0f, 1.0f);
        r = std::clamp(c.r, 0.0f, 1.0f) * ca + r * (1 - ca);
        g = std::clamp(c.g, 0.0f, 1.0f) * ca + g * (1 - ca);
        b = std::clamp(c.b, 0.0f, 1.0f) * ca + b * (1 - ca);
        a = ca + a * (1 - ca);
    };
    for (const Shape& s : shapes) {
        Cover fill = Cover::Out, border = Cover::Out;
        double edge = 0;
        switch (s.kind) {
            case Shape::Dot: {
                const double d = std::hypot(q.x - s.points[0].x, q.y - s.points[0].y);
                fill = classify(d < s.radius, std::fabs(d - s.radius), rim);
                break;
            }
            case Shape::Segment: {
                const double d = distanceTo(q, s.points[0], s.points[1]);
                fill = classify(d < s.radius, std::fabs(d - s.radius), rim);
                break;
            }
            case Shape::Rect:
            case Shape::Polygon: {
                const bool in = inside(s.points, q, &edge);
                fill = classify(in, edge, rim);
                if (s.kind == Shape::Polygon && s.radius > 0) {
                    border = classify(edge < s.radius, std::fabs(edge - s.radius), rim);
                    if (!in && border == Cover::Out)
                        for (const Vec2& corner : s.points)
                            if (std::hypot(q.x - corner.x, q.y - corner.y) < 4 * s.radius + rim)
                                border = Cover::Unsure;
                    // A border too wide for its corners folds over itself: there the band
                    // is the mitre's to shape.
                    if (folds(s.points, s.radius) && edge < 4 * s.radius + rim)
                        border = Cover::Unsure;
                }
                break;
            }
        }
        if (fill == Cover::Unsure || border == Cover::Unsure) return std::nullopt;
        if (fill == Cover::In) over(s.colour);
        if (border == Cover::In) over(s.border);
    }
    const auto byte = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    return Pixel{byte(r), byte(g), byte(b), byte(a)};
}

// The pixels of a render that differ from the model's by more than 3 in a channel: how many, and
// the first three described.
struct PixelTally {
    int wrong = 0;
    std::string first;

    void check(const Pixel& got, const Pixel& want, int x, int y) {
        bool same = true;
        for (int k = 0; k < 4; ++k) same = same && std::abs(got[k] - want[k]) <= 3;
        if (same || wrong++ >= 3) return;
        char text[120];
        std::snprintf(text, sizeof text,
                      "\n  pixel (%d,%d from the top): %d,%d,%d,%d, want %d,%d,%d,%d", x, y, got[0],
                      got[1], got[2], got[3], want[0], want[1], want[2], want[3]);
        first += text;
    }
};

}  // namespace draw_node_model

// Seeded random dots, segments, rectangles, triangles, polygons with borders and ellipses in a
// node placed at random (inside a parent or not) match the model pixel for pixel outside the
// rims of their edges, translucent ones included.
TEST_F(RendererTest, DrawNodeFilledShapesMatchTheModel) {
    using namespace draw_node_model;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        std::mt19937 random(seed);
        const auto number = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        const auto pick = [&](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };
        const auto point = [&] {
            return Vec2(std::round(number(-4, 28)), std::round(number(-4, 28)));
        };
        const auto colour = [&] {
            const float v[] = {0, 0.5f, 1};
            return Color4F(v[pick(3)], v[pick(3)], v[pick(3)], pick(2) ? 1.0f : 0.5f);
        };
        // A convex polygon: n points around a centre at increasing angles.
        const auto convex = [&](int n) {
            const Vec2 c = point();
            const float radius = number(4, 14), turn = number(0, 6.3f);
            std::vector<Vec2> p;
            for (int i = 0; i < n; ++i) {
                const float angle = turn + 6.2831853f *
                                               (static_cast<float>(i) + number(0.1f, 0.6f)) /
                                               static_cast<float>(n);
                p.emplace_back(c.x + radius * std::cos(angle), c.y + radius * std::sin(angle));
            }
            return p;
        };
        DrawNode* node = DrawNode::create();
        std::vector<Shape> shapes;
        std::string steps;
        char text[200];
        const int count = 1 + pick(3);
        for (int i = 0; i < count; ++i) {
            const Color4F c = colour();
            switch (pick(7)) {
                case 0: {
                    const Vec2 at = point();
                    const float r = number(1, 10);
                    node->drawDot(at, r, c);
                    shapes.push_back({Shape::Dot, {at}, r, c, {}});
                    std::snprintf(text, sizeof text, "dot (%g,%g) r %g", at.x, at.y, r);
                    break;
                }
                case 1: {
                    const Vec2 a = point(), b = point();
                    const float r = number(1, 5);
                    node->drawSegment(a, b, r, c);
                    shapes.push_back({Shape::Segment, {a, b}, r, c, {}});
                    std::snprintf(text, sizeof text, "segment (%g,%g) (%g,%g) r %g", a.x, a.y, b.x,
                                  b.y, r);
                    break;
                }
                case 2: {
                    const Vec2 a = point(), b = point();
                    node->drawSolidRect(a, b, c);
                    shapes.push_back(
                        {Shape::Rect, {a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)}, 0, c, {}});
                    std::snprintf(text, sizeof text, "solid rect (%g,%g) (%g,%g)", a.x, a.y, b.x,
                                  b.y);
                    break;
                }
                case 3: {
                    const auto p = convex(3);
                    node->drawTriangle(p[0], p[1], p[2], c);
                    shapes.push_back({Shape::Polygon, p, 0, c, {}});
                    std::snprintf(text, sizeof text, "triangle");
                    break;
                }
                case 4: {
                    const auto p = convex(3 + pick(4));
                    node->drawSolidPoly(p.data(), static_cast<unsigned>(p.size()), c);
                    shapes.push_back({Shape::Polygon, p, 0, c, {}});
                    std::snprintf(text, sizeof text, "solid poly of %zu", p.size());
                    break;
                }
                case 5: {
                    const auto p = convex(3 + pick(4));
                    const float width = number(1, 3);
                    const Color4F border = colour();
                    node->drawPolygon(p.data(), static_cast<int>(p.size()), c, width, border);
                    shapes.push_back({Shape::Polygon, p, width, c, border});
                    std::snprintf(text, sizeof text, "polygon of %zu, border %g (%g,%g,%g,%g)",
                                  p.size(), width, border.r, border.g, border.b, border.a);
                    break;
                }
                default: {
                    const Vec2 at = point();
                    const float r = number(3, 12), angle = number(0, 6), sx = number(0.5f, 1.5f),
                                sy = number(0.5f, 1.5f);
                    const unsigned segments = 3 + static_cast<unsigned>(pick(30));
                    node->drawSolidCircle(at, r, angle, segments, sx, sy, c);
                    std::vector<Vec2> p;
                    for (unsigned k = 0; k < segments; ++k) {
                        const double t = angle + 2 * M_PI * k / segments;
                        p.emplace_back(static_cast<float>(at.x + r * std::cos(t) * sx),
                                       static_cast<float>(at.y + r * std::sin(t) * sy));
                    }
                    shapes.push_back({Shape::Polygon, p, 0, c, {}});
                    std::snprintf(text, sizeof text, "solid circle (%g,%g) r %g of %u", at.x, at.y,
                                  r, segments);
                    break;
                }
            }
            std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text),
                          " colour (%g,%g,%g,%g)", c.r, c.g, c.b, c.a);
            steps += "\n  " + std::string(text);
        }
        // The node's place: node space to the target's, and back.
        const float degrees = pick(2) ? 0.0f : std::round(number(0, 360));
        const float scale = pick(2) ? 1.0f : number(0.6f, 1.4f);
        const Vec2 position(std::round(number(0, 12)), std::round(number(0, 12)));
        node->setPosition(position);
        node->setRotation(degrees);
        node->setScale(scale);
        std::snprintf(text, sizeof text, "\n  at (%g,%g) rotated %g scaled %g", position.x,
                      position.y, degrees, scale);
        steps += text;
        const double turn = -degrees * M_PI / 180;
        const auto toNode = [&](double x, double y) {
            const double dx = x - position.x, dy = y - position.y;
            return Vec2(static_cast<float>((std::cos(turn) * dx + std::sin(turn) * dy) / scale),
                        static_cast<float>((-std::sin(turn) * dx + std::cos(turn) * dy) / scale));
        };
        Image* image = render({node}, {0, 0, 0, 0});
        ASSERT_NE(image, nullptr);
        draw_node_model::PixelTally tally;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const std::optional<Pixel> want =
                    expected(shapes, toNode(x + 0.5, 31.5 - y), 0.75 / scale);
                if (want) tally.check(at(image, x, y), *want, x, y);
            }
        image->release();
        EXPECT_EQ(tally.wrong, 0) << "seed " << seed << ":" << steps << tally.first;
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// Seeded random outlines (lines, rectangles, polygons, circles, Bezier curves and splines, each
// of `segments` straight pieces through points of its formula) in a node placed at random match
// the model: lit along the pieces, dark beyond the two-pixel width, the last outline over the
// earlier ones.
TEST_F(RendererTest, DrawNodeOutlinesMatchTheModel) {
    for (unsigned seed = 1; seed <= 80; ++seed) {
        std::mt19937 random(seed);
        const auto number = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        const auto pick = [&](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };
        const auto point = [&] { return Vec2(number(-2, 30), number(-2, 30)); };
        const Color4F colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        DrawNode* node = DrawNode::create();
        // Each outline as pieces from point to point, in node space, and its colour.
        std::vector<std::pair<std::vector<std::pair<Vec2, Vec2>>, Color4F>> outlines;
        std::string steps;
        const auto through = [](const std::vector<Vec2>& p, bool closed) {
            std::vector<std::pair<Vec2, Vec2>> pieces;
            for (std::size_t i = 1; i < p.size(); ++i) pieces.emplace_back(p[i - 1], p[i]);
            if (closed && p.size() > 2) pieces.emplace_back(p.back(), p.front());
            return pieces;
        };
        // segments + 1 points of a curve at t = 0, 1/segments, ..., 1.
        const auto curve = [](unsigned segments, const std::function<Vec2(double)>& at) {
            std::vector<Vec2> p;
            for (unsigned i = 0; i <= segments; ++i) p.push_back(at(double(i) / segments));
            return p;
        };
        const int count = 1 + pick(3);
        for (int i = 0; i < count; ++i) {
            const Color4F c = colours[pick(3)];
            const unsigned segments = 1 + static_cast<unsigned>(pick(24));
            std::vector<Vec2> p;
            bool closed = false;
            switch (pick(8)) {
                case 0:
                    p = {point(), point()};
                    node->drawLine(p[0], p[1], c);
                    steps += "\n  line";
                    break;
                case 1: {
                    const Vec2 a = point(), b = point();
                    node->drawRect(a, b, c);
                    p = {a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)};
                    closed = true;
                    steps += "\n  rect";
                    break;
                }
                case 2:
                    p = {point(), point(), point(), point()};
                    node->drawRect(p[0], p[1], p[2], p[3], c);
                    closed = true;
                    steps += "\n  rect of four corners";
                    break;
                case 3:
                    for (int k = 2 + pick(4); k > 0; --k) p.push_back(point());
                    closed = pick(2);
                    node->drawPoly(p.data(), static_cast<unsigned>(p.size()), closed, c);
                    steps += "\n  poly";
                    break;
                case 4: {
                    const Vec2 centre = point();
                    const float r = number(2, 14), angle = number(0, 6), sx = number(0.5f, 1.5f),
                                sy = number(0.5f, 1.5f);
                    const bool line = pick(2);
                    const unsigned n = 3 + segments;
                    node->drawCircle(centre, r, angle, n, line, sx, sy, c);
                    for (unsigned k = 0; k < n; ++k) {
                        const double a = angle + 2 * M_PI * k / n;
                        p.emplace_back(static_cast<float>(centre.x + r * std::cos(a) * sx),
                                       static_cast<float>(centre.y + r * std::sin(a) * sy));
                    }
                    outlines.push_back({through(p, true), c});
                    if (line) outlines.back().first.emplace_back(p[0], centre);
                    p.clear();
                    steps += "\n  circle";
                    break;
                }
                case 5: {
                    const Vec2 a = point(), k = point(), b = point();
                    node->drawQuadBezier(a, k, b, segments, c);
                    p = curve(segments, [&](double t) {
                        const double u = 1 - t;
                        return Vec2(
                            static_cast<float>(u * u * a.x + 2 * u * t * k.x + t * t * b.x),
                            static_cast<float>(u * u * a.y + 2 * u * t * k.y + t * t * b.y));
                    });
                    steps += "\n  quadratic Bezier";
                    break;
                }
                case 6: {
                    const Vec2 a = point(), k1 = point(), k2 = point(), b = point();
                    node->drawCubicBezier(a, k1, k2, b, segments, c);
                    p = curve(segments, [&](double t) {
                        const double u = 1 - t, w0 = u * u * u, w1 = 3 * u * u * t,
                                     w2 = 3 * u * t * t, w3 = t * t * t;
                        return Vec2(
                            static_cast<float>(w0 * a.x + w1 * k1.x + w2 * k2.x + w3 * b.x),
                            static_cast<float>(w0 * a.y + w1 * k1.y + w2 * k2.y + w3 * b.y));
                    });
                    steps += "\n  cubic Bezier";
                    break;
                }
                default: {
                    // Through the control points: the Hermite curve with tangents of
                    // (1 - tension) / 2 of the chord around each point, spread evenly over the
                    // stretches between them.
                    std::vector<Vec2> k;
                    for (int n = 2 + pick(4); n > 0; --n) k.push_back(point());
                    const float tension = pick(2) ? 0.5f : number(-1, 1);
                    PointArray* array = PointArray::create(k.size());
                    for (const Vec2& v : k) array->addControlPoint(v);
                    if (tension == 0.5f && pick(2))
                        node->drawCatmullRom(array, segments, c);
                    else
                        node->drawCardinalSpline(array, tension, segments, c);
                    const auto control = [&](long i) {
                        return k[static_cast<std::size_t>(
                            std::clamp<long>(i, 0, static_cast<long>(k.size()) - 1))];
                    };
                    const long stretches = static_cast<long>(k.size()) - 1;
                    p = curve(segments, [&](double t) {
                        const long i = std::min(static_cast<long>(t * stretches), stretches - 1);
                        const double l = t * stretches - i, s = (1 - tension) / 2;
                        const Vec2 p0 = control(i - 1), p1 = control(i), p2 = control(i + 1),
                                   p3 = control(i + 2);
                        const double h00 = 2 * l * l * l - 3 * l * l + 1,
                                     h10 = l * l * l - 2 * l * l + l,
                                     h01 = -2 * l * l * l + 3 * l * l, h11 = l * l * l - l * l;
                        return Vec2(static_cast<float>(h00 * p1.x + h10 * s * (p2.x - p0.x) +
                                                       h01 * p2.x + h11 * s * (p3.x - p1.x)),
                                    static_cast<float>(h00 * p1.y + h10 * s * (p2.y - p0.y) +
                                                       h01 * p2.y + h11 * s * (p3.y - p1.y)));
                    });
                    steps += "\n  spline of tension " + std::to_string(tension);
                    break;
                }
            }
            if (!p.empty()) outlines.push_back({through(p, closed), c});
            steps += " of " + std::to_string(segments) + " segments";
        }
        const float degrees = pick(2) ? 0.0f : std::round(number(0, 360));
        const float scale = pick(2) ? 1.0f : number(0.6f, 1.4f);
        const Vec2 position(std::round(number(0, 8)), std::round(number(0, 8)));
        node->setPosition(position);
        node->setRotation(degrees);
        node->setScale(scale);
        char text[200];
        std::snprintf(text, sizeof text, "\n  at (%g,%g) rotated %g scaled %g", position.x,
                      position.y, degrees, scale);
        steps += text;
        const double turn = -degrees * M_PI / 180;
        const auto toTarget = [&](const Vec2& v) {
            return Vec2(static_cast<float>(position.x +
                                           scale * (std::cos(turn) * v.x - std::sin(turn) * v.y)),
                        static_cast<float>(position.y +
                                           scale * (std::sin(turn) * v.x + std::cos(turn) * v.y)));
        };
        Image* image = render({node}, {0, 0, 0, 0});
        ASSERT_NE(image, nullptr);
        draw_node_model::PixelTally tally;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Vec2 q(x + 0.5f, 31.5f - y);
                std::optional<Pixel> want = Pixel{0, 0, 0, 0};
                for (const auto& [pieces, colour] : outlines) {
                    // Lit along a piece; its ends (GL leaves a line's last pixel out) and the
                    // width around it are the rasteriser's.
                    bool lit = false, near = false;
                    for (const auto& [a, b] : pieces) {
                        const Vec2 ta = toTarget(a), tb = toTarget(b);
                        const double d = draw_node_model::distanceTo(q, ta, tb);
                        const double end = std::min(q.distance(ta), q.distance(tb));
                        lit = lit || (d < 0.3 && end > 1.2);
                        near = near || d < 1.6;
                    }
                    if (lit)
                        want = Pixel{int(colour.r * 255), int(colour.g * 255), int(colour.b * 255),
                                     255};
                    else if (near)
                        want.reset();
                    if (!want) break;
                }
                if (want) tally.check(at(image, x, y), *want, x, y);
            }
        image->release();
        EXPECT_EQ(tally.wrong, 0) << "seed " << seed << ":" << steps << tally.first;
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// The frame draws the running scene into the view; a render texture's sprite shows what was
// drawn into it, upright; saved, it reads back as the same pixels.
TEST_F(RendererTest, FrameDrawsTheSceneAndARenderTextureSavesItsPixels) {
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getWinSize().width, 64);
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    Sprite* top = Sprite::createWithTexture(texture({255, 0, 0, 255}, 16));
    top->setScaleY(0.5f);
    top->setPosition(8, 12);  // the upper half of the target is red
    rt->beginWithClear(0, 0, 1, 1);
    top->visit();
    rt->end();

    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    expectNear(at(image, 8, 2), {255, 0, 0, 255}, "the top row of the image");
    expectNear(at(image, 8, 13), {0, 0, 255, 255}, "the bottom rows of the image");
    ASSERT_TRUE(rt->saveToFile("renderer_test.png", true));
    const std::string path = FileUtils::getInstance()->getWritablePath() + "renderer_test.png";
    Image* saved = new Image();
    ASSERT_TRUE(saved->initWithImageFile(path));
    ASSERT_EQ(saved->getWidth(), 16);
    ASSERT_EQ(saved->getChannels(), 4);
    EXPECT_EQ(std::vector<unsigned char>(saved->getData(), saved->getData() + 16 * 16 * 4),
              std::vector<unsigned char>(image->getData(), image->getData() + 16 * 16 * 4));
    saved->release();
    image->release();
    std::remove(path.c_str());

    Scene* scene = Scene::create();
    rt->setPosition(32, 32);  // the target's sprite covers (24, 24) to (40, 40)
    scene->addChild(rt);
    director->setClearColor(Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    director->mainLoop();
    Pixel upper{}, lower{}, outside{};
    std::array<unsigned char, 4> p{};
    glReadPixels(32, 36, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    upper = {p[0], p[1], p[2], p[3]};
    glReadPixels(32, 28, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    lower = {p[0], p[1], p[2], p[3]};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    outside = {p[0], p[1], p[2], p[3]};
    expectNear(upper, {255, 0, 0, 255}, "the target's upper half in the window");
    expectNear(lower, {0, 0, 255, 255}, "the target's lower half in the window");
    expectNear(outside, {0, 0, 0, 255}, "the window's clear colour");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// beginWithClear clears the buffers its arguments name and keeps the values as the target's
// clear values and flags: clear() of a colour makes auto draw clear that colour every time.
TEST_F(RendererTest, RenderTextureClearsWhatItIsAsked) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    const struct {
        const char* what;
        void (*begin)(RenderTexture*);
        unsigned int flags;
        float depth;
        int stencil;
    } cases[] = {
        {"colour", [](RenderTexture* r) { r->beginWithClear(1, 0, 0, 1); }, GL_COLOR_BUFFER_BIT, 0,
         0},
        {"colour and depth", [](RenderTexture* r) { r->beginWithClear(1, 0, 0, 1, 0.5f); },
         GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, 0.5f, 0},
        {"colour, depth and stencil",
         [](RenderTexture* r) { r->beginWithClear(1, 0, 0, 1, 0.25f, 3); },
         GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, 0.25f, 3},
    };
    GLfloat before[4] = {}, after[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, before);
    for (const auto& c : cases) {
        c.begin(rt);
        rt->end();
        glGetFloatv(GL_COLOR_CLEAR_VALUE, after);
        EXPECT_TRUE(std::equal(before, before + 4, after)) << c.what << ": GL's clear colour kept";
        EXPECT_EQ(rt->getClearFlags(), c.flags) << c.what;
        EXPECT_EQ(rt->getClearColor(), Color4F(1, 0, 0, 1)) << c.what;
        EXPECT_EQ(rt->getClearDepth(), c.depth) << c.what;
        EXPECT_EQ(rt->getClearStencil(), c.stencil) << c.what;
    }

    Sprite* mover = Sprite::createWithTexture(texture({255, 0, 0, 255}, 8));
    mover->setPosition(8, 16);
    rt->addChild(mover);
    rt->setAutoDraw(true);
    rt->clear(0, 0, 1, 1);
    rt->visit();
    mover->setPosition(24, 16);
    rt->visit();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    expectProbes(image, {{8, 16, {0, 0, 255, 255}}, {24, 16, {255, 0, 0, 255}}},
                 "auto draw after clear");
    image->release();

    // Its pixels are premultiplied: cleared to half-transparent red, it shows over black as red
    // at half strength.
    RenderTexture* half = RenderTexture::create(32, 32);
    ASSERT_NE(half, nullptr);
    half->clear(0.5f, 0, 0, 0.5f);
    half->setPosition(16, 16);
    expectDrawn(half, {{16, 16, {128, 0, 0, 255}}}, "half-transparent pixels");
}

// clearDepth and clearStencil clear the target's own buffers; a colour-only beginWithClear
// leaves them.
TEST_F(RendererTest, RenderTextureClearsItsDepthAndStencil) {
    RenderTexture* rt = RenderTexture::create(8, 8, 2, GL_DEPTH24_STENCIL8);
    ASSERT_NE(rt, nullptr);
    float depth = -1;
    GLubyte stencil = 0;
    auto read = [&] {
        CustomCommand command;
        command.init(0);
        command.func = [&] {
            glReadPixels(2, 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            glReadPixels(2, 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
        };
        rt->begin();
        Director::getInstance()->getRenderer()->addCommand(&command);
        rt->end();
    };
    rt->clearDepth(0.25f);
    rt->clearStencil(7);
    read();
    EXPECT_NEAR(depth, 0.25f, 1e-3);
    EXPECT_EQ(stencil, 7);
    EXPECT_EQ(rt->getClearDepth(), 0.25f);
    EXPECT_EQ(rt->getClearStencil(), 0);
    rt->beginWithClear(0, 0, 0, 1);
    rt->end();
    read();
    EXPECT_NEAR(depth, 0.25f, 1e-3) << "after a colour clear";
    EXPECT_EQ(stencil, 7) << "after a colour clear";
    rt->beginWithClear(0, 0, 0, 1, 0.75f, 2);
    rt->end();
    read();
    EXPECT_NEAR(depth, 0.75f, 1e-3);
    EXPECT_EQ(stencil, 2);
    // A clipping node drawn into the target leaves its stencil buffer to be cleared whole.
    DrawNode* square = DrawNode::create();
    square->drawSolidRect(Vec2(0, 0), Vec2(8, 8), Color4F(1, 1, 1, 1));
    ClippingNode* clipper = ClippingNode::create(square);
    clipper->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 8, 8));
    rt->begin();
    clipper->visit();
    rt->end();
    rt->clearStencil(4);
    read();
    EXPECT_EQ(stencil, 4) << "after a clipping node";
}

// A render texture has the depth and stencil buffer its depth-stencil format asks for: none
// for 0 (the two- and three-argument creates), depth alone for a depth format, both for
// GL_DEPTH24_STENCIL8; a format no target takes makes none. Drawn into a target without a
// stencil buffer, a clipping node clips nothing (GL's stencil test then always passes).
TEST_F(RendererTest, RenderTextureDepthStencilIsTheFormatAskedFor) {
    const struct {
        const char* what;
        RenderTexture* (*make)();
        bool made;
        bool depth, stencil;
    } cases[] = {
        {"two arguments", [] { return RenderTexture::create(8, 8); }, true, false, false},
        {"format 0", [] { return RenderTexture::create(8, 8, 2, 0); }, true, false, false},
        {"depth 16", [] { return RenderTexture::create(8, 8, 2, GL_DEPTH_COMPONENT16); }, true,
         true, false},
        {"depth 24", [] { return RenderTexture::create(8, 8, 2, GL_DEPTH_COMPONENT24); }, true,
         true, false},
        {"depth 24 stencil 8", [] { return RenderTexture::create(8, 8, 2, GL_DEPTH24_STENCIL8); },
         true, true, true},
        {"stencil alone", [] { return RenderTexture::create(8, 8, 2, GL_STENCIL_INDEX8); }, false,
         false, false},
        {"a colour format", [] { return RenderTexture::create(8, 8, 2, GL_RGBA8); }, false, false,
         false},
    };
    for (const auto& c : cases) {
        RenderTexture* rt = c.make();
        ASSERT_EQ(rt != nullptr, c.made) << c.what;
        if (!rt) continue;
        GLint depthBits = -1, stencilBits = -1;
        CustomCommand command;
        command.init(0);
        command.func = [&] {
            glGetIntegerv(GL_DEPTH_BITS, &depthBits);
            glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        };
        rt->begin();
        Director::getInstance()->getRenderer()->addCommand(&command);
        rt->end();
        EXPECT_EQ(depthBits > 0, c.depth) << c.what << ": " << depthBits << " depth bits";
        EXPECT_EQ(stencilBits > 0, c.stencil) << c.what << ": " << stencilBits << " stencil bits";
    }

    // A clipping node to the left half over a red layer, drawn into each kind of target.
    for (const bool stencil : {true, false}) {
        RenderTexture* rt = stencil ? RenderTexture::create(32, 32, 2, GL_DEPTH24_STENCIL8)
                                    : RenderTexture::create(32, 32);
        ASSERT_NE(rt, nullptr);
        DrawNode* shape = DrawNode::create();
        shape->drawSolidRect(Vec2(0, 0), Vec2(16, 32), Color4F(1, 1, 1, 1));
        ClippingNode* clipper = ClippingNode::create(shape);
        clipper->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
        rt->beginWithClear(0, 0, 0, 1);
        clipper->visit();
        rt->end();
        Image* image = rt->newImage();
        ASSERT_NE(image, nullptr);
        expectProbes(image,
                     {{8, 16, {255, 0, 0, 255}},
                      {24, 16, stencil ? Pixel{0, 0, 0, 255} : Pixel{255, 0, 0, 255}}},
                     stencil ? "clipped with a stencil buffer" : "unclipped without one");
        image->release();
    }
}

// A virtual viewport with the window's matrix kept captures a region of the window: the
// target's corner is the region's start.
TEST_F(RendererTest, RenderTextureVirtualViewportCapturesARegion) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    rt->setKeepMatrix(true);
    rt->setVirtualViewport(Vec2(16, 16), Rect(0, 0, 64, 64), Rect(0, 0, 64, 64));
    Sprite* red = Sprite::createWithTexture(texture({255, 0, 0, 255}, 8));
    red->setPosition(20, 20);  // the window's (16, 16) to (24, 24)
    rt->beginWithClear(0, 0, 0, 1);
    red->visit();
    rt->end();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    expectNear(at(image, 1, 14), {255, 0, 0, 255}, "the region's start");
    expectNear(at(image, 6, 9), {255, 0, 0, 255}, "inside the sprite");
    expectNear(at(image, 12, 3), {0, 0, 0, 255}, "past the sprite");
    image->release();

    // A viewport half the rectangle's size takes the region at half scale: the sprite's
    // (16, 16) to (24, 24) lands on the target's (0, 0) to (4, 4).
    rt->setVirtualViewport(Vec2(16, 16), Rect(0, 0, 64, 64), Rect(0, 0, 32, 32));
    rt->beginWithClear(0, 0, 0, 1);
    red->visit();
    rt->end();
    image = rt->newImage();
    ASSERT_NE(image, nullptr);
    expectNear(at(image, 1, 14), {255, 0, 0, 255}, "half scale: the region's start");
    expectNear(at(image, 6, 9), {0, 0, 0, 255}, "half scale: past the sprite");
    image->release();
}

// A begin while begun ends the drawing open first: what was visited since goes into the target
// (not into the framebuffer bound then), and one end leaves the director's matrices as they were.
TEST_F(RendererTest, RenderTextureBegunTwiceDrawsBothIntoItself) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    Director* director = Director::getInstance();
    const auto depths = [director] {
        return std::array<std::size_t, 2>{
            director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION),
            director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW)};
    };
    const auto before = depths();
    const Mat4 projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Sprite* blue = Sprite::createWithTexture(texture({0, 0, 255, 255}, 4));
    blue->setPosition(8, 8);
    Sprite* red = Sprite::createWithTexture(texture({255, 0, 0, 255}, 4));
    red->setPosition(24, 24);
    rt->beginWithClear(0, 0, 0, 1);
    blue->visit();
    rt->begin();
    red->visit();
    rt->end();
    EXPECT_EQ(depths(), before);
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), projection);
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    expectProbes(image, {{8, 8, {0, 0, 255, 255}}, {24, 24, {255, 0, 0, 255}}},
                 "both drawings in the target");
    image->release();
    std::vector<GLubyte> window(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    int blueInWindow = 0;
    for (std::size_t i = 0; i < window.size(); i += 4) blueInWindow += window[i + 2] > 128;
    EXPECT_EQ(blueInWindow, 0) << "the first drawing reached the window";
}

// A render texture saves under the name it is given when the name ends in a picture's extension,
// in any case, and adds the format's extension to any other name; the file is of the kind named.
TEST_F(RendererTest, RenderTextureSavesUnderTheNameItIsGiven) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    ASSERT_NE(rt, nullptr);
    rt->clear(1, 0, 0, 1);
    const std::string dir = FileUtils::getInstance()->getWritablePath();
    struct Case {
        std::string given, saved;
        bool png;
        std::function<bool(RenderTexture*, const std::string&)> save;
    };
    const auto byName = [](RenderTexture* r, const std::string& n) { return r->saveToFile(n); };
    const auto asJpeg = [](RenderTexture* r, const std::string& n) { return r->saveToFile(n, 0); };
    for (const Case& c : std::vector<Case>{
             {"rt_name_upper.PNG", "rt_name_upper.PNG", true, byName},
             {"rt_name_long.jpeg", "rt_name_long.jpeg", false, byName},
             {"rt_name_mixed.Jpg", "rt_name_mixed.Jpg", false, byName},
             {"rt_name_bare", "rt_name_bare.png", true, byName},
             {"rt_name_bare_jpeg", "rt_name_bare_jpeg.jpg", false, asJpeg},
         }) {
        SCOPED_TRACE(c.given);
        const std::string path = dir + c.saved;
        std::remove(path.c_str());
        EXPECT_TRUE(c.save(rt, c.given));
        const std::string bytes = FileUtils::getInstance()->getStringFromFile(path);
        ASSERT_GE(bytes.size(), 4u) << "saved as " << path;
        EXPECT_EQ(bytes.compare(0, 4, "\x89PNG") == 0, c.png) << "of the kind named";
        std::remove(path.c_str());
    }
}

// The target's sprite is its child: it runs with the target, so its actions play.
TEST_F(RendererTest, RenderTextureSpriteRunsWithItsTarget) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    Sprite* sprite = rt->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), rt);
    Scene* scene = Scene::create();
    scene->addChild(rt);
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop();
    EXPECT_TRUE(sprite->isRunning());
    sprite->runAction(FadeTo::create(0, 0));
    director->mainLoop();
    director->mainLoop();
    EXPECT_EQ(sprite->getOpacity(), 0);
}

}  // namespace
}  // namespace cocos2d
