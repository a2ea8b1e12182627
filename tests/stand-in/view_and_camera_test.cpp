// What a game lays out for a design resolution, as the frame shows it: the director's frames are
// drawn on the headless context and read back, and taps are injected at frame positions.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "2d/ActionCamera.h"
#include "2d/Camera.h"
#include "2d/Layer.h"
#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLProgramCache.h"

namespace cocos2d {
namespace {

using Pixel = std::array<int, 4>;

constexpr float kFrameW = 120, kFrameH = 60;
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255), kYellow(255, 255, 0, 255);

class ViewAndCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = GLViewImpl::createWithRect("view", Rect(0, 0, kFrameW, kFrameH));
        view->retain();
        director = Director::getInstance();
        director->setOpenGLView(view);
        if (!view->createGLContext())
            GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
        director->setClearColor(Color4F(0, 0, 0, 1));
    }
    void TearDown() override {
        Director::destroyInstance();
        GLProgramCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        view->release();
    }

    // The frame's pixel at (x, y), y from the bottom, as drawn by the last frame.
    static Pixel frameAt(int x, int y) {
        unsigned char p[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    static Pixel pixel(const Color4B& c) { return {c.r, c.g, c.b, c.a}; }

    // The frame pixel (origin bottom left) that shows a design point.
    Vec2 framePoint(const Vec2& design) const {
        const Rect& port = view->getViewPortRect();
        return Vec2(port.origin.x + design.x * view->getScaleX(),
                    port.origin.y + design.y * view->getScaleY());
    }

    static LayerColor* square(const Color4B& colour, float x, float y, float side) {
        LayerColor* layer = LayerColor::create(colour, side, side);
        layer->setPosition(x, y);
        return layer;
    }

    // Runs the scene for the given number of frames.
    void run(Scene* scene, int frames = 1) {
        director->runWithScene(scene);
        for (int i = 0; i < frames; ++i) director->mainLoop();
    }

    void tap(const Vec2& framePointFromBottom) {
        intptr_t id[] = {1};
        float x[] = {framePointFromBottom.x}, y[] = {kFrameH - framePointFromBottom.y};
        view->handleTouchesBegin(1, id, x, y);
        view->handleTouchesEnd(1, id, x, y);
    }

    GLView* view = nullptr;
    Director* director = nullptr;
};

struct PolicyCase {
    const char* name;
    ResolutionPolicy policy;
    float zoom;
    Size winSize;      // the director's window size in points
    Rect viewport;     // the design area on the frame, in frame pixels
    Rect visible;      // the visible rectangle in design points
    bool letterboxed;  // bars left and right of the design area
};

const PolicyCase kPolicies[] = {
    {"exact fit", ResolutionPolicy::EXACT_FIT, 1, {60, 40}, {0, 0, 120, 60}, {0, 0, 60, 40}, false},
    {"no border",
     ResolutionPolicy::NO_BORDER,
     1,
     {60, 40},
     {0, -10, 120, 80},
     {0, 5, 60, 30},
     false},
    {"show all", ResolutionPolicy::SHOW_ALL, 1, {60, 40}, {15, 0, 90, 60}, {0, 0, 60, 40}, true},
    {"fixed height",
     ResolutionPolicy::FIXED_HEIGHT,
     1,
     {80, 40},
     {0, 0, 120, 60},
     {0, 0, 80, 40},
     false},
    {"fixed width",
     ResolutionPolicy::FIXED_WIDTH,
     1,
     {60, 30},
     {0, 0, 120, 60},
     {0, 0, 60, 30},
     false},
    {"show all zoomed out",
     ResolutionPolicy::SHOW_ALL,
     0.5f,
     {60, 40},
     {15, 0, 90, 60},
     {0, 0, 60, 40},
     true},
};

// A zoom (or a frame) no window can have, or no number at all, is kept as the script gave it
// while the window is held at the nearest size it can take; the view goes on drawing.
TEST_F(ViewAndCameraTest, ZoomBeyondAnyWindowIsHeldNotConverted) {
    for (const float zoom :
         {1e10f, -1e10f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        view->setFrameZoomFactor(zoom);
        EXPECT_TRUE(view->getFrameZoomFactor() == zoom || std::isnan(zoom)) << zoom;
        EXPECT_EQ(view->getFrameSize().width, kFrameW);
        auto* huge = GLViewImpl::createWithRect("huge", Rect(-1e12f, 0, 1e12f, 1e12f), zoom);
        ASSERT_NE(huge, nullptr);
    }
    view->setFrameZoomFactor(1.0f);
    director->mainLoop();
    EXPECT_EQ(view->getFrameSize().height, kFrameH);
}

// For each policy: the window size, viewport and visible rectangle; a marker at each visible
// corner lands on the frame pixel the mapping gives (bars outside the design area keep the clear
// colour); and a tap at the frame pixel where a button is drawn reaches it, one beside it not.
TEST_F(ViewAndCameraTest, EachPolicyDrawsAndTapsThroughOneMapping) {
    for (const PolicyCase& c : kPolicies) {
        SCOPED_TRACE(c.name);
        view->setFrameZoomFactor(c.zoom);
        view->setDesignResolutionSize(60, 40, static_cast<int>(c.policy));
        EXPECT_EQ(director->getWinSize().width, c.winSize.width);
        EXPECT_EQ(director->getWinSize().height, c.winSize.height);
        const Rect& port = view->getViewPortRect();
        EXPECT_TRUE(port.equals(c.viewport)) << port.origin.x << "," << port.origin.y << " "
                                             << port.size.width << "x" << port.size.height;
        const Rect visible(director->getVisibleOrigin(), director->getVisibleSize());
        EXPECT_TRUE(visible.equals(c.visible)) << visible.origin.x << "," << visible.origin.y << " "
                                               << visible.size.width << "x" << visible.size.height;

        Scene* scene = Scene::create();
        const float side = 4, left = visible.getMinX(), bottom = visible.getMinY();
        const float right = visible.getMaxX() - side, top = visible.getMaxY() - side;
        scene->addChild(LayerColor::create(kBlue));  // the design area
        const struct {
            Color4B colour;
            Vec2 at;
        } markers[] = {{kRed, {left, bottom}},
                       {kGreen, {right, bottom}},
                       {kWhite, {left, top}},
                       {kYellow, {right, top}}};
        for (const auto& m : markers) scene->addChild(square(m.colour, m.at.x, m.at.y, side));
        bool tapped = false;
        MenuItem* button = MenuItem::create([&](Ref*) { tapped = true; });
        button->setContentSize(Size(8, 8));
        const Vec2 buttonCentre(visible.getMidX(), visible.getMidY());
        button->setPosition(buttonCentre);
        button->addChild(LayerColor::create(kGreen, 8, 8));
        Menu* menu = Menu::create();
        menu->setPosition(Vec2::ZERO);
        menu->addChild(button);
        scene->addChild(menu);
        run(scene);

        for (const auto& m : markers) {
            const Vec2 p = framePoint(m.at + Vec2(side / 2, side / 2));
            EXPECT_EQ(frameAt(static_cast<int>(p.x), static_cast<int>(p.y)), pixel(m.colour))
                << "marker at " << m.at.x << "," << m.at.y;
        }
        if (c.letterboxed) {
            EXPECT_EQ(frameAt(5, 30), pixel(Color4B(0, 0, 0, 255))) << "left bar";
            EXPECT_EQ(frameAt(114, 30), pixel(Color4B(0, 0, 0, 255))) << "right bar";
        }
        const Vec2 onButton = framePoint(buttonCentre);
        EXPECT_EQ(frameAt(static_cast<int>(onButton.x), static_cast<int>(onButton.y)),
                  pixel(kGreen));
        tap(framePoint(buttonCentre + Vec2(10, 0)));
        EXPECT_FALSE(tapped) << "beside the button";
        tap(onButton);
        EXPECT_TRUE(tapped) << "on the button";
        Director::destroyInstance();
        director = Director::getInstance();
        director->setOpenGLView(view);
        director->setClearColor(Color4F(0, 0, 0, 1));
    }
}

// A frame size changed at run time is fitted with the same design request.
TEST_F(ViewAndCameraTest, ANewFrameSizeKeepsTheDesignRequest) {
    view->setDesignResolutionSize(60, 40, static_cast<int>(ResolutionPolicy::FIXED_HEIGHT));
    view->setFrameSize(60, 60);
    EXPECT_EQ(director->getWinSize().width, 40);
    EXPECT_EQ(director->getWinSize().height, 40);
    EXPECT_EQ(view->getScaleX(), 1.5f);
    view->setFrameSize(kFrameW, kFrameH);
    EXPECT_EQ(director->getWinSize().width, 80);
}

// A clipping rectangle in design points cuts the frame where the design area shows it.
TEST_F(ViewAndCameraTest, ScissorInPointsIsTheDesignAreaOnTheFrame) {
    view->setDesignResolutionSize(60, 40, static_cast<int>(ResolutionPolicy::SHOW_ALL));
    view->setScissorInPoints(10, 10, 20, 8);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{30, 15, 30, 12}));
    const Rect back = view->getScissorRect();
    EXPECT_TRUE(back.equals(Rect(10, 10, 20, 8)));
    // The scissor test is the context's: setting the box leaves it off, and it reads as GL has it.
    EXPECT_FALSE(view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    glScissor(0, 0, 60, 30);
    EXPECT_TRUE(view->getScissorRect().equals(Rect(-10, 0, 40, 20))) << "the box GL has";
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view->isScissorEnabled());
}

// The statistics draw over the scene, and only while asked for.
TEST_F(ViewAndCameraTest, DisplayStatsDrawOnlyWhileAskedFor) {
    view->setDesignResolutionSize(60, 40, static_cast<int>(ResolutionPolicy::NO_BORDER));
    const auto lit = [&](int rows) {
        int count = 0;
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kFrameW * kFrameH) * 4);
        glReadPixels(0, 0, static_cast<GLsizei>(kFrameW), static_cast<GLsizei>(kFrameH), GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < static_cast<int>(kFrameW); ++x)
                if (pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(kFrameW) +
                            static_cast<std::size_t>(x)) *
                           4] > 0)
                    ++count;
        return count;
    };
    director->setDisplayStats(true);
    run(Scene::create(), 2);
    EXPECT_GT(lit(static_cast<int>(kFrameH)), 0) << "the three lines are drawn";
    director->setDisplayStats(false);
    director->mainLoop();
    EXPECT_EQ(lit(static_cast<int>(kFrameH)), 0);
}

// A node that records the camera drawing it.
class CameraProbe : public Node {
public:
    static CameraProbe* create() {
        auto* probe = new CameraProbe();
        probe->autorelease();
        return probe;
    }
    void draw() override { seen.push_back(Camera::getVisitingCamera()); }
    std::vector<Camera*> seen;
};

TEST_F(ViewAndCameraTest, EachSceneDrawsThroughItsDefaultCamera) {
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getParent(), scene);
    EXPECT_EQ(camera->getCameraFlag(), CameraFlag::DEFAULT);
    CameraProbe* probe = CameraProbe::create();
    scene->addChild(probe);
    run(scene);
    EXPECT_EQ(Camera::getDefaultCamera(), camera);
    EXPECT_EQ(probe->seen, std::vector<Camera*>{camera});
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr) << "outside drawing";
    // A scene whose children were all removed (its camera with them) still draws through it.
    scene->removeAllChildren();
    CameraProbe* later = CameraProbe::create();
    scene->addChild(later);
    director->mainLoop();
    EXPECT_EQ(later->seen, std::vector<Camera*>{camera});
    // The director's projection reaches the default camera.
    director->setProjection(Director::Projection::_2D);
    EXPECT_EQ(scene->getDefaultCamera()->getType(), Camera::Type::ORTHOGRAPHIC);
}

// A scene nested in the running one draws as a node of it: once, through the running scene's
// cameras. Its own default camera draws nothing (it would draw the whole scene again, from the
// nested scene's place).
TEST_F(ViewAndCameraTest, ANestedScenesDefaultCameraDrawsNothing) {
    view->setDesignResolutionSize(60, 40, static_cast<int>(ResolutionPolicy::SHOW_ALL));
    Scene* scene = Scene::create();
    Scene* nested = Scene::create();
    nested->setPosition(20, 0);
    nested->addChild(square(kRed, 10, 10, 6));  // at (30, 10) on the window
    CameraProbe* probe = CameraProbe::create();
    nested->addChild(probe);
    scene->addChild(nested);
    run(scene);
    EXPECT_EQ(probe->seen, std::vector<Camera*>{scene->getDefaultCamera()});
    EXPECT_EQ(scene->getCameras(), std::vector<Camera*>{scene->getDefaultCamera()});
    const auto at = [&](float x, float y) {
        const Vec2 p = framePoint(Vec2(x, y));
        return frameAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at(33, 13), pixel(kRed)) << "the nested scene's node, in place";
    EXPECT_EQ(at(13, 13), pixel(Color4B(0, 0, 0, 255))) << "and no second copy";
    // Run on its own, the scene draws through its default camera again.
    nested->retain();
    nested->removeFromParent();
    director->replaceScene(nested);
    nested->release();
    director->mainLoop();
    probe->seen.clear();
    director->mainLoop();
    EXPECT_EQ(probe->seen, std::vector<Camera*>{nested->getDefaultCamera()});
}

// A second camera draws only the nodes of its flag, after the default one (its depth is
// greater), from its own position; the default camera leaves those nodes out.
TEST_F(ViewAndCameraTest, AUserCameraDrawsTheNodesOfItsMaskFromItsPlace) {
    view->setDesignResolutionSize(60, 40, static_cast<int>(ResolutionPolicy::SHOW_ALL));
    Scene* scene = Scene::create();
    LayerColor* seenByDefault = square(kRed, 30, 10, 6);
    LayerColor* seenByUser = square(kGreen, 40, 10, 6);
    seenByUser->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    scene->addChild(seenByDefault);
    scene->addChild(seenByUser);
    Camera* user = Camera::create();
    user->setCameraFlag(CameraFlag::USER1);
    user->setDepth(1);
    user->setPosition3D(user->getPosition3D() + Vec3(20, 0, 0));  // the view moves right
    scene->addChild(user);
    CameraProbe* probe = CameraProbe::create();
    probe->setCameraMask(static_cast<unsigned short>(CameraFlag::DEFAULT) |
                         static_cast<unsigned short>(CameraFlag::USER1));
    scene->addChild(probe);
    run(scene);
    EXPECT_EQ(probe->seen, (std::vector<Camera*>{scene->getDefaultCamera(), user}));
    const auto at = [&](float x, float y) {
        const Vec2 p = framePoint(Vec2(x, y));
        return frameAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Pixel black = pixel(Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(33, 13), pixel(kRed)) << "the default camera's node, in place";
    EXPECT_EQ(at(23, 13), pixel(kGreen)) << "the user camera's node, 20 points left";
    EXPECT_EQ(at(43, 13), black) << "the default camera leaves the user camera's node out";
    EXPECT_EQ(at(13, 13), black) << "the user camera leaves the default camera's node out";
}

// The node's 3D rotation and z scale reach its matrix: a turn about y by 60 degrees.
TEST_F(ViewAndCameraTest, RotationAboutYAndScaleZReachTheTransform) {
    Node* node = Node::create();
    node->setRotation3D(Vec3(0, 60, 0));
    node->setScaleZ(2);
    const Mat4& m = node->getNodeToParentTransform();
    EXPECT_NEAR(m.m[0], 0.5f, 1e-5);
    EXPECT_NEAR(m.m[2], -0.8660254f, 1e-5);
    EXPECT_NEAR(m.m[8], 2 * 0.8660254f, 1e-5);
    EXPECT_NEAR(m.m[10], 2 * 0.5f, 1e-5);
    EXPECT_EQ(node->getRotation3D().y, 60);
    node->setRotation3D(Vec3(0, 0, 30));
    EXPECT_EQ(node->getRotation(), 30);
    EXPECT_NEAR(node->getNodeToParentTransform().m[10], 2, 1e-6) << "scale z without 3D turns";
}

// The width of the coloured run along the frame row through a design height.
int drawnWidth(const GLView* view, float designY, const Pixel& colour) {
    const Rect& port = view->getViewPortRect();
    const int y = static_cast<int>(port.origin.y + designY * view->getScaleY());
    std::vector<unsigned char> row(static_cast<std::size_t>(kFrameW) * 4);
    glReadPixels(0, y, static_cast<GLsizei>(kFrameW), 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    int count = 0;
    for (std::size_t x = 0; x < static_cast<std::size_t>(kFrameW); ++x)
        if (row[x * 4] == colour[0] && row[x * 4 + 1] == colour[1] && row[x * 4 + 2] == colour[2])
            ++count;
    return count;
}

// An orbit of 90 degrees about the y axis turns the layer's face away from the view over the
// frames: its drawn width shrinks by the cosine of the angle.
TEST_F(ViewAndCameraTest, AnOrbitTurnsTheNodeOverFrames) {
    director->setAnimationInterval(0.25);
    director->setProjection(Director::Projection::_2D);
    Scene* scene = Scene::create();
    LayerColor* card = square(kRed, 20, 10, 40);
    scene->addChild(card);
    card->runAction(OrbitCamera::create(1, 1, 0, 0, 90, 0, 0));
    run(scene, 1);
    const int full = drawnWidth(view, 30, pixel(kRed));
    EXPECT_EQ(full, 40);
    std::vector<int> widths;
    for (int frame = 0; frame < 5; ++frame) {
        director->mainLoop();
        widths.push_back(drawnWidth(view, 30, pixel(kRed)));
    }
    // The first step starts the orbit; then 0.25 s a frame: 22.5, 45, 67.5 and 90 degrees.
    EXPECT_EQ(widths[0], 40);
    EXPECT_NEAR(widths[1], 40 * std::cos(22.5 * M_PI / 180), 2);
    EXPECT_NEAR(widths[2], 40 * std::cos(45 * M_PI / 180), 2);
    EXPECT_NEAR(widths[3], 40 * std::cos(67.5 * M_PI / 180), 2);
    EXPECT_LE(widths[4], 1) << "edge on";
    auto* reversed = OrbitCamera::create(1, 1, 0, 0, 90, 0, 0)->reverse();
    ASSERT_NE(reversed, nullptr);
    ASSERT_NE(OrbitCamera::create(1, 1, 0, 0, 90, 0, 0)->clone(), nullptr);
}

}  // namespace
}  // namespace cocos2d
