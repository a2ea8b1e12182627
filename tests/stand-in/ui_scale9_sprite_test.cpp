// The nine-slice sprite drawn on the headless context: stretched, its corners keep their size
// and its edges and centre stretch; off, the whole sprite stretches; flips, shrunk corners and
// the gray state; and the sizes and insets it reports.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "render_fixture.h"
#include "ui/UIScale9Sprite.h"

namespace cocos2d::ui {
namespace {

using render_fixture::Pixel;

// A 12 x 12 texture in bands of 4 texels: the colour tells the band's column and row (row 0 at
// the top of the image).
Pixel band(int column, int row) { return {100 * column + 20, 100 * row + 20, 0, 255}; }

class Scale9SpriteTest : public render_fixture::SceneTest {
protected:
    static Sprite* bandedSprite() {
        std::vector<unsigned char> data;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                for (int value : band(x / 4, y / 4))
                    data.push_back(static_cast<unsigned char>(value));
        auto* image = new Image();
        image->initWithRawData(data.data(), 12, 12, 4);
        auto* texture = new Texture2D();
        texture->initWithImage(image);
        texture->setAliasTexParameters();  // texel for texel, no blending across the bands
        image->release();
        texture->autorelease();
        return Sprite::createWithTexture(texture);
    }
    // Cut by the insets, its corner at (1, 1) of the target.
    static Scale9Sprite* banded(const Rect& capInsets) {
        Scale9Sprite* s = Scale9Sprite::create();
        EXPECT_TRUE(s->updateWithSprite(bandedSprite(), Rect::ZERO, false, capInsets));
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(1, 1);
        return s;
    }
};

TEST_F(Scale9SpriteTest, StretchedCornersKeepTheirSize) {
    struct Probe {
        int x, y;  // y from the bottom
        Pixel expected;
    };
    struct Case {
        std::string what;
        Rect capInsets;
        std::function<void(Scale9Sprite*)> setup;
        std::vector<Probe> probes;
    };
    const Pixel clear{0, 0, 0, 0};
    const auto size30x20 = [](Scale9Sprite* s) { s->setPreferredSize(Size(30, 20)); };
    const std::vector<Probe> sliced = {
        {1, 1, band(0, 2)},   {4, 4, band(0, 2)},   {5, 2, band(1, 2)},  {26, 2, band(1, 2)},
        {27, 4, band(2, 2)},  {30, 1, band(2, 2)},  {4, 16, band(0, 1)}, {4, 17, band(0, 0)},
        {30, 20, band(2, 0)}, {15, 10, band(1, 1)}, {31, 1, clear},      {1, 21, clear},
    };
    const std::vector<Case> cases = {
        {"cut by its insets", Rect(4, 4, 4, 4), size30x20, sliced},
        {"zero insets cut in thirds", Rect::ZERO, size30x20, sliced},
        {"slicing off: stretched whole",
         Rect(4, 4, 4, 4),
         [&](Scale9Sprite* s) { size30x20(s), s->setScale9Enabled(false); },
         {{5, 2, band(0, 2)}, {12, 2, band(1, 2)}, {27, 2, band(2, 2)}, {30, 20, band(2, 0)}}},
        {"the simple rendering type: likewise",
         Rect(4, 4, 4, 4),
         [&](Scale9Sprite* s) {
             size30x20(s), s->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
         },
         {{5, 2, band(0, 2)}, {12, 2, band(1, 2)}}},
        {"flipped both ways",
         Rect(4, 4, 4, 4),
         [&](Scale9Sprite* s) { size30x20(s), s->setFlippedX(true), s->setFlippedY(true); },
         {{1, 1, band(2, 0)}, {30, 20, band(0, 2)}, {15, 10, band(1, 1)}}},
        {"insets reaching out of the image are kept in it: here the whole image stretches",
         Rect(-4, -4, 20, 20),
         size30x20,
         {{1, 2, band(0, 2)}, {5, 2, band(0, 2)}, {12, 2, band(1, 2)}, {30, 20, band(2, 0)}}},
        {"one inset set, the others 0: a right edge only",
         Rect::ZERO,
         [&](Scale9Sprite* s) { size30x20(s), s->setInsetRight(4); },
         {{5, 10, band(0, 1)}, {27, 10, band(2, 1)}}},
        {"smaller than its corners: they shrink",
         Rect(4, 4, 4, 4),
         [](Scale9Sprite* s) { s->setContentSize(Size(6, 6)); },
         {{1, 1, band(0, 2)}, {3, 3, band(0, 2)}, {6, 6, band(2, 0)}, {7, 7, clear}}},
        {"gray",
         Rect(4, 4, 4, 4),
         [&](Scale9Sprite* s) { size30x20(s), s->setState(Scale9Sprite::State::GRAY); },
         {{15, 10, {111, 111, 111, 255}}}},
        // Straight texels blended by their alpha: half opacity halves the colour once, and once
        // more when the opacity also modifies RGB.
        {"half opacity",
         Rect(4, 4, 4, 4),
         [&](Scale9Sprite* s) { size30x20(s), s->setOpacity(128); },
         {{15, 10, {60, 60, 0, 64}}}},
        {"half opacity modifying RGB",
         Rect(4, 4, 4, 4),
         [&](Scale9Sprite* s) { size30x20(s), s->setOpacity(128), s->setOpacityModifyRGB(true); },
         {{15, 10, {30, 30, 0, 64}}}},
    };
    for (const Case& c : cases) {
        Scale9Sprite* sprite = banded(c.capInsets);
        c.setup(sprite);
        Image* image = render({sprite}, Color4F(0, 0, 0, 0));
        ASSERT_NE(image, nullptr);
        for (const Probe& p : c.probes)
            expectNear(at(image, p.x, 31 - p.y), p.expected,
                       c.what + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        image->release();
    }
}

// A frame trimmed from a 16 x 16 image: the texture's 12 x 12 lies 4 from its left and 0 from its
// bottom (offset (2, -2) from the centre). Cut by insets of 4 in the image and stretched to
// 30 x 20, the trimmed left and top margins stay empty and the texture fills the rest. Rotated,
// the frame's image lies a quarter turn round in the texture (its x runs down the texture, its y
// across it): the same points show the bands the texture holds there.
TEST_F(Scale9SpriteTest, ATrimmedFrameIsCutAsItsOriginalImage) {
    const Pixel clear{0, 0, 0, 0};
    struct Probe {
        int x, y;         // y from the bottom
        int column, row;  // the band expected, of an upright frame; -1: clear
    };
    const Probe probes[] = {
        {2, 3, -1, -1},   {4, 12, -1, -1},   // the left margin
        {15, 19, -1, -1}, {28, 18, -1, -1},  // the top margin
        {6, 3, 0, 2},     {29, 3, 2, 2},     // the bottom edge
        {21, 15, 1, 0},   {29, 10, 2, 1},    // the stretched centre and right edge
    };
    for (bool rotated : {false, true}) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            bandedSprite()->getTexture(), Rect(0, 0, 12, 12), rotated, Vec2(2, -2), Size(16, 16));
        Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame, Rect(4, 4, 8, 8));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getOriginalSize(), Size(16, 16));
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(1, 1);
        s->setPreferredSize(Size(30, 20));
        Image* image = render({s}, Color4F(0, 0, 0, 0));
        ASSERT_NE(image, nullptr);
        for (const Probe& p : probes) {
            // Rotated, the image's x picks the texture's row and its height from the bottom
            // the texture's column.
            const Pixel expected = p.column < 0 ? clear
                                   : rotated    ? band(2 - p.row, p.column)
                                                : band(p.column, p.row);
            expectNear(at(image, p.x, 31 - p.y), expected,
                       std::string(rotated ? "rotated" : "upright") + " at " + std::to_string(p.x) +
                           "," + std::to_string(p.y));
        }
        image->release();
    }
}

TEST_F(Scale9SpriteTest, SizesAndInsets) {
    Scale9Sprite* empty = Scale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSprite(), nullptr);
    EXPECT_TRUE(empty->isScale9Enabled());
    EXPECT_EQ(empty->getState(), Scale9Sprite::State::NORMAL);
    EXPECT_EQ(empty->getRenderingType(), Scale9Sprite::RenderingType::SLICE);
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(empty->updateWithSprite(nullptr, Rect::ZERO, false, Rect::ZERO));
    EXPECT_EQ(Scale9Sprite::create("no-such-image.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);

    Scale9Sprite* s = banded(Rect(3, 2, 5, 6));
    EXPECT_EQ(s->getOriginalSize(), Size(12, 12));
    EXPECT_EQ(s->getContentSize(), Size(12, 12));
    EXPECT_EQ(s->getCapInsets(), Rect(3, 2, 5, 6));
    EXPECT_EQ((std::vector<float>{s->getInsetLeft(), s->getInsetTop(), s->getInsetRight(),
                                  s->getInsetBottom()}),
              (std::vector<float>{3, 2, 4, 4}));
    s->setPreferredSize(Size(40, 30));
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_EQ(s->getPreferredSize(), Size(40, 30));
    s->setInsetLeft(1);
    EXPECT_EQ(s->getCapInsets(), Rect(1, 2, 7, 6));
    s->setCapInsets(Rect(4, 4, 4, 4));
    EXPECT_EQ(s->getInsetRight(), 4);
    EXPECT_EQ(s->getContentSize(), Size(40, 30));  // kept
    EXPECT_EQ(s->getQuads().size(), 9u);
    // Insets all 0 stand for no cap insets: sliced in thirds, as a sprite given none.
    for (auto set : {&Scale9Sprite::setInsetLeft, &Scale9Sprite::setInsetTop,
                     &Scale9Sprite::setInsetRight, &Scale9Sprite::setInsetBottom})
        (s->*set)(0);
    EXPECT_EQ(s->getCapInsets(), Rect::ZERO);
    s->setCapInsets(Rect(4, 4, 4, 4));

    Scale9Sprite* other = s->resizableSpriteWithCapInsets(Rect(1, 1, 10, 10));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getSprite(), s->getSprite());
    EXPECT_EQ(other->getCapInsets(), Rect(1, 1, 10, 10));
    EXPECT_EQ(other->getContentSize(), Size(12, 12));
}

}  // namespace
}  // namespace cocos2d::ui
