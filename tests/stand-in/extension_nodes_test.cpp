// What the extension's views and controls show (read back from a render
// texture) and how they take touches.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "2d/ActionManager.h"
#include "2d/Label.h"
#include "2d/Layer.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "extensions/ControlButton.h"
#include "extensions/ControlPotentiometer.h"
#include "extensions/ControlSlider.h"
#include "extensions/ControlStepper.h"
#include "extensions/ControlSwitch.h"
#include "extensions/ScrollView.h"
#include "ui/UIScale9Sprite.h"
#include "render_fixture.h"

namespace cocos2d {
namespace {

using render_fixture::Pixel;
using namespace cocos2d::extension;

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255};

class ExtensionNodesTest : public render_fixture::SceneTest {
protected:
    static Sprite* sprite(Pixel colour, int size) {
        return Sprite::createWithTexture(texture(colour, size));
    }
    // A touch at (x, y) of the world (the view's own coordinates run down from
    // its top).
    static void touchAt(Touch* touch, float x, float y) {
        touch->setTouchInfo(0, x, Director::getInstance()->getWinSize().height - y);
    }
};

// A view 16 wide over a container of a red strip (x 0..8) and a blue one
// (8..32): only what lies in the view's rectangle shows, wherever the view and
// its content are.
TEST_F(ExtensionNodesTest, ScrollViewShowsOnlyItsViewRect) {
    const struct {
        const char* what;
        bool clipping;
        Vec2 position, offset;
        std::vector<Probe> probes;
    } cases[] = {
        {"clipped", true, {0, 0}, {0, 0}, {{4, 16, kRed}, {12, 16, kBlue}, {24, 16, kBlack}}},
        {"not clipped", false, {0, 0}, {0, 0}, {{4, 16, kRed}, {24, 16, kBlue}}},
        {"scrolled", true, {0, 0}, {-8, 0}, {{4, 16, kBlue}, {12, 16, kBlue}, {20, 16, kBlack}}},
        {"moved",
         true,
         {8, 0},
         {0, 0},
         {{4, 16, kBlack}, {12, 16, kRed}, {20, 16, kBlue}, {28, 16, kBlack}}},
    };
    for (const auto& c : cases) {
        ScrollView* view = ScrollView::create(Size(16, 32));
        ASSERT_NE(view, nullptr);
        LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 8, 32);
        LayerColor* blue = LayerColor::create(Color4B(0, 0, 255, 255), 24, 32);
        blue->setPosition(8, 0);
        view->addChild(red);
        view->addChild(blue);
        view->setContentSize(Size(32, 32));
        view->setClippingToBounds(c.clipping);
        view->setContentOffset(c.offset);
        view->setPosition(c.position);
        expectDrawn(view, c.probes, c.what);
        // Nothing stays clipped after the view.
        LayerColor* after = LayerColor::create(Color4B(0, 255, 0, 255), 32, 32);
        Image* image = render({view, after}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectNear(at(image, 28, 16), kGreen, std::string(c.what) + ", after");
        image->release();
    }
}

// Two touches pinch the view's zoom within its scales, keeping what lies midway between them in
// place; one touch drags as before.
TEST_F(ExtensionNodesTest, ScrollViewZoomsByAPinch) {
    ScrollView* view = ScrollView::create(Size(32, 32));
    ASSERT_NE(view, nullptr);
    view->setContentSize(Size(64, 64));
    view->setMinScale(0.5f);
    view->setMaxScale(2);
    Touch* touches[] = {new Touch(), new Touch()};
    touches[0]->setTouchInfo(0, 8, Director::getInstance()->getWinSize().height - 16);
    touches[1]->setTouchInfo(1, 16, Director::getInstance()->getWinSize().height - 16);
    ASSERT_TRUE(view->onTouchBegan(touches[0], nullptr));
    ASSERT_TRUE(view->onTouchBegan(touches[1], nullptr));
    const struct {
        float x;  // of the second touch; the first stays at 8
        float zoom;
        Vec2 offset;
    } moves[] = {{24, 2, {-12, -16}}, {28, 2, {-12, -16}}, {12, 0.5f, {6, 8}}};
    for (const auto& m : moves) {
        touchAt(touches[1], m.x, 16);
        view->onTouchMoved(touches[1], nullptr);
        EXPECT_FLOAT_EQ(view->getZoomScale(), m.zoom) << m.x;
        EXPECT_NEAR(view->getContentOffset().x, m.offset.x, 1e-3f) << m.x;
        EXPECT_NEAR(view->getContentOffset().y, m.offset.y, 1e-3f) << m.x;
    }
    for (Touch* touch : touches) {
        view->onTouchEnded(touch, nullptr);
        touch->release();
    }
}

// A drag released while moving flings the content on, each frame's step 0.95 of the last, until
// a step is a point or less, or it reaches the inset beyond an edge (a fifth of the view): there
// it stops and springs back to the edge. Content narrower than the view has no room between its
// side insets: the fling stops after one step, its x kept.
TEST_F(ExtensionNodesTest, ScrollViewFlingsOnAndStopsAtItsInset) {
    const struct {
        const char* what;
        float width;   // of the content, 1000 high, in a 100 x 100 view
        float startY;  // the offset before the drag moves it up by 20
        int steps;     // the fling's steps at most
    } cases[] = {{"in the middle", 100, -600, 1000},
                 {"past the top", 100, -30, 1000},
                 {"narrower than the view", 50, -600, 1}};
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (const auto& c : cases) {
        ScrollView* view = ScrollView::create(Size(100, 100));
        ASSERT_NE(view, nullptr);
        view->setContentSize(Size(c.width, 1000));
        view->setContentOffset(Vec2(0, c.startY));
        view->onEnter();
        auto* touch = new Touch();
        touchAt(touch, 50, 20);
        ASSERT_TRUE(view->onTouchBegan(touch, nullptr)) << c.what;
        for (float y : {40.0f, 60.0f}) {  // the first move starts the drag, the second moves it
            touchAt(touch, 50, y);
            view->onTouchMoved(touch, nullptr);
        }
        view->onTouchEnded(touch, nullptr);
        touch->release();
        ASSERT_FLOAT_EQ(view->getContentOffset().y, c.startY + 20) << c.what;
        // The model: steps of 20, 19, ... while more than a point, stopped at the inset.
        float far = c.startY + 20, step = 20;
        for (int i = 0; i < c.steps && step > 1 && far < 20; ++i) {
            far = std::min(far + step, 20.0f);
            step *= 0.95f;
        }
        float highest = view->getContentOffset().y;
        for (int frame = 0; frame < 120; ++frame) {
            scheduler->update(1 / 60.0f);
            highest = std::max(highest, view->getContentOffset().y);
            ASSERT_EQ(view->getContentOffset().x, 0) << c.what << ", frame " << frame;
        }
        EXPECT_NEAR(highest, far, 0.05f) << c.what;
        EXPECT_NEAR(view->getContentOffset().y, std::min(far, 0.0f), 0.05f)
            << c.what << ": at rest";
        view->onExit();
    }
}

// A 32 x 32 mask, transparent in its two right columns, over a red on side and
// a blue off side (24 x 24 each) with a green thumb (16 x 16): on, the thumb
// sits at x 16..32 with the on side left of it; off, the slider has moved left
// by 24 - 8 = 16 and the thumb sits at 0..16.
TEST_F(ExtensionNodesTest, SwitchShowsTheSideItIsOnThroughItsMask) {
    Texture2D* maskTexture = textureOfColumns(32, [](int x) {
        return Pixel{255, 255, 255, x < 30 ? 255 : 0};
    });
    ControlSwitch* sw =
        ControlSwitch::create(Sprite::createWithTexture(maskTexture), sprite(kRed, 24),
                              sprite(kBlue, 24), sprite(kGreen, 16));
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->getContentSize(), Size(32, 32));
    sw->setPosition(16, 16);  // anchored at its middle
    expectDrawn(sw,
                {{4, 4, kRed},
                 {20, 4, kRed},
                 {27, 4, kBlue},
                 {20, 16, kGreen},
                 {31, 4, kBlack},
                 {4, 28, kBlack}},
                "on");
    sw->setOn(false);
    expectDrawn(sw,
                {{4, 4, kRed},
                 {12, 4, kBlue},
                 {20, 4, kBlue},
                 {4, 16, kGreen},
                 {24, 16, kBlue},
                 {31, 4, kBlack}},
                "off");
    // Animated, the thumb slides over 0.2 s: half-way the slider is at -8.
    sw->onEnter();
    sw->setOn(true, true);
    Director::getInstance()->getActionManager()->update(0);
    Director::getInstance()->getActionManager()->update(0.1f);
    expectDrawn(sw, {{12, 4, kRed}, {20, 4, kBlue}, {20, 16, kGreen}}, "half-way");
    Director::getInstance()->getActionManager()->update(0.15f);
    expectDrawn(sw, {{20, 4, kRed}, {27, 4, kBlue}, {24, 16, kGreen}}, "on again");
    sw->setEnabled(false);
    expectDrawn(sw, {{4, 4, {128, 0, 0, 255}}}, "disabled at half opacity");
    sw->onExit();
}

// A switch set again while its thumb slides ends on the side it was set to last: the
// slide under way stops (it went on and left the switch showing the other side).
TEST_F(ExtensionNodesTest, SwitchSetAgainWhileSlidingShowsTheLastSide) {
    ControlSwitch* sw = ControlSwitch::create(sprite({255, 255, 255, 255}, 32), sprite(kRed, 24),
                                              sprite(kBlue, 24), sprite(kGreen, 16));
    ASSERT_NE(sw, nullptr);
    sw->setPosition(16, 16);
    sw->onEnter();
    ActionManager* actions = Director::getInstance()->getActionManager();
    sw->setOn(false, true);
    actions->update(0);
    actions->update(0.05f);
    sw->setOn(true);
    actions->update(0.3f);
    EXPECT_TRUE(sw->isOn());
    expectDrawn(sw, {{4, 4, kRed}, {24, 16, kGreen}, {28, 4, kBlue}}, "on");
    sw->onExit();
}

// A touch drags the thumb with it; the switch ends on the side of the middle
// where it is let go.
TEST_F(ExtensionNodesTest, SwitchFollowsADrag) {
    ControlSwitch* sw = ControlSwitch::create(sprite({255, 255, 255, 255}, 32), sprite(kRed, 24),
                                              sprite(kBlue, 24), sprite(kGreen, 16));
    ASSERT_NE(sw, nullptr);
    sw->setPosition(16, 16);
    sw->onEnter();
    ControlSwitchSprite* drawn = sw->getSwitchSprite();
    auto* touch = new Touch();
    const float top = Director::getInstance()->getWinSize().height;  // the view's y runs down
    touch->setTouchInfo(0, 24, top - 16);
    ASSERT_TRUE(sw->onTouchBegan(touch, nullptr));
    touch->setTouchInfo(0, 14, top - 16);
    sw->onTouchMoved(touch, nullptr);
    EXPECT_FLOAT_EQ(drawn->getSliderXPosition(), -10) << "the thumb follows the touch";
    expectDrawn(sw, {{14, 16, {0, 166, 0, 255}}}, "a held thumb is greyed");
    touch->setTouchInfo(0, 2, top - 16);
    sw->onTouchMoved(touch, nullptr);
    EXPECT_FLOAT_EQ(drawn->getSliderXPosition(), -16) << "kept at the off position";
    touch->setTouchInfo(0, 10, top - 16);
    sw->onTouchEnded(touch, nullptr);
    EXPECT_FALSE(sw->isOn()) << "let go left of the middle";
    Director::getInstance()->getActionManager()->update(0);
    Director::getInstance()->getActionManager()->update(0.3f);
    expectDrawn(sw, {{8, 16, kGreen}, {24, 4, kBlue}}, "slid off, the thumb white again");
    touch->release();
    sw->onExit();
}

// A tap steps when it ends; held, the part repeats its step 0.45 s in, then at
// every third tick of 0.15 s. The labels are dark grey, light grey at their end
// of the range.
TEST_F(ExtensionNodesTest, StepperStepsOnReleaseAndRepeatsWhileHeld) {
    ControlStepper* stepper = ControlStepper::create(sprite(kRed, 16), sprite(kBlue, 16));
    ASSERT_NE(stepper, nullptr);
    stepper->setPosition(16, 8);  // minus at x 0..16, plus at 16..32
    int changes = 0;
    stepper->setEventObserver([&](Ref*, int events) { changes += events == 256 ? 1 : 0; });
    EXPECT_EQ(stepper->getMinusLabel()->getColor(), Color3B(147, 147, 147)) << "at the minimum";
    EXPECT_EQ(stepper->getPlusLabel()->getColor(), Color3B(55, 55, 55));
    auto* touch = new Touch();
    touchAt(touch, 24, 8);
    ASSERT_TRUE(stepper->onTouchBegan(touch, nullptr));
    EXPECT_EQ(stepper->getValue(), 0) << "nothing before the touch ends";
    EXPECT_EQ(stepper->getPlusSprite()->getColor(), Color3B::GRAY);
    stepper->onTouchEnded(touch, nullptr);
    EXPECT_EQ(stepper->getValue(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stepper->getMinusLabel()->getColor(), Color3B(55, 55, 55));

    ASSERT_TRUE(stepper->onTouchBegan(touch, nullptr));
    const struct {
        float at;  // seconds held
        double value;
    } held[] = {{0.4f, 1}, {0.46f, 2}, {0.61f, 2}, {0.76f, 2}, {0.91f, 3}, {1.36f, 4}};
    float time = 0;
    for (const auto& h : held) {
        stepper->update(h.at - time);
        time = h.at;
        EXPECT_EQ(stepper->getValue(), h.value) << "held " << h.at << " s";
    }
    stepper->update(0.9f);  // ticks 7 to 12: steps at 9 and 12; from 12 on every tick steps
    EXPECT_EQ(stepper->getValue(), 6);
    stepper->update(0.3f);
    EXPECT_EQ(stepper->getValue(), 8);
    touchAt(touch, 4, 8);
    stepper->onTouchEnded(touch, nullptr);  // let go over the minus part
    EXPECT_EQ(stepper->getValue(), 7);
    stepper->update(1);
    EXPECT_EQ(stepper->getValue(), 7) << "no repeat after the touch";
    touch->release();
}

// A slider takes touches on its thumb beyond either end: its box widened by half the thumb.
TEST_F(ExtensionNodesTest, SliderTakesTouchesOnItsThumbAtEitherEnd) {
    ControlSlider* slider =
        ControlSlider::create(sprite(kBlue, 32), sprite(kRed, 32), sprite(kGreen, 8));
    ASSERT_NE(slider, nullptr);
    slider->setPosition(24, 16);  // x 8..40
    auto* touch = new Touch();
    const struct {
        float x;
        bool taken;
        float value;
    } cases[] = {{3, false, 0}, {5, true, 0}, {30, true, 0.6875f}, {43, true, 1}, {45, false, 0}};
    for (const auto& c : cases) {
        touchAt(touch, c.x, 16);
        EXPECT_EQ(slider->onTouchBegan(touch, nullptr), c.taken) << c.x;
        if (!c.taken) continue;
        EXPECT_FLOAT_EQ(slider->getValue(), c.value) << c.x;
        slider->onTouchEnded(touch, nullptr);
    }
    touch->release();
}

// The progress sprite shows from the slider's left end to its thumb, over the background.
TEST_F(ExtensionNodesTest, SliderDrawsItsProgressUpToTheThumb) {
    ControlSlider* slider =
        ControlSlider::create(sprite(kBlue, 32), sprite(kRed, 32), sprite(kGreen, 4));
    ASSERT_NE(slider, nullptr);
    slider->setPosition(16, 16);  // x 0..32
    const struct {
        float value;
        std::vector<Probe> probes;
    } cases[] = {{0.5f, {{4, 16, kRed}, {12, 16, kRed}, {16, 16, kGreen}, {24, 16, kBlue}}},
                 {0.25f, {{4, 16, kRed}, {8, 16, kGreen}, {12, 16, kBlue}, {28, 16, kBlue}}},
                 {1, {{4, 16, kRed}, {28, 16, kRed}}}};
    for (const auto& c : cases) {
        slider->setValue(c.value);
        expectDrawn(slider, c.probes, "value " + std::to_string(c.value));
    }
}

// Made without a selected thumb, a slider draws its thumb in grey while touched.
TEST_F(ExtensionNodesTest, SliderDarkensItsThumbWhileTouched) {
    ControlSlider* slider =
        ControlSlider::create(sprite(kBlue, 32), sprite(kRed, 32), sprite(kGreen, 8));
    ASSERT_NE(slider, nullptr);
    slider->setPosition(16, 16);  // x 0..32
    slider->setValue(0.5f);       // the thumb over x 12..20
    auto* touch = new Touch();
    touchAt(touch, 16, 16);
    ASSERT_TRUE(slider->onTouchBegan(touch, nullptr));
    expectDrawn(slider, {{16, 16, Pixel{0, 166, 0, 255}}}, "touched");
    slider->onTouchEnded(touch, nullptr);
    expectDrawn(slider, {{16, 16, kGreen}}, "let go");
    touch->release();
}

// A highlighted button zooms to its scale ratio over 0.05 s, and back when it is not.
TEST_F(ExtensionNodesTest, ButtonZoomsOverFramesWhileHighlighted) {
    ControlButton* button = ControlButton::create();
    ASSERT_NE(button, nullptr);
    button->onEnter();
    ActionManager* actions = Director::getInstance()->getActionManager();
    button->setHighlighted(true);
    actions->update(0);
    actions->update(0.025f);
    EXPECT_NEAR(button->getScale(), 1.05f, 1e-4f) << "half-way";
    actions->update(0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    button->setHighlighted(false);
    actions->update(0);
    actions->update(0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    // Selected, or not zooming, it keeps its scale.
    button->setSelected(true);
    button->setHighlighted(true);
    actions->update(0);
    actions->update(0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << "selected";
    button->setHighlighted(false);
    button->setSelected(false);
    button->setZoomOnTouchDown(false);
    button->setHighlighted(true);
    actions->update(0);
    actions->update(0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << "no zoom";
    button->onExit();
}

// A background given as a sprite frame for a state is a nine-slice sprite stretched over
// the button, as the other backgrounds are (a plain sprite kept the frame's size).
TEST_F(ExtensionNodesTest, ButtonStretchesASpriteFrameBackground) {
    ControlButton* button = ControlButton::create();
    ASSERT_NE(button, nullptr);
    button->setPreferredSize(Size(32, 32));
    const int normal = static_cast<int>(Control::State::NORMAL);
    button->setBackgroundSpriteFrameForState(
        SpriteFrame::createWithTexture(texture(kRed, 8), Rect(0, 0, 8, 8)), normal);
    EXPECT_NE(dynamic_cast<ui::Scale9Sprite*>(button->getBackgroundSpriteForState(normal)),
              nullptr);
    button->setPosition(16, 16);
    expectDrawn(button, {{2, 2, kRed}, {16, 16, kRed}, {30, 30, kRed}}, "stretched");
}

// A button shows the background of its state, the normal one for a state without its own.
TEST_F(ExtensionNodesTest, ButtonShowsTheBackgroundOfItsState) {
    ControlButton* button = ControlButton::create();
    ASSERT_NE(button, nullptr);
    auto nine = [](Pixel colour) {
        return ui::Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(texture(colour, 8), Rect(0, 0, 8, 8)));
    };
    button->setBackgroundSpriteForState(nine(kRed), static_cast<int>(Control::State::NORMAL));
    button->setBackgroundSpriteForState(nine(kBlue),
                                        static_cast<int>(Control::State::HIGH_LIGHTED));
    button->setZoomOnTouchDown(false);
    button->setPreferredSize(Size(32, 32));
    button->setPosition(16, 16);
    expectDrawn(button, {{4, 4, kRed}, {28, 28, kRed}}, "normal");
    button->setHighlighted(true);
    expectDrawn(button, {{4, 4, kBlue}, {28, 28, kBlue}}, "highlighted");
    button->setEnabled(false);
    expectDrawn(button, {{4, 4, kRed}}, "disabled, with no background of its own");
}

// A bitmap-font title takes the title colour of the button's state, as a system-font one does.
TEST_F(ExtensionNodesTest, ButtonTintsABitmapFontTitleByState) {
    writeStrip("button_title_page.png", {{255, 255, 255, 255}});
    const std::string fnt = FileUtils::getInstance()->getWritablePath() + "button_title.fnt";
    FILE* f = std::fopen(fnt.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "common lineHeight=8\npage id=0 file=\"button_title_page.png\"\n"
        "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n",
        f);
    std::fclose(f);
    ControlButton* button = ControlButton::create();
    ASSERT_NE(button, nullptr);
    const int normal = static_cast<int>(Control::State::NORMAL);
    const int highlighted = static_cast<int>(Control::State::HIGH_LIGHTED);
    button->setTitleForState("A", normal);
    button->setTitleBMFontForState(fnt, normal);
    button->setTitleColorForState(Color3B::RED, normal);
    button->setTitleColorForState(Color3B::BLUE, highlighted);
    button->setZoomOnTouchDown(false);
    button->setPreferredSize(Size(32, 32));
    button->setPosition(16, 16);
    expectDrawn(button, {{16, 16, kRed}, {2, 2, kBlack}}, "normal");
    button->setHighlighted(true);
    expectDrawn(button, {{16, 16, kBlue}}, "highlighted");
    std::remove(fnt.c_str());
}

// The dial's track lies under its progress timer and its thumb.
TEST_F(ExtensionNodesTest, PotentiometerDrawsProgressAndThumbOverItsTrack) {
    ProgressTimer* progress = ProgressTimer::create(sprite(kRed, 32));
    ControlPotentiometer* dial = new ControlPotentiometer();
    ASSERT_TRUE(dial->initWithTrackSprite_ProgressTimer_ThumbSprite(sprite(kBlue, 32), progress,
                                                                    sprite(kGreen, 8)));
    dial->autorelease();
    dial->setPosition(16, 16);
    dial->setValue(0.5f);  // the timer's right half, clockwise from the top
    expectDrawn(dial, {{16, 16, kGreen}, {26, 16, kRed}, {6, 16, kBlue}}, "half");
}

}  // namespace
}  // namespace cocos2d
