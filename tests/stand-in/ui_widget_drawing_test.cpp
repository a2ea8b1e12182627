// Widgets drawn on the headless context: layout backgrounds and clipping, buttons, images and
// loading bars at the sizes they are given (stretched or nine-sliced), and the button's pressed
// and disabled looks. A 32 x 32 target; probes are (x, y from the bottom).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2d/ActionManager.h"
#include "2d/Layer.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "platform/FileUtils.h"
#include "render_fixture.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIEditBox.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UILoadingBar.h"
#include "ui/UIRichText.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UITextAtlas.h"
#include "ui/UITextField.h"

namespace cocos2d::ui {
namespace {

using render_fixture::Pixel;

// kClear is opaque black, not transparent: every render below clears with {0, 0, 0, 1}, so a pixel
// nothing covers reads {0, 0, 0, 255}.
const Pixel kClear{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

// A 12 x 12 image in bands of 4 texels across: red, green, blue from the left.
Pixel band(int column) { return column == 0 ? kRed : column == 1 ? kGreen : kBlue; }

// Every widget test uses a 32 x 32 render target; probes give y from the bottom and are turned
// into image rows with 31 - y before reading a pixel.
class WidgetDrawingTest : public render_fixture::SceneTest {
protected:
    // Where a gradient starts or ends: the channel given (0 red, 2 blue) nearly full, the others
    // nearly empty.
    static void expectMostly(Node* node, const std::vector<std::array<int, 3>>& probes,
                             const std::string& what) {
        // Renders over opaque black, so a channel with no contribution reads near 0 and the lower
        // threshold below holds.
        Image* image = render({node}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        // Each probe is {x, y from the bottom, channel index}; the channel named must exceed 235
        // and the other two stay under 20, a margin wide enough for the blend between gradient
        // ends.
        for (const auto& [x, y, channel] : probes) {
            const Pixel p = at(image, x, 31 - y);
            for (int k = 0; k < 3; ++k) {
                if (k == channel) {
                    EXPECT_GT(p[k], 235) << what << " at " << x << "," << y;
                } else {
                    EXPECT_LT(p[k], 20) << what << " at " << x << "," << y;
                }
            }
        }
        // The rendered image is released on every path that reaches here; an ASSERT failure above
        // returns before this line.
        image->release();
    }
    // A sprite frame of the name: the banded image, or one colour (8 x 8).
    static std::string frame(const std::string& name, const Pixel* colour = nullptr) {
        // With a colour, the fixture's single-colour texture (8 x 8, as the comment above says) is
        // used; without one, a 12-texel-wide texture whose columns 0-3, 4-7 and 8-11 take band 0,
        // 1 and 2.
        Texture2D* texture = colour ? SceneTest::texture(*colour)
                                    : textureOfColumns(12, [](int x) { return band(x / 4); });
        // Nearest sampling keeps each band's edge sharp, so probes next to a band boundary read a
        // pure colour rather than a mix.
        texture->setAliasTexParameters();
        const Size size = texture->getContentSize();
        // The frame covers the whole texture and is cached under the name, so widgets can load it
        // as a PLIST resource by that name.
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, size)), name);
        return name;
    }
    template <class W>
    static W* placed(W* widget, float x, float y) {
        // A zero anchor makes the position the widget's lower-left corner, which is what the probe
        // coordinates count from.
        widget->setAnchorPoint(Vec2::ZERO);
        widget->setPosition(Vec2(x, y));
        return widget;
    }
};

TEST_F(WidgetDrawingTest, LayoutBackgroundColours) {
    Layout* solid = placed(Layout::create(), 2, 2);
    solid->setContentSize(Size(20, 10));
    solid->setBackGroundColor(Color3B::RED);
    // The background opacity starts at 255 before any is set.
    EXPECT_EQ(solid->getBackGroundColorOpacity(), 255);
    // Setting a colour does not show it: with the colour type left as it starts, the probe inside
    // the layout stays black.
    expectDrawn(solid, {{5, 5, kClear}}, "no colour type: nothing");
    solid->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    // Placed at (2, 2) and 20 x 10, the layout covers x 2 to 22 and y 2 to 12, so (21, 11) is its
    // last pixel and (23, 5) and (5, 13) lie just outside.
    expectDrawn(solid, {{3, 3, kRed}, {21, 11, kRed}, {23, 5, kClear}, {5, 13, kClear}}, "solid");
    solid->setBackGroundColorOpacity(128);
    // The colour layer blends by source alpha, its alpha too: 0.5 * 0.5 + 1 * 0.5 over opaque.
    expectDrawn(solid, {{10, 6, {128, 0, 0, 191}}}, "half opaque");
    // Widening to 28 must resize the colour layer too: x 27 lies outside the old 20-wide
    // rectangle.
    solid->setContentSize(Size(28, 10));
    expectDrawn(solid, {{27, 6, {128, 0, 0, 191}}}, "follows the layout's size");

    Layout* gradient = placed(Layout::create(), 0, 0);
    gradient->setContentSize(Size(32, 32));
    gradient->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    gradient->setBackGroundColor(Color3B::RED, Color3B::BLUE);
    // With no vector set, the gradient runs from the first colour at the top (y 31) to the second
    // at the bottom (y 0).
    expectMostly(gradient, {{16, 31, 0}, {16, 0, 2}}, "gradient along the default vector, down");
    // A vector of (1, 0) turns the gradient so red sits at the left edge and blue at the right.
    gradient->setBackGroundColorVector(Vec2(1, 0));
    expectMostly(gradient, {{0, 16, 0}, {31, 16, 2}}, "gradient to the right");
    gradient->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    // Going back to NONE removes the gradient layer entirely, not only its colours.
    expectDrawn(gradient, {{16, 16, kClear}}, "none again");
}

TEST_F(WidgetDrawingTest, LayoutBackgroundImage) {
    Layout* layout = placed(Layout::create(), 1, 1);
    layout->setContentSize(Size(30, 20));
    layout->setBackGroundImage(frame("widget_layout_bands"), Widget::TextureResType::PLIST);
    // The reported size is the image's own 12 x 12, not the layout's 30 x 20.
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(12, 12));
    // Centred in its own size: 10 to 22 across, 5 to 17 up.
    expectDrawn(layout, {{11, 10, kRed}, {21, 16, kBlue}, {8, 10, kClear}, {16, 3, kClear}},
                "centred");
    // Slicing makes the image fill the layout: corners of 4 texels stay 4 pixels, so red covers x
    // 1 to 5, green x 5 to 27 and blue x 27 to 31.
    layout->setBackGroundImageScale9Enabled(true);
    layout->setBackGroundImageCapInsets(Rect(4, 4, 4, 4));
    expectDrawn(layout, {{3, 3, kRed}, {6, 5, kGreen}, {26, 20, kGreen}, {28, 5, kBlue}},
                "sliced to the layout");
    // The tint multiplies the texel: blue 255 x 128/255 gives 128, and red and green stay 0.
    layout->setBackGroundImageColor(Color3B(0, 0, 128));
    expectDrawn(layout, {{28, 5, {0, 0, 128, 255}}}, "tinted");
}

TEST_F(WidgetDrawingTest, LayoutClipsWhatItHolds) {
    // Both clipping types must give the same pixels for every step of this loop.
    for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        const std::string what = type == Layout::ClippingType::STENCIL ? "stencil" : "scissor";
        // The layout spans x and y 4 to 20, while its 40 x 40 green child spans 4 to 44, wider
        // than the target, so only clipping can bound it.
        Layout* outer = placed(Layout::create(), 4, 4);
        outer->setContentSize(Size(16, 16));
        outer->setClippingType(type);
        outer->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 40, 40));
        // Unclipped, the child reaches (24, 24), well past the layout; (2, 2) lies left of and
        // below both.
        expectDrawn(outer, {{2, 2, kClear}, {24, 24, kGreen}}, what + ", clipping off");
        outer->setClippingEnabled(true);
        // Clipped, green fills just the layout's 4 to 20 square: (19, 19) is inside, (21, 10) and
        // (10, 21) just outside.
        expectDrawn(outer, {{5, 5, kGreen}, {19, 19, kGreen}, {21, 10, kClear}, {10, 21, kClear}},
                    what);
        // A clipping layout inside another shows only where both hold.
        Layout* inner = placed(Layout::create(), 8, 8);
        inner->setContentSize(Size(16, 16));
        inner->setClippingType(type);
        inner->setClippingEnabled(true);
        inner->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 40, 40));
        outer->addChild(inner);
        // (22, 22) is inside the inner layout but outside the outer one, so it must stay clear;
        // (10, 10) is outer-only and shows the outer green child.
        expectDrawn(outer, {{14, 14, kBlue}, {10, 10, kGreen}, {22, 22, kClear}},
                    what + ", nested");
    }
    // The stencil turns with the layout.
    Layout* turned = Layout::create();
    turned->setContentSize(Size(12, 12));
    turned->setAnchorPoint(Vec2(0.5f, 0.5f));
    turned->setPosition(Vec2(16, 16));
    turned->setRotation(45);
    turned->setClippingEnabled(true);
    turned->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 40, 40));
    // (16, 22) is 6 straight up, inside the diamond; (11, 11) is 5 + 5 = 10 diagonal steps off,
    // outside it, though inside the unturned 10 to 22 square.
    expectDrawn(turned, {{16, 16, kGreen}, {16, 22, kGreen}, {11, 11, kClear}, {21, 21, kClear}},
                "turned stencil");
}

// A layout clipping by stencil clips whatever global Z it or what it holds have.
TEST_F(WidgetDrawingTest, AStencilLayoutClipsWhateverGlobalZTheNodesHave) {
    const struct {
        const char* what;
        float layoutZ, childZ;
    } cases[] = {{"a child above", 0, 5}, {"a child below", 0, -5}, {"the layout above", 3, 0}};
    for (const auto& c : cases) {
        Layout* layout = placed(Layout::create(), 4, 4);
        layout->setContentSize(Size(16, 16));
        layout->setClippingType(Layout::ClippingType::STENCIL);
        layout->setClippingEnabled(true);
        layout->setGlobalZOrder(c.layoutZ);
        LayerColor* child = LayerColor::create(Color4B(0, 255, 0, 255), 40, 40);
        child->setGlobalZOrder(c.childZ);
        layout->addChild(child);
        expectDrawn(layout, {{5, 5, kGreen}, {19, 19, kGreen}, {21, 10, kClear}, {10, 21, kClear}},
                    c.what);
    }
}

TEST_F(WidgetDrawingTest, ImagesStretchOrSliceToTheirSize) {
    ImageView* image =
        placed(ImageView::create(frame("widget_bands"), Widget::TextureResType::PLIST), 1, 1);
    // At its own size from (1, 1), the image covers x and y 1 to 13; x 14 is outside.
    expectDrawn(image, {{1, 1, kRed}, {12, 12, kBlue}, {14, 5, kClear}}, "its own size");
    // Without turning off content adaption the widget keeps its texture's size, and the content
    // size below would not change the drawing.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(Size(30, 20));
    // Stretched whole: texel 2.4 at x 6 is still red, texel 6 at x 16 green.
    expectDrawn(image, {{6, 5, kRed}, {16, 18, kGreen}, {30, 20, kBlue}}, "stretched whole");
    // Setting insets of 4 after enabling slicing gives the same band layout as the layout
    // background above: red to x 5, green to 27, blue to 31.
    image->setScale9Enabled(true);
    image->setCapInsets(Rect(4, 4, 4, 4));
    // Sliced: the corners keep their 4 texels, the centre band stretches.
    expectDrawn(image, {{3, 3, kRed}, {6, 5, kGreen}, {26, 5, kGreen}, {28, 5, kBlue}}, "sliced");
    // Flipped across, the right-hand blue corner is drawn at the left and the red one at the
    // right.
    image->setFlippedX(true);
    expectDrawn(image, {{3, 3, kBlue}, {28, 5, kRed}}, "flipped");
}

TEST_F(WidgetDrawingTest, ColourAndOpacityReachTheRenderersAndChildren) {
    const Pixel white{255, 255, 255, 255};
    ImageView* image = placed(
        ImageView::create(frame("widget_white", &white), Widget::TextureResType::PLIST), 2, 2);
    // The white texel times the red colour reads pure red.
    image->setColor(Color3B::RED);
    expectDrawn(image, {{4, 4, kRed}}, "tinted");
    // Opacity 0 on the widget makes its pixels vanish entirely against the black backdrop.
    image->setOpacity(0);
    expectDrawn(image, {{4, 4, kClear}}, "faded out");
    image->setOpacity(255);
    // The image becomes the child of a full-target panel; the opacity set on the panel must reach
    // it.
    Layout* panel = Layout::create();
    panel->setContentSize(Size(32, 32));
    panel->addChild(image);
    // 128 on the panel halves the image's red to 128 and leaves it three quarters of the target's
    // alpha, as the single image with half opacity would.
    panel->setOpacity(128);
    // The image's texture, made from straight pixels, blends by source alpha: the target keeps
    // three quarters of its alpha.
    expectDrawn(panel, {{4, 4, {128, 0, 0, 191}}}, "half faded with its layout");
}

TEST_F(WidgetDrawingTest, ButtonImagesFollowItsSizeAndState) {
    Button* button = placed(
        Button::create(frame("widget_button_bands"), "", "", Widget::TextureResType::PLIST), 1, 1);
    // Slicing is enabled before the size is set, so the normal image is cut with insets of 4 and
    // stretched to 30 x 20.
    button->setScale9Enabled(true);
    button->setCapInsets(Rect(4, 4, 4, 4));
    button->setContentSize(Size(30, 20));
    expectDrawn(button, {{3, 3, kRed}, {6, 5, kGreen}, {26, 18, kGreen}, {28, 20, kBlue}},
                "sliced to its size");
    // Slicing is turned off and adaption disabled so the whole image stretches to 24 x 24,
    // covering x and y 1 to 25.
    button->setScale9Enabled(false);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(24, 24));
    // Stretched by 2, x 12 lies at texel 5.5, inside the green band; x 27 is past the button's
    // right edge.
    expectDrawn(button, {{3, 3, kRed}, {12, 12, kGreen}, {23, 23, kBlue}, {27, 12, kClear}},
                "stretched whole");

    // Disabled without a disabled image: the normal image in gray.
    button->setEnabled(false);
    // The grey check reads pixels directly: each probe on row 12 must have equal channels within 2
    // and red above 10, so it is grey, not black.
    Image* shot = render({button}, {0, 0, 0, 1});
    ASSERT_NE(shot, nullptr);
    for (int x : {3, 12, 23}) {
        const Pixel p = at(shot, x, 31 - 12);
        EXPECT_GT(p[0], 10) << "gray at " << x;
        EXPECT_NEAR(p[0], p[1], 2) << "gray at " << x;
        EXPECT_NEAR(p[1], p[2], 2) << "gray at " << x;
    }
    shot->release();
    // Re-enabling must bring back the coloured normal image.
    button->setEnabled(true);
    expectDrawn(button, {{3, 3, kRed}}, "enabled again");

    // Pressed without a pressed image: the normal image's scale grows by the zoom scale (2.2 x 12
    // = 26.4 wide, about its centre); the button keeps its own scale.
    button->setZoomScale(0.2f);
    // Unpressed, the 24-wide image spans x 1 to 25, so x 0 and x 25 are clear.
    expectDrawn(button, {{0, 12, kClear}, {25, 12, kClear}}, "before the press");
    button->setHighlighted(true);
    // Zoomed about its centre at x 13 to 26.4 wide, the image reaches from about x 0 to 26,
    // covering both probes.
    expectDrawn(button, {{0, 12, kRed}, {25, 12, kBlue}}, "zoomed while pressed");
    // The zoom is applied to the image, so the button's own scale stays 1.
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    button->setHighlighted(false);
    // Releasing restores the 24-wide image, so the probes are clear again.
    expectDrawn(button, {{0, 12, kClear}, {25, 12, kClear}}, "back to its size");
}

TEST_F(WidgetDrawingTest, PressedActionZoomsTheImageNotTheButton) {
    const Pixel green = kGreen;
    Button* button =
        Button::create(frame("widget_button_red", &kRed), frame("widget_button_green", &green), "",
                       Widget::TextureResType::PLIST);
    // A button scale of 2 stands for a scale set by a script; the press must not overwrite it.
    button->setScale(2.0f);
    button->setPressedActionEnabled(true);
    button->setHighlighted(true);
    // Neither a press nor its release touches the button's own scale.
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
    button->setHighlighted(false);
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f) << "a press leaves the script's scale";
    placed(button, 8, 8);
    // The 8 x 8 normal image at scale 2 from (8, 8) covers x and y 8 to 24; x 25 is just past it.
    expectDrawn(button, {{10, 10, kRed}, {22, 22, kRed}, {25, 12, kClear}}, "released");
    button->setHighlighted(true);
    // While highlighted, the pressed image (green) replaces the normal one.
    expectDrawn(button, {{10, 10, kGreen}}, "pressed image");
    // Mirrored, its title grows mirrored (over the action's 0.05 s).
    button->setHighlighted(false);
    button->setTitleText("b");
    button->setFlippedX(true);
    // onEnter lets the button run actions; the action manager is then stepped by hand.
    button->onEnter();
    button->setHighlighted(true);
    ActionManager* actions = Director::getInstance()->getActionManager();
    // The first update at zero time starts the zoom action; the second covers its full 0.05 s, so
    // it has reached its end.
    actions->update(0);
    actions->update(0.05f);
    // A magnitude of 1.1 with the flip's negative sign: the title zooms while staying mirrored.
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScaleX(), -1.1f) << "the title grows mirrored";
    // onExit is called to balance the onEnter above.
    button->onExit();
}

TEST_F(WidgetDrawingTest, LoadingBarFillsItsSizeToThePercent) {
    const Pixel green = kGreen;
    LoadingBar* bar = placed(
        LoadingBar::create(frame("widget_bar", &green), Widget::TextureResType::PLIST, 50), 2, 2);
    // At its own 8 x 8 and 50 percent, green covers x 2 to 6 only, so x 6 is the first clear
    // column.
    expectDrawn(bar, {{3, 5, kGreen}, {6, 5, kClear}}, "its own size, half");
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(20, 6));
    // Stretched to 20 x 6, half is 10 pixels: green x 2 to 12 and y 2 to 8.
    expectDrawn(bar, {{3, 3, kGreen}, {11, 7, kGreen}, {13, 3, kClear}, {3, 9, kClear}},
                "stretched, half");
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // Filling from the right, the same 10 pixels move to x 12 to 22.
    expectDrawn(bar, {{11, 3, kClear}, {13, 3, kGreen}, {21, 7, kGreen}}, "from the right");
    bar->setScale9Enabled(true);
    bar->setPercent(25);
    // Sliced at 25 percent, 20 x 0.25 = 5 pixels fill from the right end: x 17 to 22.
    expectDrawn(bar, {{16, 3, kClear}, {18, 3, kGreen}, {21, 7, kGreen}}, "sliced, a quarter");
    bar->setDirection(LoadingBar::Direction::LEFT);
    bar->setPercent(100);
    // At 100 percent leftwards the whole 20 width, x 2 to 22, is green.
    expectDrawn(bar, {{3, 3, kGreen}, {21, 7, kGreen}, {23, 3, kClear}}, "sliced, full");
}

// A bar cut to its percent from a sheet's frame (turned a quarter in the sheet, or trimmed of
// empty margins) shows the part of the image the frame stands for, as an image view shows it.
TEST_F(WidgetDrawingTest, LoadingBarCutsSheetFramesAsTheImageShows) {
    // One banded texture is the sheet for both frames, so they differ only in how they map it.
    Texture2D* sheet = textureOfColumns(12, [](int x) { return band(x / 4); });
    sheet->setAliasTexParameters();
    auto* cache = SpriteFrameCache::getInstance();
    // Turned: the image's x runs down the sheet. Trimmed: the green band alone, with 4 empty
    // texels at each side of the 12 x 12 image.
    cache->addSpriteFrame(
        SpriteFrame::createWithTexture(sheet, Rect(0, 0, 12, 12), true, Vec2::ZERO, Size(12, 12)),
        "widget_sheet_turned");
    // The trimmed frame takes only the 4-wide green columns and reports a 12 x 12 original size
    // with no offset, leaving 4 empty texels each side.
    cache->addSpriteFrame(
        SpriteFrame::createWithTexture(sheet, Rect(4, 0, 4, 12), false, Vec2::ZERO, Size(12, 12)),
        "widget_sheet_trimmed");
    // Returns every pixel row by row from the top of the image, or an empty vector if rendering
    // failed.
    auto pixels = [&](Node* node) {
        Image* image = render({node}, {0, 0, 0, 1});
        EXPECT_NE(image, nullptr);
        std::vector<Pixel> seen;
        for (int y = 0; image && y < 32; ++y)
            for (int x = 0; x < 32; ++x) seen.push_back(at(image, x, y));
        if (image) image->release();
        return seen;
    };
    // Each frame is checked both plain and nine-sliced against an image view drawing the same
    // frame.
    for (const char* name : {"widget_sheet_turned", "widget_sheet_trimmed"}) {
        for (bool sliced : {false, true}) {
            const std::string what = std::string(name) + (sliced ? ", sliced" : "");
            const std::vector<Pixel> image =
                pixels(placed(ImageView::create(name, Widget::TextureResType::PLIST), 2, 2));
            LoadingBar* bar =
                placed(LoadingBar::create(name, Widget::TextureResType::PLIST, 100), 2, 2);
            bar->setScale9Enabled(sliced);
            // Sized to the frame's 12 x 12 original size so a full bar covers the same pixels as
            // the image view.
            bar->setContentSize(Size(12, 12));
            EXPECT_EQ(pixels(bar), image) << what << ": full";
            bar->setPercent(50);
            // The image's left half (x 2 to 8 in the target), nothing right of it.
            std::vector<Pixel> half = image;
            // Keeps only columns x < 8, i.e. the image's left half from x 2, and blanks the rest
            // to the backdrop.
            for (int y = 0; y < 32; ++y)
                for (int x = 8; x < 32; ++x) half[static_cast<std::size_t>(y * 32 + x)] = kClear;
            // Only the unsliced bar is compared at half; the sliced bar is checked just when full.
            if (!sliced) {
                EXPECT_EQ(pixels(bar), half) << what << ": half";
            }
        }
    }
}

TEST_F(WidgetDrawingTest, SliderBarsStretchToItsSize) {
    const Pixel green = kGreen, blue = kBlue, red = kRed;
    Slider* slider =
        Slider::create(frame("widget_slider_bar", &blue), frame("widget_slider_ball", &red),
                       Widget::TextureResType::PLIST);
    slider->loadProgressBarTexture(frame("widget_slider_progress", &green),
                                   Widget::TextureResType::PLIST);
    // The slider spans x 2 to 26 and, sized to 24 x 8, y 2 to 10.
    placed(slider, 2, 2);
    slider->ignoreContentAdaptWithSize(false);
    slider->setContentSize(Size(24, 8));
    // At 50 percent the ball's centre is 2 + 12 = 14, so the 8-wide ball covers x 10 to 18.
    slider->setPercent(50);
    // The ball (8 x 8) stands at 12 of 24, the progress bar reaches it.
    expectDrawn(slider,
                {{3, 3, kGreen},
                 {9, 9, kGreen},
                 {13, 6, kRed},
                 {20, 3, kBlue},
                 {25, 9, kBlue},
                 {27, 3, kClear}},
                "half way");
    slider->setScale9Enabled(true);
    // Sliced at 25 percent the ball's centre moves to 2 + 6 = 8, covering x 4 to 12, so x 12
    // already shows blue.
    slider->setPercent(25);
    expectDrawn(slider, {{3, 3, kGreen}, {7, 3, kRed}, {12, 3, kBlue}, {25, 9, kBlue}},
                "sliced, a quarter");
    // Pressed without a pressed ball: the ball grows by the zoom scale.
    slider->setZoomScale(1.0f);
    // Unpressed, the ball begins at x 4, so x 1 is clear.
    expectDrawn(slider, {{1, 6, kClear}}, "before the press");
    slider->setHighlighted(true);
    expectDrawn(slider, {{1, 6, kRed}}, "pressed");
    slider->setHighlighted(false);
    expectDrawn(slider, {{1, 6, kClear}}, "released");
    slider->setEnabled(false);
    // With no disabled ball loaded, the normal red ball stays where it was at 25 percent.
    expectDrawn(slider, {{7, 3, kRed}}, "disabled without a disabled ball: the normal one");
}

TEST_F(WidgetDrawingTest, CheckBoxImagesStretchAndGrowWhilePressed) {
    const Pixel blue = kBlue, green = kGreen;
    CheckBox* box = CheckBox::create(frame("widget_box", &blue), frame("widget_cross", &green),
                                     Widget::TextureResType::PLIST);
    placed(box, 4, 4);
    box->ignoreContentAdaptWithSize(false);
    // Stretched to 16 x 12 from (4, 4), the box covers x 4 to 20 and y 4 to 16.
    box->setContentSize(Size(16, 12));
    expectDrawn(box, {{5, 5, kBlue}, {19, 15, kBlue}, {21, 10, kClear}, {10, 17, kClear}},
                "stretched");
    box->setSelected(true);
    // Selected, the stretched green cross covers the box entirely.
    expectDrawn(box, {{5, 5, kGreen}, {19, 15, kGreen}}, "the cross over it");
    // A zoom of 0.5 grows the images to 1.5 times, 24 wide about x 12, so they reach x 0 to 24.
    box->setZoomScale(0.5f);
    box->setHighlighted(true);
    expectDrawn(box, {{2, 10, kGreen}, {21, 10, kGreen}}, "grown while pressed");
    // Setting the size again while pressed must keep the zoom, not reset the images to 16 wide.
    box->setContentSize(Size(16, 12));
    expectDrawn(box, {{2, 10, kGreen}, {21, 10, kGreen}}, "laid out again while pressed");
    box->setHighlighted(false);
    // Released, the images return to x 4 to 20 and the probes are clear.
    expectDrawn(box, {{2, 10, kClear}, {21, 10, kClear}}, "released");
    // Given a background for the press (here a half see-through red), a press shows it in the
    // box's place: nothing of the box shows through.
    const Pixel halfRed{255, 0, 0, 128};
    box->loadTextureBackGroundSelected(frame("widget_box_pressed", &halfRed),
                                       Widget::TextureResType::PLIST);
    // Unselected so only the background would show; pressing should replace it with the pressed
    // background.
    box->setSelected(false);
    box->setHighlighted(true);
    // The half-transparent red blends to red 128 and alpha 0.5 x 0.5 + 1 x 0.5 = 0.75, or 191;
    // blue 0 shows the normal box is not drawn under it.
    expectDrawn(box, {{10, 10, {128, 0, 0, 191}}}, "the pressed background");
    box->setHighlighted(false);
    // Released, the normal blue box is back.
    expectDrawn(box, {{10, 10, kBlue}}, "the box again");
}

// Disabled, a check box shows its disabled images; without both of them, its own images in gray
// (the cross while selected).
TEST_F(WidgetDrawingTest, DisabledCheckBoxShowsItsDisabledImagesOrGray) {
    const Pixel blue = kBlue, green = kGreen, red = kRed, yellow{255, 255, 0, 255};
    CheckBox* box =
        placed(CheckBox::create(frame("widget_gray_box", &blue), frame("widget_gray_cross", &green),
                                Widget::TextureResType::PLIST),
               4, 4);
    // The gray of the grayscale program: (0.2126, 0.7152, 0.0722) weights.
    const Pixel grayGreen{182, 182, 182, 255}, grayBlue{18, 18, 18, 255};
    box->setSelected(true);
    box->setEnabled(false);
    // The check box keeps its 8 x 8 own size from (4, 4), so x 2 lies outside it.
    expectDrawn(box, {{8, 8, grayGreen}, {2, 8, kClear}}, "the cross in gray");
    box->setSelected(false);
    expectDrawn(box, {{8, 8, grayBlue}}, "the box in gray");
    // Loading only the disabled background is not enough: the grey normal box still shows.
    box->loadTextureBackGroundDisabled(frame("widget_gray_box_off", &red),
                                       Widget::TextureResType::PLIST);
    expectDrawn(box, {{8, 8, grayBlue}}, "one disabled image only");
    // With both disabled images loaded, they are drawn as they are, without grey.
    box->loadTextureFrontCrossDisabled(frame("widget_gray_cross_off", &yellow),
                                       Widget::TextureResType::PLIST);
    expectDrawn(box, {{8, 8, kRed}}, "the disabled box");
    box->setSelected(true);
    expectDrawn(box, {{8, 8, yellow}}, "the disabled cross");
    // Re-enabling returns to the normal images for both the selected and unselected states.
    box->setEnabled(true);
    expectDrawn(box, {{8, 8, kGreen}}, "enabled again, the cross");
    box->setSelected(false);
    expectDrawn(box, {{8, 8, kBlue}}, "enabled again, the box");
}

// Given a size, a text widget or a text field lays its label out in it: the text wraps to the
// width and stands where its alignments put it in the box.
TEST_F(WidgetDrawingTest, TextWrapsAndAlignsInTheSizeItIsGiven) {
    // The text field is created empty and given the string afterwards, so both widgets show the
    // same "HH HH".
    Text* text = Text::create("HH HH", "Arial", 8);
    TextField* field = TextField::create("", "Arial", 8);
    ASSERT_NE(field, nullptr);
    field->setString("HH HH");
    for (Widget* widget : std::initializer_list<Widget*>{text, field}) {
        ASSERT_NE(widget, nullptr);
        const std::string kind = widget == text ? "text: " : "text field: ";
        placed(widget, 1, 1);
        // The one-line size before a size is given, used later as the auto render size and as the
        // width and height to compare against.
        const Size line = widget->getContentSize();
        widget->ignoreContentAdaptWithSize(false);
        // 20 is narrower than one line of "HH HH", so the label must wrap; 29 leaves room for two
        // lines.
        widget->setContentSize(Size(20, 29));
        EXPECT_EQ(widget->getContentSize(), Size(20, 29)) << kind;
        auto* label = dynamic_cast<Label*>(widget->getVirtualRenderer());
        ASSERT_NE(label, nullptr);
        // The label's dimensions and content size must both follow the widget's given size.
        EXPECT_EQ(label->getDimensions(), Size(20, 29)) << kind;
        EXPECT_EQ(label->getContentSize(), Size(20, 29)) << kind;
        if (widget == text) {
            EXPECT_EQ(text->getTextAreaSize(), Size(20, 29));
        }
        // The auto render size keeps reporting the one-line size after the widget is resized.
        EXPECT_EQ(widget == text ? text->getAutoRenderSize() : field->getAutoRenderSize(), line)
            << kind;

        struct Box {
            // Starts inverted, so the first lit pixel sets all four edges through the min and max
            // below; if nothing is lit, left stays greater than right.
            int left = 32, right = -1, bottom = 32, top = -1;  // lit pixels, y from the bottom
        };
        // Returns the box of pixels whose red is at least 100, with y from the bottom.
        auto lit = [&](const std::string& what) {
            Box box;
            Image* image = render({widget}, {0, 0, 0, 1});
            EXPECT_NE(image, nullptr) << kind << what;
            if (!image) return box;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    if (at(image, x, 31 - y)[0] < 100) continue;  // the glyphs' stems, not rims
                    box = {std::min(box.left, x), std::max(box.right, x), std::min(box.bottom, y),
                           std::max(box.top, y)};
                }
            image->release();
            return box;
        };
        const Box topLeft = lit("top left");
        // The widget starts at x 1 and is 20 wide, so its last column is 20.
        EXPECT_GE(topLeft.left, 1) << kind;
        EXPECT_LE(topLeft.right, 20) << kind;
        // The box's top pixel is 29, so the ink's top must lie within 4 pixels of it under the
        // default top alignment.
        EXPECT_GE(topLeft.top, 29 - 4) << kind << "at the top";
        // The ink is taller than one line and narrower than one, so the text wrapped into two
        // lines.
        EXPECT_GT(topLeft.top - topLeft.bottom + 1, line.height) << kind << "two lines";
        EXPECT_LT(topLeft.right - topLeft.left + 1, line.width) << kind << "shorter than a line";

        if (widget == text) {
            text->setTextHorizontalAlignment(TextHAlignment::RIGHT);
            text->setTextVerticalAlignment(TextVAlignment::BOTTOM);
        } else {
            // The text field's alignment setters take ints, so the enum values are cast.
            field->setTextHorizontalAlignment(static_cast<int>(TextHAlignment::RIGHT));
            field->setTextVerticalAlignment(static_cast<int>(TextVAlignment::BOTTOM));
        }
        const Box bottomRight = lit("bottom right");
        // Right-aligned, the ink ends within 3 pixels of the box's right column, and starts
        // further right than before.
        EXPECT_GE(bottomRight.right, 20 - 3) << kind;
        EXPECT_LE(bottomRight.right, 20) << kind;
        EXPECT_GT(bottomRight.left, topLeft.left) << kind;
        // Bottom-aligned, the ink starts within 4 pixels of the box's bottom pixel at y 1.
        EXPECT_LE(bottomRight.bottom, 1 + 4) << kind << "at the bottom";
        // The ink keeps its height, so realigning does not change the wrapping.
        EXPECT_EQ(bottomRight.top - bottomRight.bottom, topLeft.top - topLeft.bottom) << kind;
    }
}

TEST_F(WidgetDrawingTest, FlippedWidgetsDrawMirrored) {
    const Pixel green = kGreen;
    CheckBox* box =
        placed(CheckBox::create(frame("widget_flip_box"), frame("widget_flip_cross", &green),
                                Widget::TextureResType::PLIST),
               4, 4);
    // The banded 12 x 12 box from (4, 4): x 5 lies in the red band and x 14 in the blue one.
    expectDrawn(box, {{5, 10, kRed}, {14, 10, kBlue}}, "as loaded");
    box->setFlippedX(true);
    expectDrawn(box, {{5, 10, kBlue}, {14, 10, kRed}}, "flipped");
    box->setFlippedX(false);
    expectDrawn(box, {{5, 10, kRed}, {14, 10, kBlue}}, "flipped back");

    // The ink of an "L" (a text, a text field, a button's title, an edit box's text, a rich text)
    // lies left of and below its centre; flipped, right of or above it.
    Text* text = placed(Text::create("L", "Arial", 24), 4, 2);
    TextField* field = placed(TextField::create("", "Arial", 24), 4, 2);
    field->setString("L");
    Button* button = placed(Button::create(), 4, 2);
    button->setTitleFontName("Arial");
    button->setTitleFontSize(24);
    button->setTitleText("L");
    // The edit box is given an empty nine-slice sprite as background, so only its text should
    // draw.
    EditBox* edit = placed(EditBox::create(Size(24, 29), Scale9Sprite::create()), 4, 2);
    edit->setFont("Arial", 24);
    edit->setText("L");
    RichText* rich = placed(RichText::create(), 4, 2);
    // The rich text gets a single white "L" element; formatText lays it out before it is measured.
    rich->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, "L", "Arial", 24));
    rich->formatText();
    for (Widget* widget : std::initializer_list<Widget*>{text, field, button, edit, rich}) {
        const Size size = widget->getContentSize();
        // The size checks keep each widget inside the target at offsets (4, 2): 4 + 28 and 2 + 30
        // are 32.
        ASSERT_LT(size.width, 28.0f);
        ASSERT_LT(size.height, 30.0f);
        // The widget's centre in target pixels, against which the ink's side is measured.
        const float middleX = 4 + size.width / 2, middleY = 2 + size.height / 2;
        // Returns the ink's centroid, weighted by red, relative to the centre; pixel centres are
        // at +0.5 and rows count from the bottom.
        auto inkSide = [&](const std::string& what) {
            Image* image = render({widget}, {0, 0, 0, 1});
            EXPECT_NE(image, nullptr) << what;
            float x = 0, y = 0, ink = 0;
            for (int row = 0; image && row < 32; ++row)
                for (int column = 0; column < 32; ++column) {
                    const float lit = at(image, column, 31 - row)[0];
                    x += lit * (column + 0.5f - middleX);
                    y += lit * (row + 0.5f - middleY);
                    ink += lit;
                }
            if (image) image->release();
            EXPECT_GT(ink, 0) << what;
            // If nothing was inked the division is by zero; the expectation just above reports
            // that case.
            return Vec2(x / ink, y / ink);
        };
        const Vec2 plain = inkSide("as set");
        // Half a pixel is the least offset accepted as lying left of or below the centre.
        EXPECT_LT(plain.x, -0.5f) << "left";
        EXPECT_LT(plain.y, -0.5f) << "below";
        widget->setFlippedX(true);
        const Vec2 mirrored = inkSide("flipped across");
        // Flipped across, the centroid's x changes sign and its y stays, each within a pixel.
        EXPECT_NEAR(mirrored.x, -plain.x, 1.0f);
        EXPECT_NEAR(mirrored.y, plain.y, 1.0f);
        // The vertical flip is added to the horizontal one, so both coordinates are now negated.
        widget->setFlippedY(true);
        const Vec2 both = inkSide("flipped both ways");
        EXPECT_NEAR(both.x, -plain.x, 1.0f);
        EXPECT_NEAR(both.y, -plain.y, 1.0f);
    }
}

// Loading bars, sliders and layouts mirror what they draw in their rectangle when flipped.
TEST_F(WidgetDrawingTest, FlippedBarsSlidersAndLayoutsDrawMirrored) {
    // The banded image's first half (red, then green) at its own size, 12 x 12 at 2 across.
    LoadingBar* bar = placed(
        LoadingBar::create(frame("widget_flip_bar"), Widget::TextureResType::PLIST, 50), 2, 2);
    // The banded image at 50 percent shows x 2 to 8: red to x 6, green to 8, nothing at 11.
    const std::vector<Probe> fromLeft{{3, 5, kRed}, {7, 5, kGreen}, {11, 5, kClear}};
    // Mirrored in its 2 to 14 rectangle, the drawn half lies at x 8 to 14: green then red outward.
    const std::vector<Probe> fromRight{{3, 5, kClear}, {9, 5, kGreen}, {12, 5, kRed}};
    expectDrawn(bar, fromLeft, "bar as set");
    bar->setFlippedX(true);
    expectDrawn(bar, fromRight, "bar flipped");
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // Filling from the right and flipped, the two mirrorings cancel and the bar reads as it first
    // did.
    expectDrawn(bar, fromLeft, "bar from the right, flipped");
    bar->setScale9Enabled(true);
    bar->setCapInsets(Rect(4, 4, 4, 4));
    // With slicing and insets of 4 the sliced bar, still from the right and flipped, shows blue at
    // x 3 and red at 7, and nothing at 12.
    expectDrawn(bar, {{3, 5, kBlue}, {7, 5, kRed}, {12, 5, kClear}},
                "sliced bar from the right, flipped");

    const Pixel green = kGreen, blue = kBlue, red = kRed;
    Slider* slider =
        Slider::create(frame("widget_flip_slider_bar", &blue),
                       frame("widget_flip_slider_ball", &red), Widget::TextureResType::PLIST);
    slider->loadProgressBarTexture(frame("widget_flip_slider_progress", &green),
                                   Widget::TextureResType::PLIST);
    placed(slider, 2, 2);
    slider->ignoreContentAdaptWithSize(false);
    slider->setContentSize(Size(24, 8));
    // At 25 percent the ball's centre is at 2 + 6 = 8: red at (8, 6), green progress left of it,
    // blue bar to the right.
    slider->setPercent(25);
    expectDrawn(slider, {{3, 3, kGreen}, {8, 6, kRed}, {20, 6, kBlue}, {25, 3, kBlue}},
                "slider as set");
    // Flipped, the ball's centre moves to 26 - 6 = 20 and the green progress runs from the right
    // end to it.
    slider->setFlippedX(true);
    // The ball (8 x 8) at 6 from the right end, the progress bar from that end to it.
    expectDrawn(slider, {{3, 3, kBlue}, {8, 6, kBlue}, {20, 6, kRed}, {25, 3, kGreen}},
                "slider flipped");

    Layout* layout = placed(Layout::create(), 0, 0);
    layout->setContentSize(Size(32, 32));
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    layout->setBackGroundColor(Color3B::RED, Color3B::BLUE);
    // Flipped upside down, blue comes out at the top and red at the bottom.
    layout->setFlippedY(true);
    expectMostly(layout, {{16, 31, 2}, {16, 0, 0}}, "gradient flipped upside down");
    // The flip changes only the drawing; the stored vector is still the one set by default.
    EXPECT_EQ(layout->getBackGroundColorVector(), Vec2(0, -1)) << "the vector as set";
    layout->setFlippedY(false);
    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    // The gradient is turned off and the image loaded unsliced, so the image draws centred at its
    // own size.
    layout->setBackGroundImage(frame("widget_flip_layout_bands"), Widget::TextureResType::PLIST);
    // Centred in its own size: 10 to 22 across.
    expectDrawn(layout, {{11, 16, kRed}, {21, 16, kBlue}}, "background as set");
    layout->setFlippedX(true);
    // Flipped across, the image's bands swap sides within the same 10 to 22 span.
    expectDrawn(layout, {{11, 16, kBlue}, {21, 16, kRed}}, "background flipped");
}

TEST_F(WidgetDrawingTest, ButtonTitleInAFontFile) {
    const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The test needs that font file on disk and is skipped where it is absent.
    if (!FileUtils::getInstance()->isFileExist(face)) GTEST_SKIP() << "no " << face;
    Button* button = Button::create();
    button->setTitleText("HH");
    button->setTitleFontName(face);
    button->setTitleFontSize(20);
    EXPECT_EQ(button->getTitleFontName(), face);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 20);
    // The title renderer must take the file as its TTF config, with the size given.
    EXPECT_EQ(button->getTitleRenderer()->getTTFConfig().fontFilePath, face);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getTTFConfig().fontSize, 20);
    // A button with no images takes its content size from the title.
    EXPECT_EQ(button->getContentSize(), button->getTitleRenderer()->getContentSize());
    placed(button, 0, 0);
    Image* image = render({button}, {0, 0, 0, 1});
    ASSERT_NE(image, nullptr);
    int lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) lit += at(image, x, y)[0] > 128 ? 1 : 0;
    image->release();
    EXPECT_GT(lit, 20) << "the title's glyphs";
    // A plain font name turns the title back into a system-font label that keeps the size 20.
    button->setTitleFontName("Arial");
    EXPECT_EQ(button->getTitleFontName(), "Arial");
    EXPECT_EQ(button->getTitleRenderer()->getSystemFontSize(), 20) << "a system font again";
}

// With the password input flag (0), an edit box shows one star for each character of its text,
// drawn as a box holding the stars would be; its place holder shows as it is.
TEST_F(WidgetDrawingTest, PasswordEditBoxShowsStars) {
    // Each call builds a fresh 30 x 20 edit box at (1, 6) with 16-point text and place holder.
    auto box = [](const char* text, int flag) {
        EditBox* made = EditBox::create(Size(30, 20), Scale9Sprite::create());
        EXPECT_NE(made, nullptr);
        made->setFontSize(16);
        made->setPlaceholderFontSize(16);
        made->setInputFlag(flag);
        made->setText(text);
        return placed(made, 1, 6);
    };
    // Copies the raw 32 x 32 RGBA bytes so two renders can be compared exactly.
    auto pixels = [&](EditBox* shown) {
        Image* image = render({shown}, {0, 0, 0, 1});
        EXPECT_NE(image, nullptr);
        std::vector<unsigned char> data;
        if (image) {
            data.assign(image->getData(), image->getData() + 32 * 32 * 4);
            image->release();
        }
        return data;
    };
    const int kPassword = 0, kPlain = 4;
    const auto stars = pixels(box("**", kPlain));
    // "Hé" has two characters, so it must draw the same bytes as the plain "**".
    const auto secret = pixels(box("Hé", kPassword));
    // At least one bright byte shows the stars drew something, so the match below is not two blank
    // images.
    EXPECT_NE(std::count_if(stars.begin(), stars.end(), [](unsigned char c) { return c > 128; }), 0)
        << "the stars are drawn";
    EXPECT_EQ(secret, stars) << "the secret shows as stars";
    EXPECT_NE(pixels(box("Hé", kPlain)), stars) << "a plain box shows its text";
    EditBox* hidden = box("", kPassword);
    hidden->setPlaceHolder("Hé");
    EditBox* plainHolder = box("", kPlain);
    plainHolder->setPlaceHolder("Hé");
    // The place holder is not starred: a password box and a plain one show it alike.
    EXPECT_EQ(pixels(hidden), pixels(plainHolder)) << "the place holder as it is";
}

// Without a font size of their own, the text and the place holder are drawn 12 points below the
// box's height; the place holder in gray (166), the text in white.
TEST_F(WidgetDrawingTest, EditBoxDefaultsFontSizeAndPlaceHolderGray) {
    struct Ink {
        // brightest is the largest red seen; rows counts rows holding any red above 64, a rough
        // glyph height.
        int brightest = 0, rows = 0;
    };
    auto ink = [&](const char* text, const char* placeHolder) {
        // The box is 32 high with no font size set, so per the comment above the font is 32 - 12 =
        // 20 points.
        EditBox* box = placed(EditBox::create(Size(30, 32), Scale9Sprite::create()), 1, 0);
        EXPECT_NE(box, nullptr);
        Ink found;
        if (!box) return found;
        box->setFontName("Arial");
        box->setPlaceholderFontName("Arial");
        box->setText(text);
        box->setPlaceHolder(placeHolder);
        Image* image = render({box}, {0, 0, 0, 1});
        EXPECT_NE(image, nullptr);
        if (!image) return found;
        for (int row = 0; row < 32; ++row) {
            bool inked = false;
            for (int column = 0; column < 32; ++column) {
                const int red = at(image, column, row)[0];
                found.brightest = std::max(found.brightest, red);
                inked = inked || red > 64;
            }
            if (inked) ++found.rows;
        }
        image->release();
        return found;
    };
    // One box shows only the place holder and the other only the text, so each measurement sees a
    // single glyph.
    const Ink holder = ink("", "I"), text = ink("I", "");
    EXPECT_EQ(holder.brightest, 166) << "the place holder's gray";
    EXPECT_EQ(text.brightest, 255) << "the text's white";
    // A capital of a 20-point font stands about 14 rows high.
    EXPECT_GE(text.rows, 12) << "the text's size";
    EXPECT_LE(text.rows, 17) << "the text's size";
    EXPECT_EQ(holder.rows, text.rows) << "the place holder's size";
}

TEST_F(WidgetDrawingTest, EditBoxBackgroundIsSlicedToItsSize) {
    const std::string bands = frame("widget_edit_bands");
    for (int kind = 0; kind < 2; ++kind) {
        // The background comes either from a frame name or from a nine-slice sprite made from it,
        // and both must draw alike.
        EditBox* box =
            kind == 0
                ? EditBox::create(Size(30, 20), bands, Widget::TextureResType::PLIST)
                : EditBox::create(Size(30, 20), Scale9Sprite::createWithSpriteFrameName(bands));
        ASSERT_NE(box, nullptr);
        placed(box, 1, 1);
        // The image cut in thirds: corners of 4, the centre stretched.
        expectDrawn(box, {{3, 3, kRed}, {6, 5, kGreen}, {26, 20, kGreen}, {28, 5, kBlue}},
                    kind == 0 ? "from its file" : "its nine-slice sprite");
        box->setFlippedX(true);
        expectDrawn(box, {{3, 3, kBlue}, {6, 5, kGreen}, {28, 5, kRed}}, "flipped");
        box->setFlippedX(false);
        // Resized to 20 x 10, the box spans x 1 to 21 and y 1 to 11: blue at (18, 9), nothing at x
        // 23.
        box->setContentSize(Size(20, 10));
        expectDrawn(box, {{18, 9, kBlue}, {23, 5, kClear}}, "resized");
    }
}

// A character-map or bitmap-font text given a size stretches its text to it, mirrored when
// flipped; adapting again, it shows the text at its own size.
TEST_F(WidgetDrawingTest, ImageFontTextsStretchToTheSizeTheyAreGiven) {
    // A 16 x 8 "A", its left half red and its right half blue.
    const std::string map = writeStrip("widget_image_font_map.png", {kRed, kBlue});
    // The font description is written to the writable path beside the strip image its page line
    // names.
    const std::string fnt = FileUtils::getInstance()->getWritablePath() + "widget_image_font.fnt";
    FILE* f = std::fopen(fnt.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A single glyph for character 65, 16 x 8 from the strip's corner, with a line height of 8.
    std::fputs(
        "common lineHeight=8\npage id=0 file=\"widget_image_font_map.png\"\n"
        "char id=65 x=0 y=0 width=16 height=8 xoffset=0 yoffset=0 xadvance=16 page=0\n",
        f);
    std::fclose(f);
    // The atlas is given 16 x 8 items starting at "A", so "A" maps to the strip's first item, like
    // the bitmap font's single glyph.
    Widget* texts[] = {TextAtlas::create("A", map, 16, 8, "A"), TextBMFont::create("A", fnt)};
    for (Widget* text : texts) {
        ASSERT_NE(text, nullptr);
        const std::string what = dynamic_cast<TextAtlas*>(text) ? "atlas" : "bitmap font";
        placed(text, 4, 4);
        // At its own size from (4, 4) the glyph covers x 4 to 20 and y 4 to 12: red then blue.
        expectDrawn(text, {{5, 5, kRed}, {18, 10, kBlue}, {22, 5, kClear}, {10, 14, kClear}},
                    what + ", own size");
        text->ignoreContentAdaptWithSize(false);
        // Stretched to 24 x 16, the red half covers x 4 to 16 and the blue half 16 to 28, y 4 to
        // 20.
        text->setContentSize(Size(24, 16));
        expectDrawn(text,
                    {{5, 5, kRed},
                     {14, 18, kRed},
                     {18, 5, kBlue},
                     {26, 18, kBlue},
                     {29, 10, kClear},
                     {10, 21, kClear}},
                    what + ", stretched");
        text->setFlippedX(true);
        expectDrawn(text, {{5, 5, kBlue}, {26, 18, kRed}}, what + ", stretched and flipped");
        text->setFlippedX(false);
        // Adapting again must bring back the glyph's own 16 x 8 size.
        text->ignoreContentAdaptWithSize(true);
        expectDrawn(text, {{5, 5, kRed}, {18, 10, kBlue}, {22, 5, kClear}, {10, 14, kClear}},
                    what + ", adapting");
    }
    // Both written files are removed so later runs start without them.
    std::remove(fnt.c_str());
    std::remove(map.c_str());
}

// A text field draws its place holder in the place holder's colour and its text in the text's,
// each with its alpha.
TEST_F(WidgetDrawingTest, TextFieldsDrawThePlaceHolderAndTheTextInTheirColours) {
    // "M" here is the place holder; the field has no text until the second step.
    TextField* field = placed(TextField::create("M", "Arial", 24), 4, 2);
    field->setPlaceHolderColor(Color4B(255, 0, 0, 255));
    field->setTextColor(Color4B(0, 255, 0, 255));
    // step, then the ink's brightest channel values expected (red, green)
    const struct {
        const char* what;
        std::function<void()> step;
        int red, green;
    } steps[] = {
        {"place holder", [] {}, 255, 0},
        {"text", [&] { field->setString("M"); }, 0, 255},
        {"emptied", [&] { field->setString(""); }, 255, 0},
        {"clear place holder", [&] { field->setPlaceHolderColor(Color4B(255, 0, 0, 0)); }, 0, 0},
    };
    // The steps run in order on one field, each changing it from the step before.
    for (const auto& step : steps) {
        step.step();
        Image* image = render({field}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr) << step.what;
        int red = 0, green = 0;
        // The brightest red and green over the whole target stand for the ink's colour, whatever
        // its position.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Pixel p = at(image, x, y);
                red = std::max(red, int(p[0]));
                green = std::max(green, int(p[1]));
            }
        image->release();
        // A tolerance of 30 leaves room for the glyphs' blended edges.
        EXPECT_NEAR(red, step.red, 30) << step.what;
        EXPECT_NEAR(green, step.green, 30) << step.what;
    }
}

}  // namespace
}  // namespace cocos2d::ui
