// Scene transitions and grid effects as the window shows them over frames: the director runs
// frames of a 64 x 64 window and its pixels are read back at chosen times.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "2d/ActionGrid.h"
#include "2d/ActionInterval.h"
#include "2d/Layer.h"
#include "2d/NodeGrid.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/Random.h"
#include "render_fixture.h"

namespace cocos2d {
namespace {

using render_fixture::Pixel;

constexpr int kSize = 64;  // the window, in points and pixels
constexpr int kFramesPerSecond = 20;

class TransitionDrawingTest : public render_fixture::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        Director::getInstance()->setAnimationInterval(1.0 / kFramesPerSecond);
    }

    static Scene* sceneOf(Pixel c) {
        Scene* scene = Scene::create();
        scene->addChild(
            LayerColor::create(Color4B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                                       static_cast<uint8_t>(c[2]), 255)));
        return scene;
    }
    // Runs frames for the time given, in seconds.
    static void runFor(float seconds) {
        const int frames = static_cast<int>(seconds * kFramesPerSecond + 0.5f);
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
    }
    // The window's pixel at fractions of its width and height from the lower left.
    static Pixel windowAt(float fx, float fy) {
        unsigned char p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(static_cast<int>(fx * kSize), static_cast<int>(fy * kSize), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], 255};
    }
    static std::vector<unsigned char> window() {
        std::vector<unsigned char> pixels(kSize * kSize * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Pixels whose colour differs by more than a rounding.
    static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); i += 4)
            for (std::size_t k = 0; k < 3; ++k)
                if (std::abs(a[i + k] - b[i + k]) > 2) {
                    ++n;
                    break;
                }
        return n;
    }

    // Pixels of the colour.
    static int showing(const std::vector<unsigned char>& pixels, Pixel c) {
        int n = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            n += std::abs(pixels[i] - c[0]) <= 2 && std::abs(pixels[i + 1] - c[1]) <= 2 &&
                         std::abs(pixels[i + 2] - c[2]) <= 2
                     ? 1
                     : 0;
        return n;
    }

    static constexpr Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255},
        white{255, 255, 255, 255};
};

// What a point of the window shows: a colour, or a mix of the two scenes' colours.
struct WindowProbe {
    float fx, fy;
    Pixel expected;  // all -1: some of both red and blue
};
constexpr Pixel kMix{-1, -1, -1, -1};

struct TransitionCase {
    std::string name;
    std::function<TransitionScene*(Scene* in)> make;
    float at;  // seconds into the one-second transition
    std::vector<WindowProbe> probes;
    float eachShare = 0;  // the least share of the window each scene's colour covers
};

void expectProbe(const Pixel& got, const WindowProbe& p, const std::string& what) {
    if (p.expected == kMix) {
        EXPECT_TRUE(got[0] > 30 && got[0] < 225 && got[2] > 30 && got[2] < 225)
            << what << ": " << got[0] << "," << got[1] << "," << got[2] << " is no mix";
        return;
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], p.expected[k], 3) << what << ", channel " << k;
}

// Every transition from a red scene to a blue one shows red at its start, both scenes as its
// effect has them part way, and the blue scene alone, at its plain place, once it has finished.
TEST_F(TransitionDrawingTest, TransitionsShowBothScenesOverTheirDuration) {
    const std::vector<TransitionCase> cases = {
        // The eased slide has moved the incoming scene 0.71 of the width in from the left.
        {"slide in from the left",
         [](Scene* in) { return TransitionSlideInL::create(1, in); },
         0.5f,
         {{0.3f, 0.5f, blue}, {0.65f, 0.5f, blue}, {0.8f, 0.5f, red}, {0.95f, 0.2f, red}}},
        {"cross-fade",
         [](Scene* in) { return TransitionCrossFade::create(1, in); },
         0.5f,
         {{0.5f, 0.5f, kMix}, {0.1f, 0.9f, kMix}}},
        {"fade through white, at its whitest",
         [](Scene* in) { return TransitionFade::create(1, in, Color3B::WHITE); },
         0.5f,
         {{0.5f, 0.5f, white}, {0.1f, 0.1f, white}}},
        {"fade through white, half way to white",
         [](Scene* in) { return TransitionFade::create(1, in, Color3B::WHITE); },
         0.25f,
         {{0.5f, 0.5f, {255, 128, 128, 255}}}},
        {"fade through white, half way back",
         [](Scene* in) { return TransitionFade::create(1, in, Color3B::WHITE); },
         0.75f,
         {{0.5f, 0.5f, {128, 128, 255, 255}}}},
        // Half the outgoing picture is left: the half clockwise from twelve o'clock.
        {"radial wipe",
         [](Scene* in) { return TransitionProgressRadialCCW::create(1, in); },
         0.5f,
         {{0.8f, 0.5f, red}, {0.8f, 0.9f, red}, {0.2f, 0.5f, blue}, {0.2f, 0.1f, blue}}},
        // The eased split has moved the columns an eighth of the height apart: the even ones
        // down, the odd one up, uncovering black.
        {"split columns apart",
         [](Scene* in) { return TransitionSplitCols::create(1, in); },
         0.25f,
         {{0.15f, 0.5f, red},
          {0.15f, 0.95f, black},
          {0.5f, 0.5f, red},
          {0.5f, 0.05f, black},
          {0.85f, 0.95f, black}}},
        {"split columns together",
         [](Scene* in) { return TransitionSplitCols::create(1, in); },
         0.75f,
         {{0.15f, 0.5f, blue}, {0.15f, 0.95f, black}, {0.5f, 0.05f, black}}},
        // The page turns about its left edge, uncovering the incoming scene from the right
        // (after a cross-fade and a radial wipe, whose pictures leave GL's clear values alone).
        {"page turn, starting",
         [](Scene* in) { return TransitionPageTurn::create(1, in, false); },
         0.1f,
         {{0.05f, 0.9f, red}, {0.5f, 0.5f, red}, {0.95f, 0.05f, blue}}},
        {"page turn, half turned",
         [](Scene* in) { return TransitionPageTurn::create(1, in, false); },
         0.3f,
         {{0.1f, 0.5f, red}, {0.9f, 0.5f, blue}, {0.9f, 0.9f, blue}}},
        // Backwards the incoming page turns back in over the outgoing scene.
        {"page turn backwards, half turned back",
         [](Scene* in) { return TransitionPageTurn::create(1, in, true); },
         0.7f,
         {{0.1f, 0.5f, blue}, {0.9f, 0.5f, red}, {0.9f, 0.9f, red}}},
        // The flips turn each scene about its vertical (horizontal) middle, seen in perspective:
        // the side turning towards the eye leaves the window, the other uncovers black.
        {"flip x, the outgoing scene a quarter turned",
         [](Scene* in) { return TransitionFlipX::create(1, in); },
         0.25f,
         {{0.1f, 0.5f, black}, {0.5f, 0.5f, red}, {0.9f, 0.5f, red}}},
        {"flip x, the incoming scene a quarter from plain",
         [](Scene* in) { return TransitionFlipX::create(1, in); },
         0.75f,
         {{0.1f, 0.5f, blue}, {0.5f, 0.5f, blue}, {0.9f, 0.5f, black}}},
        {"flip y, the outgoing scene a quarter turned",
         [](Scene* in) { return TransitionFlipY::create(1, in); },
         0.25f,
         {{0.5f, 0.1f, black}, {0.5f, 0.5f, red}, {0.5f, 0.9f, red}}},
        {"zoom flip x, the outgoing scene turned and shrunk",
         [](Scene* in) { return TransitionZoomFlipX::create(1, in); },
         0.25f,
         {{0.05f, 0.5f, black}, {0.5f, 0.5f, red}, {0.5f, 0.05f, black}}},
        // Zooms scale about each scene's middle.
        {"roto-zoom, the outgoing scene at half its size",
         [](Scene* in) { return TransitionRotoZoom::create(1, in); },
         0.25f,
         {{0.5f, 0.5f, red}, {0.6f, 0.45f, red}, {0.05f, 0.05f, black}, {0.95f, 0.95f, black}}},
        {"roto-zoom, the incoming scene at half its size",
         [](Scene* in) { return TransitionRotoZoom::create(1, in); },
         0.75f,
         {{0.5f, 0.5f, blue}, {0.4f, 0.55f, blue}, {0.05f, 0.95f, black}, {0.95f, 0.05f, black}}},
        {"jump zoom, the outgoing scene shrinking",
         [](Scene* in) { return TransitionJumpZoom::create(1, in); },
         0.125f,
         {{0.5f, 0.5f, red}, {0.03f, 0.03f, black}, {0.97f, 0.97f, black}}},
        // The outgoing scene shrinks about a third of its width, the incoming one grows about two
        // thirds, on top.
        {"shrink and grow",
         [](Scene* in) { return TransitionShrinkGrow::create(1, in); },
         0.2f,
         {{0.2f, 0.5f, red}, {0.6f, 0.5f, blue}, {0.95f, 0.5f, black}, {0.5f, 0.05f, black}}},
        // The eased move has brought the incoming scene 0.71 of the way in.
        {"move in from the right",
         [](Scene* in) { return TransitionMoveInR::create(1, in); },
         0.5f,
         {{0.1f, 0.5f, red}, {0.5f, 0.5f, blue}, {0.9f, 0.5f, blue}}},
        {"move in from the top",
         [](Scene* in) { return TransitionMoveInT::create(1, in); },
         0.5f,
         {{0.5f, 0.1f, red}, {0.5f, 0.5f, blue}, {0.5f, 0.9f, blue}}},
        // Half way, the tile fades have shrunk the outgoing scene's tiles away on the side they
        // start from and left them whole on the other.
        {"tile fade towards the top right",
         [](Scene* in) { return TransitionFadeTR::create(1, in); },
         0.5f,
         {{0.1f, 0.1f, blue}, {0.9f, 0.9f, red}}},
        {"tile fade towards the bottom left",
         [](Scene* in) { return TransitionFadeBL::create(1, in); },
         0.5f,
         {{0.1f, 0.1f, red}, {0.9f, 0.9f, blue}}},
        {"tile fade upwards",
         [](Scene* in) { return TransitionFadeUp::create(1, in); },
         0.5f,
         {{0.5f, 0.1f, blue}, {0.5f, 0.9f, red}}},
        {"tile fade downwards",
         [](Scene* in) { return TransitionFadeDown::create(1, in); },
         0.5f,
         {{0.5f, 0.1f, red}, {0.5f, 0.9f, blue}}},
        {"tiles turned off",
         [](Scene* in) { return TransitionTurnOffTiles::create(1, in); },
         0.5f,
         {},
         0.25f},
        // The even rows move left, the odd one right.
        {"split rows apart",
         [](Scene* in) { return TransitionSplitRows::create(1, in); },
         0.25f,
         {{0.5f, 0.5f, red}, {0.95f, 0.15f, black}, {0.05f, 0.5f, black}}},
        // The wipes: bars shrinking to the right edge, to the bottom edge and to the middle, one
        // growing from the middle, and the radial one clockwise.
        {"wipe to the right",
         [](Scene* in) { return TransitionProgressHorizontal::create(1, in); },
         0.5f,
         {{0.25f, 0.5f, blue}, {0.75f, 0.5f, red}}},
        {"wipe to the bottom",
         [](Scene* in) { return TransitionProgressVertical::create(1, in); },
         0.5f,
         {{0.5f, 0.25f, red}, {0.5f, 0.75f, blue}}},
        {"wipe in from the middle",
         [](Scene* in) { return TransitionProgressInOut::create(1, in); },
         0.5f,
         {{0.5f, 0.5f, blue}, {0.1f, 0.1f, red}, {0.9f, 0.9f, red}}},
        {"wipe out to the middle",
         [](Scene* in) { return TransitionProgressOutIn::create(1, in); },
         0.5f,
         {{0.5f, 0.5f, red}, {0.1f, 0.1f, blue}, {0.9f, 0.9f, blue}}},
        {"radial wipe clockwise",
         [](Scene* in) { return TransitionProgressRadialCW::create(1, in); },
         0.5f,
         {{0.8f, 0.5f, blue}, {0.8f, 0.9f, blue}, {0.2f, 0.5f, red}, {0.2f, 0.1f, red}}},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Director* director = Director::getInstance();
        director->runWithScene(sceneOf(red));
        director->mainLoop();
        Scene* in = sceneOf(blue);
        TransitionScene* transition = c.make(in);
        ASSERT_NE(transition, nullptr);
        director->replaceScene(transition);
        director->mainLoop();  // the transition enters and draws its first frame
        expectProbe(windowAt(0.5f, 0.5f), {0, 0, red}, "at the start");
        expectProbe(windowAt(0.9f, 0.1f), {0, 0, red}, "at the start");
        runFor(c.at);
        director->mainLoop();  // (the effect's clock started a frame after it entered)
        for (const WindowProbe& p : c.probes)
            expectProbe(windowAt(p.fx, p.fy), p,
                        "at " + std::to_string(p.fx) + "," + std::to_string(p.fy));
        if (c.eachShare > 0) {
            const std::vector<unsigned char> pixels = window();
            const int reds = showing(pixels, red), blues = showing(pixels, blue);
            EXPECT_GT(reds, c.eachShare * kSize * kSize) << "red pixels";
            EXPECT_GT(blues, c.eachShare * kSize * kSize) << "blue pixels";
        }
        runFor(1.2f - c.at);
        EXPECT_EQ(director->getRunningScene(), in);
        EXPECT_TRUE(in->isVisible() && in->getPosition() == Vec2(0, 0) && in->getScale() == 1.0f &&
                    in->getRotation() == 0.0f);
        for (const WindowProbe& p : {WindowProbe{0.5f, 0.5f, blue}, WindowProbe{0.05f, 0.95f, blue},
                                     WindowProbe{0.95f, 0.05f, blue}})
            expectProbe(windowAt(p.fx, p.fy), p, "at the end");
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->setAnimationInterval(1.0 / kFramesPerSecond);
    }
}

// A node grid showing a picture of distinct pixels: while an effect runs its grid, the window
// differs from the plain picture where the effect moves vertices or tiles; a still grid, and the
// plain drawing after the effect and its StopGrid, match the plain picture.
TEST_F(TransitionDrawingTest, GridEffectsDeformThePictureWhileTheyRun) {
    std::vector<unsigned char> data;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int v : {x * 4, y * 4, 255 - x * 2, 255}) data.push_back(static_cast<uint8_t>(v));
    auto* image = new Image();
    image->initWithRawData(data.data(), kSize, kSize, 4);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    image->release();

    struct GridCase {
        std::string name;
        std::function<ActionInterval*()> make;
        bool moves;  // whether the picture half way differs from the plain one
    };
    const Size grid(8, 8);
    const Vec2 centre(kSize / 2.0f, kSize / 2.0f);
    const std::vector<GridCase> cases = {
        {"waves 3D", [&] { return Waves3D::create(1, grid, 2, 20); }, true},
        {"waves 3D of no amplitude", [&] { return Waves3D::create(1, grid, 2, 0); }, false},
        {"lens", [&] { return Lens3D::create(1, grid, centre, 24); }, true},
        {"ripple", [&] { return Ripple3D::create(1, grid, centre, 40, 2, 30); }, true},
        {"shaky", [&] { return Shaky3D::create(1, grid, 4, false); }, true},
        {"liquid", [&] { return Liquid::create(1, grid, 2, 4); }, true},
        {"twirl", [&] { return Twirl::create(1, grid, centre, 1, 2); }, true},
        {"waves", [&] { return Waves::create(1, grid, 2, 4, true, true); }, true},
        {"waves of neither direction", [&] { return Waves::create(1, grid, 2, 4, false, false); },
         false},
        {"flip x", [&] { return FlipX3D::create(1); }, true},
        {"flip y", [&] { return FlipY3D::create(1); }, true},
        {"page turn", [&] { return PageTurn3D::create(1, grid); }, true},
        {"shuffle tiles", [&] { return ShuffleTiles::create(1, grid, 7); }, true},
        {"shaky tiles", [&] { return ShakyTiles3D::create(1, grid, 4, false); }, true},
        {"shattered tiles", [&] { return ShatteredTiles3D::create(1, grid, 4, false); }, true},
        {"turn off tiles", [&] { return TurnOffTiles::create(1, grid, 3); }, true},
        {"fade out tiles", [&] { return FadeOutTRTiles::create(1, grid); }, true},
        {"fade out tiles upwards", [&] { return FadeOutUpTiles::create(1, grid); }, true},
        {"waves tiles", [&] { return WavesTiles3D::create(1, grid, 2, 20); }, true},
        {"jump tiles", [&] { return JumpTiles3D::create(1, grid, 2, 20); }, true},
        {"split rows", [&] { return SplitRows::create(1, 4); }, true},
        {"split columns", [&] { return SplitCols::create(1, 4); }, true},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        random_seed(5);
        Scene* scene = Scene::create();
        NodeGrid* node = NodeGrid::create();
        Sprite* picture = Sprite::createWithTexture(texture);
        picture->setPosition(centre);
        node->addChild(picture);
        scene->addChild(node);
        Director* director = Director::getInstance();
        director->runWithScene(scene);
        director->mainLoop();
        const std::vector<unsigned char> plain = window();
        node->runAction(Sequence::createWithTwoActions(c.make(), StopGrid::create()));
        runFor(0.45f);
        ASSERT_NE(node->getGrid(), nullptr);
        EXPECT_TRUE(node->getGrid()->isActive());
        const int moved = differing(window(), plain);
        if (c.moves)
            EXPECT_GT(moved, kSize * kSize / 50) << "pixels changed half way";
        else
            EXPECT_EQ(moved, 0) << "a still grid shows the picture as it is";
        runFor(0.7f);
        EXPECT_FALSE(node->getGrid()->isActive());
        EXPECT_EQ(differing(window(), plain), 0) << "plain again after the effect";
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->setAnimationInterval(1.0 / kFramesPerSecond);
    }
    texture->release();
}

// Tiles moved by whole pixels show the picture moved with them, pixel for pixel: seeded rows and
// columns split apart at seeded times, and seeded shuffles at their end; where no tile lies the
// window stays clear.
TEST_F(TransitionDrawingTest, SeededSplitsAndShufflesMoveThePicturePixelForPixel) {
    std::vector<unsigned char> data;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int v : {x * 4, y * 4, 255 - x * 2, 255}) data.push_back(static_cast<uint8_t>(v));
    auto* image = new Image();
    image->initWithRawData(data.data(), kSize, kSize, 4);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    image->release();
    // The picture's pixel at (x, y from the bottom); black outside it.
    auto picture = [&](int x, int y) -> Pixel {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return black;
        const unsigned char* p = &data[((kSize - 1 - y) * kSize + x) * 4];
        return {p[0], p[1], p[2], 255};
    };
    std::mt19937 random(64);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int trial = 0; trial < 18; ++trial) {
        const int kind = trial % 3;  // rows, columns, shuffle
        const int count = 1 << pick(0, 3), other = 1 << pick(0, 3), shift = pick(0, kSize);
        const float time = kind == 2 ? 1 : shift / static_cast<float>(kSize);
        const std::string what = "trial " + std::to_string(trial) + " kind " +
                                 std::to_string(kind) + " of " + std::to_string(count) + " at " +
                                 std::to_string(time);
        Scene* scene = Scene::create();
        NodeGrid* node = NodeGrid::create();
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(kSize / 2.0f, kSize / 2.0f);
        node->addChild(sprite);
        scene->addChild(node);
        Director* director = Director::getInstance();
        director->runWithScene(scene);
        director->mainLoop();
        ShuffleTiles* shuffle = nullptr;
        GridAction* effect = nullptr;
        if (kind == 0)
            effect = SplitRows::create(1, count);
        else if (kind == 1)
            effect = SplitCols::create(1, count);
        else
            effect = shuffle = ShuffleTiles::create(1, Size(count, other), pick(0, 999));
        effect->retain();  // run by hand, past the frame's autorelease pool
        effect->startWithTarget(node);
        effect->update(time);
        director->mainLoop();
        const std::vector<unsigned char> shown = window();
        // Where each window pixel's content comes from.
        std::vector<Pixel> expected(kSize * kSize, black);
        if (kind == 2) {
            const int w = kSize / count, h = kSize / other;
            for (int i = 0; i < count; ++i)
                for (int j = 0; j < other; ++j) {
                    const Size d = shuffle->getDelta(Size(i, j));
                    for (int x = 0; x < w; ++x)
                        for (int y = 0; y < h; ++y)
                            expected[(j + int(d.height)) * h * kSize + y * kSize +
                                     (i + int(d.width)) * w + x] = picture(i * w + x, j * h + y);
                }
        } else {
            for (int x = 0; x < kSize; ++x)
                for (int y = 0; y < kSize; ++y) {
                    const int band = (kind == 0 ? y : x) * count / kSize;
                    const int by = (band % 2 == 0 ? -1 : 1) * shift;
                    expected[y * kSize + x] = kind == 0 ? picture(x - by, y) : picture(x, y - by);
                }
        }
        int wrong = 0;
        std::string first;
        for (int k = 0; k < kSize * kSize; ++k) {
            bool same = true;
            for (int c = 0; c < 3; ++c)
                same = same && std::abs(shown[k * 4 + c] - expected[k][c]) <= 2;
            if (!same && wrong++ == 0)
                first = std::to_string(k % kSize) + "," + std::to_string(k / kSize) + " shows " +
                        std::to_string(shown[k * 4]) + "," + std::to_string(shown[k * 4 + 1]) +
                        "," + std::to_string(shown[k * 4 + 2]) + " for " +
                        std::to_string(expected[k][0]) + "," + std::to_string(expected[k][1]) +
                        "," + std::to_string(expected[k][2]);
        }
        EXPECT_EQ(wrong, 0) << what << "; first wrong pixel " << first;
        effect->release();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->setAnimationInterval(1.0 / kFramesPerSecond);
    }
    texture->release();
}

// A grid whose texture is set flipped lays its texture coordinates out again: its picture shows
// upside down, and right way up once set back.
TEST_F(TransitionDrawingTest, AFlippedGridShowsItsPictureUpsideDown) {
    Scene* scene = Scene::create();
    NodeGrid* node = NodeGrid::create();
    LayerColor* top = LayerColor::create(Color4B(255, 0, 0, 255), kSize, kSize / 2.0f);
    top->setPosition(0, kSize / 2.0f);
    node->addChild(top);
    scene->addChild(node);
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    node->runAction(Waves3D::create(10, Size(4, 4), 1, 0));
    runFor(0.2f);
    ASSERT_NE(node->getGrid(), nullptr);
    expectProbe(windowAt(0.5f, 0.9f), {0, 0, red}, "upright, at the top");
    expectProbe(windowAt(0.5f, 0.1f), {0, 0, black}, "upright, at the bottom");
    node->getGrid()->setTextureFlipped(true);
    runFor(0.1f);
    expectProbe(windowAt(0.5f, 0.9f), {0, 0, black}, "flipped, at the top");
    expectProbe(windowAt(0.5f, 0.1f), {0, 0, red}, "flipped, at the bottom");
    node->getGrid()->setTextureFlipped(false);
    runFor(0.1f);
    expectProbe(windowAt(0.5f, 0.9f), {0, 0, red}, "set back, at the top");
}

// A grid makes its picture the size of the window in pixels; a window scaled beyond the largest
// picture (or to no size a number can give) makes none, and the grid goes on without it.
TEST_F(TransitionDrawingTest, GridInAWindowBeyondTheLargestPictureMakesNone) {
    Director* director = Director::getInstance();
    Node* target = Node::create();
    for (const auto& [scale, made] :
         std::vector<std::pair<float, bool>>{{1e30f, false},
                                             {1e6f, false},
                                             {std::numeric_limits<float>::infinity(), false},
                                             {1.0f, true}}) {
        director->setContentScaleFactor(scale);
        Grid3D* grid = Grid3D::create(Size(2, 2));
        ASSERT_NE(grid, nullptr);
        grid->beforeDraw();
        grid->afterDraw(target);
        EXPECT_EQ(grid->getTexture() != nullptr, made) << scale;
    }
}

}  // namespace
}  // namespace cocos2d
