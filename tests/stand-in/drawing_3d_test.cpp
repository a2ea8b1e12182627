// 3D sprites, bill-boards and 3D particles as a perspective camera shows them: the director's
// frames are drawn on the headless context and read back.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "test_files.h"
#include "2d/Camera.h"
#include "2d/Light.h"
#include "2d/Scene.h"
#include "3d/BillBoard.h"
#include "3d/PUParticleSystem3D.h"
#include "3d/Sprite3D.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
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

using Pixel = std::array<int, 4>;
constexpr int kSide = 64;
const auto kUser = static_cast<unsigned short>(CameraFlag::USER1);

class Drawing3DTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    // A new view, context, scene and camera.
    void start() {
        view = GLViewImpl::createWithRect("3d", Rect(0, 0, kSide, kSide));
        view->retain();
        director = Director::getInstance();
        director->setOpenGLView(view);
        if (!view->createGLContext())
            GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
        director->setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        camera = Camera::createPerspective(60, 1, 1, 1000);
        camera->setCameraFlag(CameraFlag::USER1);
        camera->setDepth(1);
        scene->addChild(camera);
        look(Vec3(0, 0, 10));
    }
    void TearDown() override {
        Sprite3DCache::destroyInstance();
        Director::destroyInstance();
        GLProgramCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        view->release();
    }

    void look(const Vec3& from, const Vec3& at = Vec3()) {
        camera->setPosition3D(from);
        camera->lookAt(at);
    }
    // Adds the node to the scene, seen by the test's camera.
    template <class T>
    T* add(T* node) {
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setCameraMask(kUser);
        scene->addChild(node);
        return node;
    }
    void frames(int n = 1) {
        if (!director->getRunningScene()) director->runWithScene(scene);
        for (int i = 0; i < n; ++i) director->mainLoop();
    }
    // The pixel of the last frame that shows the world point.
    Pixel at(const Vec3& world) const {
        const Vec2 p = camera->project(world);
        unsigned char c[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<GLint>(p.x), static_cast<GLint>(kSide - p.y), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, c);
        return {c[0], c[1], c[2], c[3]};
    }
    static int litPixels() {
        std::vector<unsigned char> all(kSide * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        int lit = 0;
        for (std::size_t i = 0; i < all.size(); i += 4) lit += all[i] + all[i + 1] + all[i + 2] > 0;
        return lit;
    }
    static Texture2D* texture(const Pixel& c) {
        std::vector<unsigned char> data;
        for (int i = 0; i < 8 * 8; ++i)
            for (int k : c) data.push_back(static_cast<unsigned char>(k));
        auto* image = new Image();
        image->initWithRawData(data.data(), 8, 8, 4);
        auto* t = new Texture2D();
        t->initWithImage(image);
        image->release();
        t->autorelease();
        return t;
    }
    static void expectNear(const Pixel& got, const Pixel& want, const char* what) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 3) << what << ", channel " << k;
    }
    // A blue cube 6 units behind the origin, seen only by a second camera that draws after the
    // test's camera from the same place.
    void addFarBlueCubeOfALaterCamera() {
        Sprite3D* far = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
        ASSERT_NE(far, nullptr);
        far->setColor(Color3B(0, 0, 255));
        far->setPosition3D(Vec3(0, 0, -6));
        far->setCameraMask(static_cast<unsigned short>(CameraFlag::USER2));
        Camera* later = Camera::createPerspective(60, 1, 1, 1000);
        later->setCameraFlag(CameraFlag::USER2);
        later->setDepth(2);
        later->setPosition3D(Vec3(0, 0, 10));
        later->lookAt(Vec3());
        scene->addChild(later);
    }

    GLView* view = nullptr;
    Director* director = nullptr;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
};

// A yellow cube turned 45 degrees shows two faces: the one turned to the directional light takes
// ambient plus diffuse light, the one turned away the ambient light alone (no blue: the texture
// is sampled). A larger magenta cube behind it shows only around it: the depth test hides it
// behind the near cube though it is drawn later.
TEST_F(Drawing3DTest, ATexturedCubeLightsItsFacesAndOccludesTheCubeBehind) {
    add(AmbientLight::create(Color3B(51, 51, 51)));
    add(DirectionLight::create(Vec3(-1, 0, 0), Color3B(255, 255, 255)));
    Sprite3D* near = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(near, nullptr);
    near->setTexture(texture({255, 255, 0, 255}));
    near->setRotation3D(Vec3(0, 45, 0));
    Sprite3D* far = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    far->setTexture(texture({255, 0, 255, 255}));
    far->setPosition3D(Vec3(0, 0, -6));
    far->setScale(3);
    frames();
    const int lit = std::lround((0.2 + std::sqrt(0.5)) * 255);
    expectNear(at(Vec3(0.7071f, 0, 0.7071f)), {lit, lit, 0, 255}, "the face turned to the light");
    expectNear(at(Vec3(-0.7071f, 0, 0.7071f)), {51, 51, 0, 255}, "the face turned away");
    expectNear(at(Vec3(0.3f, 0.5f, 1.1142f)), {lit, lit, 0, 255}, "the near cube hides the far");
    expectNear(at(Vec3(0, 2.5f, -3)), {51, 0, 51, 255}, "the far cube around it");
    expectNear(at(Vec3(0, 4, -3)), {0, 0, 0, 255}, "beyond both");
}

// A directional light shines along its node's -Z axis: turning the light's node a half turn
// about y between frames moves the diffuse light from the cube's right face to its left one.
TEST_F(Drawing3DTest, TurningADirectionalLightsNodeTurnsItsLight) {
    add(AmbientLight::create(Color3B(51, 51, 51)));
    DirectionLight* sun = add(DirectionLight::create(Vec3(-1, 0, 0), Color3B(255, 255, 255)));
    Sprite3D* cube = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(cube, nullptr);
    cube->setTexture(texture({255, 255, 0, 255}));
    cube->setRotation3D(Vec3(0, 45, 0));
    const Vec3 right(0.7071f, 0, 0.7071f), left(-0.7071f, 0, 0.7071f);
    const int lit = std::lround((0.2 + std::sqrt(0.5)) * 255);
    frames();
    expectNear(at(right), {lit, lit, 0, 255}, "the right face, before the turn");
    expectNear(at(left), {51, 51, 0, 255}, "the left face, before the turn");
    sun->setRotation3D(Vec3(0, -90, 0));
    frames();
    expectNear(at(right), {51, 51, 0, 255}, "the right face, after the turn");
    expectNear(at(left), {lit, lit, 0, 255}, "the left face, after the turn");
}

// Point and spot lights on a white face turned to the camera: a point light gives its colour
// times its intensity and fades with the square of its distance over its range (a range of 0
// reaches nothing; a negative one reaches as far as its size), a spot light lights inside its
// cone alone; a light the sprite's light mask leaves out, or a disabled one,
// leaves the face unlit (its own colours).
TEST_F(Drawing3DTest, PointAndSpotLightsReachWhatTheirRangeConeAndMaskTake) {
    struct Case {
        const char* name;
        BaseLight* (*light)();
        Vec3 seen;
        int want;
        unsigned int lightMask = 0xFFFFFFFF;
    };
    static const Color3B kWhite(255, 255, 255);
    const Case cases[] = {
        {"point in range",
         []() -> BaseLight* { return PointLight::create(Vec3(0, 0, 3), kWhite, 100); },
         Vec3(0, 0, 1), 255},
        {"point at half intensity",
         []() -> BaseLight* {
             BaseLight* light = PointLight::create(Vec3(0, 0, 3), kWhite, 100);
             light->setIntensity(0.5f);
             return light;
         },
         Vec3(0, 0, 1), 128},
        {"point at 0.8 of its range",
         []() -> BaseLight* { return PointLight::create(Vec3(0, 0, 3), kWhite, 2.5f); },
         Vec3(0, 0, 1), 92},
        {"point out of range",
         []() -> BaseLight* { return PointLight::create(Vec3(0, 0, 3), kWhite, 1); }, Vec3(0, 0, 1),
         0},
        {"point of range 0",
         []() -> BaseLight* { return PointLight::create(Vec3(0, 0, 3), kWhite, 0); }, Vec3(0, 0, 1),
         0},
        {"point of a negative range, as long",
         []() -> BaseLight* { return PointLight::create(Vec3(0, 0, 3), kWhite, -2.5f); },
         Vec3(0, 0, 1), 92},
        {"spot of range 0",
         []() -> BaseLight* {
             return SpotLight::create(Vec3(0, 0, -1), Vec3(0, 0, 3), kWhite, 0.2f, 0.3f, 0);
         },
         Vec3(0, 0, 1), 0},
        {"spot on its axis",
         []() -> BaseLight* {
             return SpotLight::create(Vec3(0, 0, -1), Vec3(0, 0, 3), kWhite, 0.2f, 0.3f, 100);
         },
         Vec3(0, 0, 1), 255},
        {"spot outside its cone",
         []() -> BaseLight* {
             return SpotLight::create(Vec3(0, 0, -1), Vec3(0, 0, 3), kWhite, 0.2f, 0.3f, 100);
         },
         Vec3(0.8f, 0, 1), 0},
        {"a light the mask leaves out",
         []() -> BaseLight* { return PointLight::create(Vec3(0, 0, 3), kWhite, 1); }, Vec3(0, 0, 1),
         255, 0xFFFFFFFE},
        {"a disabled light",
         []() -> BaseLight* {
             BaseLight* light = PointLight::create(Vec3(0, 0, 3), kWhite, 1);
             light->setEnabled(false);
             return light;
         },
         Vec3(0, 0, 1), 255},
    };
    Sprite3D* face = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(face, nullptr);
    for (const Case& c : cases) {
        BaseLight* light = add(c.light());
        face->setLightMask(c.lightMask);
        frames();
        expectNear(at(c.seen), {c.want, c.want, c.want, 255}, c.name);
        light->removeFromParent();
    }
}

// A light given a value that is no finite number lights nothing, and the mesh keeps the light
// of the others (a grey ambient light here); such a value reached the shader and blackened it.
TEST_F(Drawing3DTest, ALightOfAValueThatIsNoFiniteNumberLightsNothing) {
    static const Color3B kWhite(255, 255, 255);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        BaseLight* (*light)();
    } cases[] = {
        {"ambient of intensity NaN",
         []() -> BaseLight* {
             BaseLight* light = AmbientLight::create(kWhite);
             light->setIntensity(kNaN);
             return light;
         }},
        {"directional of infinite intensity, across the face",
         []() -> BaseLight* {
             BaseLight* light = DirectionLight::create(Vec3(-1, 0, 0), kWhite);
             light->setIntensity(kInf);
             return light;
         }},
    };
    Sprite3D* face = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(face, nullptr);
    add(AmbientLight::create(Color3B(128, 128, 128)));
    for (const auto& c : cases) {
        BaseLight* light = add(c.light());
        frames();
        expectNear(at(Vec3(0, 0, 1)), {128, 128, 128, 255}, c.name);
        light->removeFromParent();
    }
}

// Each camera's meshes are depth tested against its own drawing: a later camera's far cube
// draws over an earlier camera's near one.
TEST_F(Drawing3DTest, ALaterCameraDrawsItsMeshesOverTheEarlierOnes) {
    Sprite3D* near = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(near, nullptr);
    near->setColor(Color3B(255, 0, 0));
    addFarBlueCubeOfALaterCamera();
    frames();
    expectNear(at(Vec3(0, 0, 1)), {0, 0, 255, 255}, "the later camera's cube");
}

// A node whose drawing leaves depth writes off, as a script's GL draw handler may.
class DepthWritesOff : public Node {
public:
    static DepthWritesOff* create() {
        auto* node = new DepthWritesOff();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(_globalZOrder);
        _command.func = [] { glDepthMask(GL_FALSE); };
        renderer->addCommand(&_command, this);
    }

private:
    CustomCommand _command;
};

// The depth of a frame, and of each earlier camera, is cleared whatever depth-write state the
// drawing left: a cube moved back draws in the next frame, and a later camera's far cube over
// the earlier camera's near one.
TEST_F(Drawing3DTest, DepthIsClearedEachFrameAndCameraWhateverWritesWereLeft) {
    Sprite3D* cube = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(cube, nullptr);
    cube->setColor(Color3B(255, 0, 0));
    add(DepthWritesOff::create());
    frames();
    expectNear(at(Vec3(0, 0, 1)), {255, 0, 0, 255}, "the cube");
    cube->setPositionZ(-3);
    frames();
    expectNear(at(Vec3(0, 0, -2)), {255, 0, 0, 255}, "the cube moved back, in the next frame");

    addFarBlueCubeOfALaterCamera();
    frames();
    expectNear(at(Vec3(0, 0, -2)), {0, 0, 255, 255}, "the later camera's cube");
}

// A half-transparent white cube, first in the scene, draws after the opaque red cube behind it
// and blends over it by its opacity. It writes no depth: moved to a later global Z, the red cube
// draws over it; unless its depth writes are forced, which hide the red cube behind it.
TEST_F(Drawing3DTest, AHalfTransparentCubeBlendsOverTheOpaqueOneBehind) {
    Sprite3D* glass = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(glass, nullptr);
    glass->setOpacity(128);
    Sprite3D* wall = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    wall->setColor(Color3B(255, 0, 0));
    wall->setPosition3D(Vec3(0, 0, -4));
    frames();
    expectNear(at(Vec3(0, 0, 1)), {255, 127, 127, 255}, "half white over red");
    wall->setGlobalZOrder(1);
    frames();
    expectNear(at(Vec3(0, 0, 1)), {255, 0, 0, 255}, "red drawn later, over it");
    glass->setForceDepthWrite(true);
    frames();
    expectNear(at(Vec3(0, 0, 1)), {128, 128, 128, 255}, "red hidden by the forced depth");
}

// Half-transparent cubes draw farthest first whatever order the scene holds them in, also with a
// cube at a position that is no number (its depth none either) queued among them: the near green
// cube blends over the far red one.
TEST_F(Drawing3DTest, TransparentCubesDrawFarthestFirstBesideOneOfNoDepth) {
    const std::vector<std::vector<const char*>> orders = {
        {"near", "nan", "far"}, {"far", "nan", "near"}, {"nan", "near", "far"}};
    for (const auto& order : orders) {
        std::vector<Sprite3D*> cubes;
        for (const char* name : order) {
            Sprite3D* cube = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
            ASSERT_NE(cube, nullptr);
            cubes.push_back(cube);
            cube->setOpacity(128);
            const std::string which = name;
            if (which == "near") cube->setColor(Color3B(0, 255, 0));
            if (which == "far") cube->setColor(Color3B(255, 0, 0)), cube->setPosition3D({0, 0, -4});
            if (which == "nan") cube->setPosition3D({std::nanf(""), 0, 0});
        }
        frames();
        expectNear(at(Vec3(0, 0, 1)), {64, 128, 0, 255},
                   (std::string(order[0]) + ", " + order[1] + ", " + order[2]).c_str());
        for (Sprite3D* cube : cubes) cube->removeFromParent();
    }
}

// A sprite kept across a new director and context draws on the new one: its program and buffers
// are made again there, whatever names the new context gives out.
TEST_F(Drawing3DTest, ASpriteKeptAcrossANewContextDrawsThere) {
    Sprite3D* cube = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(cube, nullptr);
    cube->retain();
    frames();
    expectNear(at(Vec3(0, 0, 1)), {255, 255, 255, 255}, "on the first context");
    cube->removeFromParent();
    Director::destroyInstance();
    view->release();
    start();
    // Another model draws first here, taking the first buffer names of the new context.
    Sprite3D* other = add(Sprite3D::create(testFile("stand-in/fixtures/3d/skinned_arm.json")));
    ASSERT_NE(other, nullptr);
    other->setPosition3D(Vec3(-2, 3, 0));
    add(cube)->setColor(Color3B(0, 0, 255));
    cube->release();
    frames();
    expectNear(at(Vec3(0, 0, 1)), {0, 0, 255, 255}, "on the new context");
}

// From inside a cube every face is a back face: culled, nothing shows; without culling, or
// culling front faces, the far face shows, in the node's colour (no light in the scene: unlit).
// A hidden mesh draws nothing.
TEST_F(Drawing3DTest, BackFacesAreCulledUnlessCullingIsOff) {
    Sprite3D* room = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(room, nullptr);
    room->setScale(5);
    room->setColor(Color3B(0, 200, 0));
    look(Vec3(0, 0, 0), Vec3(0, 0, -1));
    frames();
    expectNear(at(Vec3(0, 0, -5)), {0, 0, 0, 255}, "back faces culled");
    room->setCullFaceEnabled(false);
    frames();
    expectNear(at(Vec3(0, 0, -5)), {0, 200, 0, 255}, "the far face, culling off");
    room->setCullFaceEnabled(true);
    room->setCullFace(GL_FRONT);
    frames();
    expectNear(at(Vec3(0, 0, -5)), {0, 200, 0, 255}, "the far face, front faces culled");
    room->getMesh()->setVisible(false);
    frames();
    expectNear(at(Vec3(0, 0, -5)), {0, 0, 0, 255}, "the mesh hidden");
}

// A bar of two bones: turning the arm bone a quarter turn bends its half up. The frame shows it
// where the bone moved it, and the sprite's box and bounding box follow the pose.
TEST_F(Drawing3DTest, ASkinnedArmLightsPixelsWhereTheBoneMovedIt) {
    Sprite3D* body = add(Sprite3D::create(testFile("stand-in/fixtures/3d/skinned_arm.json")));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->getSkeleton(), nullptr);
    body->setColor(Color3B(0, 255, 0));
    body->setPosition3D(Vec3(-2, 0, 0));
    frames();
    const Pixel green{0, 255, 0, 255}, black{0, 0, 0, 255};
    expectNear(at(Vec3(1.5f, 0, 0)), green, "the arm, straight");
    expectNear(at(Vec3(0, 1.5f, 0)), black, "above the arm, straight");
    EXPECT_NEAR(body->getAABB()._max.x, 2, 1e-4);

    Bone3D* arm = body->getSkeleton()->getBoneByName("arm");
    const float half = std::sqrt(0.5f);
    arm->setAnimationValue(Vec3(2, 0, 0), Quaternion(0, 0, half, half), Vec3(1, 1, 1), 1);
    frames();
    expectNear(at(Vec3(0, 1.5f, 0)), green, "the arm, bent up");
    expectNear(at(Vec3(1.5f, 0, 0)), black, "where the arm was");
    expectNear(at(Vec3(-1.5f, 0, 0)), green, "the body stays");
    const AABB& box = body->getAABB();
    EXPECT_NEAR(box._max.x, 0.5f, 1e-4);
    EXPECT_NEAR(box._max.y, 2, 1e-4);
    const Rect bounds = body->getBoundingBox();
    EXPECT_NEAR(bounds.origin.x, -2, 1e-4);
    EXPECT_NEAR(bounds.size.width, 2.5f, 1e-4);
    EXPECT_NEAR(bounds.size.height, 2.5f, 1e-4);
}

// A skinned arm drawn with a program state a script set takes the bone palette as the built-in
// program does, in either form a script's program may declare it (matrices, or three rows of
// each): bent a quarter turn, the arm is drawn up, in the colour of its state.
TEST_F(Drawing3DTest, AScriptsProgramStateTakesTheBonePalette) {
    const std::string attributes =
        "attribute vec4 a_position; attribute vec4 a_blendWeight; attribute vec4 a_blendIndex;\n";
    const struct {
        const char* what;
        std::string vertex;
    } cases[] = {
        {"matrices", attributes + R"(
uniform mat4 u_matrixPalette[60];
void main() {
    mat4 skin = u_matrixPalette[int(a_blendIndex.x)] * a_blendWeight.x
              + u_matrixPalette[int(a_blendIndex.y)] * a_blendWeight.y
              + u_matrixPalette[int(a_blendIndex.z)] * a_blendWeight.z
              + u_matrixPalette[int(a_blendIndex.w)] * a_blendWeight.w;
    gl_Position = CC_MVPMatrix * (skin * a_position);
})"},
        {"rows", attributes + R"(
uniform vec4 u_matrixPalette[180];
vec3 bone(float index, float weight) {
    int i = int(index) * 3;
    return vec3(dot(a_position, u_matrixPalette[i]), dot(a_position, u_matrixPalette[i + 1]),
                dot(a_position, u_matrixPalette[i + 2])) * weight;
}
void main() {
    vec3 p = bone(a_blendIndex.x, a_blendWeight.x) + bone(a_blendIndex.y, a_blendWeight.y)
           + bone(a_blendIndex.z, a_blendWeight.z) + bone(a_blendIndex.w, a_blendWeight.w);
    gl_Position = CC_MVPMatrix * vec4(p, 1.0);
})"},
    };
    const char* paint = "uniform vec4 u_color; void main() { gl_FragColor = u_color; }";
    const float half = std::sqrt(0.5f);
    const Pixel green{0, 255, 0, 255}, black{0, 0, 0, 255};
    for (const auto& c : cases) {
        GLProgram* program = GLProgram::createWithByteArrays(c.vertex, paint);
        ASSERT_NE(program, nullptr) << c.what;
        Sprite3D* body = add(Sprite3D::create(testFile("stand-in/fixtures/3d/skinned_arm.json")));
        ASSERT_NE(body, nullptr);
        body->setGLProgramState(GLProgramState::create(program));
        body->setColor(Color3B(0, 255, 0));
        body->setPosition3D(Vec3(-2, 0, 0));
        body->getSkeleton()->getBoneByName("arm")->setAnimationValue(
            Vec3(2, 0, 0), Quaternion(0, 0, half, half), Vec3(1, 1, 1), 1);
        frames();
        expectNear(at(Vec3(0, 1.5f, 0)), green, c.what);
        expectNear(at(Vec3(1.5f, 0, 0)), black, c.what);
        body->removeFromParent();
    }
}

// A script's program that declares the built-in light uniforms reads the scene's lights in them:
// here it paints the ambient plus the first directional light's colour.
TEST_F(Drawing3DTest, AScriptsProgramStateTakesTheLights) {
    add(AmbientLight::create(Color3B(0, 0, 100)));
    add(DirectionLight::create(Vec3(0, 0, -1), Color3B(120, 0, 0)));
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = CC_MVPMatrix * a_position; }",
        "uniform vec3 u_ambient; uniform vec3 u_directionalColor[4]; uniform float u_lit;\n"
        "void main() { gl_FragColor = vec4((u_ambient + u_directionalColor[0]) * u_lit, 1.0); }");
    ASSERT_NE(program, nullptr);
    Sprite3D* cube = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(cube, nullptr);
    cube->setGLProgramState(GLProgramState::create(program));
    frames();
    expectNear(at(Vec3(0, 0, 1)), {120, 0, 100, 255}, "the lights' colours");
}

// Animate3D bends the arm over the frames: half way through, the drawn arm stands at 45 degrees;
// at its end, straight up. A cube attached to the arm bone is drawn where the bone took it.
TEST_F(Drawing3DTest, Animate3DMovesTheDrawnArmAndTheNodeAttachedToItsBone) {
    Sprite3D* body = add(Sprite3D::create(testFile("stand-in/fixtures/3d/skinned_arm.json")));
    ASSERT_NE(body, nullptr);
    body->setColor(Color3B(0, 255, 0));
    body->setPosition3D(Vec3(-2, 0, 0));
    AttachNode* hand = body->getAttachNode("arm");
    ASSERT_NE(hand, nullptr);
    Sprite3D* ring = Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj"));
    ring->setColor(Color3B(255, 0, 0));
    ring->setScale(0.25f);
    ring->setPosition3D(Vec3(1.5f, 0, 0));  // along the bone, in front of the arm's face
    hand->addChild(ring);
    body->setCameraMask(kUser);  // the attached nodes too
    frames();
    const Pixel green{0, 255, 0, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
    expectNear(at(Vec3(1.5f, 0, 0.25f)), red, "the attached cube, straight");
    expectNear(at(Vec3(0.9f, 0, 0)), green, "the arm, straight");

    Animation3D* bend =
        Animation3D::create(testFile("stand-in/fixtures/3d/skinned_arm.json"), "bend");
    ASSERT_NE(bend, nullptr);
    body->runAction(Animate3D::create(bend));
    const int half = std::lround(0.5 / director->getAnimationInterval());
    frames(half);
    const float d = 0.9f * std::sqrt(0.5f);
    expectNear(at(Vec3(d, d, 0)), green, "the arm at 45 degrees");
    expectNear(at(Vec3(1.5f, -0.3f, 0)), black, "where the arm was");
    expectNear(at(Vec3(1.5f * std::sqrt(0.5f), 1.5f * std::sqrt(0.5f), 0.25f)), red,
               "the attached cube at 45 degrees");

    frames(half + 2);
    expectNear(at(Vec3(0, 0.9f, 0)), green, "the arm, straight up");
    expectNear(at(Vec3(0, 1.5f, 0.25f)), red, "the attached cube, up");
    expectNear(at(Vec3(1.5f, 0, 0.25f)), black, "where the cube was");
}

// Each mesh draws with its own texture and visibility; a mesh without texture draws in the
// node's colour (its material colour, white, times the node's).
TEST_F(Drawing3DTest, EachMeshDrawsWithItsOwnTextureAndVisibility) {
    Sprite3D* faces = add(Sprite3D::create(testFile("stand-in/fixtures/3d/two_faces.obj")));
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->getMeshCount(), 2);
    const Vec3 left(-1.5f, 0, 0), right(1.5f, 0, 0);
    faces->setColor(Color3B(200, 200, 100));
    frames();
    expectNear(at(left), {200, 200, 100, 255}, "no texture: the node's colour");
    faces->setColor(Color3B(255, 255, 255));
    faces->setTexture(texture({255, 0, 0, 255}));
    faces->getMeshByName("right")->setTexture(texture({0, 0, 255, 255}));
    frames();
    expectNear(at(left), {255, 0, 0, 255}, "the sprite's texture");
    expectNear(at(right), {0, 0, 255, 255}, "the right mesh's own texture");
    faces->getMeshByName("left")->setVisible(false);
    frames();
    expectNear(at(left), {0, 0, 0, 255}, "the left mesh hidden");
    expectNear(at(right), {0, 0, 255, 255}, "the right mesh still drawn");
}

// A Wavefront model's materials give its meshes their diffuse textures, from the material library
// and texture paths beside the model; a model whose library is missing draws untextured.
TEST_F(Drawing3DTest, AWavefrontModelsMaterialsTextureItsMeshes) {
    Sprite3D* faces =
        add(Sprite3D::create(testFile("stand-in/fixtures/3d/materials/two_materials.obj")));
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->getMeshCount(), 2) << "one mesh for each material";
    EXPECT_EQ(faces->getMeshByIndex(1)->getName(), "faces");
    const Vec3 left(-1.5f, 0, 0), right(1.5f, 0, 0);
    frames();
    expectNear(at(left), {255, 0, 0, 255}, "the red material");
    expectNear(at(right), {0, 0, 255, 255}, "the blue material");

    const std::string lost = FileUtils::getInstance()->getWritablePath() + "lost_library.obj";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        "mtllib none.mtl\nv -1 -1 0\nv 1 -1 0\nv 0 1 0\nvt 0 0\nusemtl red\nf 1/1 2/1 3/1\n",
        lost));
    faces->removeFromParent();
    Sprite3D* plain = add(Sprite3D::create(lost));
    std::remove(lost.c_str());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getMesh()->getTexture(), nullptr);
    plain->setColor(Color3B(0, 255, 0));
    frames();
    expectNear(at(Vec3(0, -0.5f, 0)), {0, 255, 0, 255}, "untextured");
}

// The colour and opacity a parent cascades, and the sprite's blend function, reach the pixels of
// a white cube drawn in front of a red wall.
TEST_F(Drawing3DTest, CascadedColourOpacityAndTheBlendFunctionReachTheDraw) {
    struct Case {
        const char* name;
        Color3B parentColour;
        GLubyte parentOpacity;
        BlendFunc blend;
        Pixel want;
    };
    const Case cases[] = {
        {"the parent's colour",
         Color3B(0, 128, 255),
         255,
         BlendFunc::ALPHA_NON_PREMULTIPLIED,
         {0, 128, 255, 255}},
        {"the parent's opacity",
         Color3B::WHITE,
         128,
         BlendFunc::ALPHA_NON_PREMULTIPLIED,
         {255, 128, 128, 255}},
        {"an additive blend", Color3B(0, 0, 255), 255, BlendFunc::ADDITIVE, {255, 0, 255, 255}},
    };
    Sprite3D* wall = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(wall, nullptr);
    wall->setColor(Color3B(255, 0, 0));
    wall->setPosition3D(Vec3(0, 0, -4));
    Node* parent = add(Node::create());
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    Sprite3D* cube = Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj"));
    parent->addChild(cube);
    cube->setCameraMask(kUser);
    for (const Case& c : cases) {
        parent->setColor(c.parentColour);
        parent->setOpacity(c.parentOpacity);
        cube->setBlendFunc(c.blend);
        frames();
        expectNear(at(Vec3(0, 0, 1)), c.want, c.name);
    }
}

// One camera draws its 3D nodes before its 2D ones: a 2D sprite added to the scene first still
// shows over the cube around it. A cube whose camera mask the camera does not match is not drawn.
TEST_F(Drawing3DTest, TwoDimensionalNodesDrawOverTheMeshesOfTheirCamera) {
    Sprite* flat = add(Sprite::createWithTexture(texture({255, 0, 0, 255})));
    ASSERT_NE(flat, nullptr);
    flat->setScale(0.125f);  // 8 texels: 1 unit, at z 0 inside the cube
    Sprite3D* cube = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(cube, nullptr);
    cube->setScale(2);
    Sprite3D* unseen = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    unseen->setPosition3D(Vec3(0, 3.5f, 0));
    unseen->setCameraMask(static_cast<unsigned short>(CameraFlag::USER3));
    look(Vec3(0, 0, 12));
    frames();
    expectNear(at(Vec3(0, 0, 0)), {255, 0, 0, 255}, "the 2D sprite over the cube");
    expectNear(at(Vec3(1.5f, 1.5f, 2)), {255, 255, 255, 255}, "the cube around it");
    expectNear(at(Vec3(0, 3.5f, 1)), {0, 0, 0, 255}, "a cube of another camera's flag");
}

// The width of the red run along the frame row through the world point's pixel.
int redWidth(const Vec2& through) {
    std::vector<unsigned char> row(kSide * 4);
    glReadPixels(0, static_cast<GLint>(kSide - through.y), kSide, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 row.data());
    int count = 0;
    for (int x = 0; x < kSide; ++x) count += row[x * 4] > 200 && row[x * 4 + 2] < 50;
    return count;
}

// Seen from the front and then from the side (where a plain sprite would show its edge), a
// bill-board of either mode turns to face the camera: the same width of red both times.
TEST_F(Drawing3DTest, ABillBoardFacesTheCameraAfterTheCameraMoves) {
    for (BillBoard::Mode mode :
         {BillBoard::Mode::VIEW_POINT_ORIENTED, BillBoard::Mode::VIEW_PLANE_ORIENTED}) {
        SCOPED_TRACE(static_cast<int>(mode));
        BillBoard* board = add(BillBoard::createWithTexture(texture({255, 0, 0, 255}), mode));
        ASSERT_NE(board, nullptr);
        board->setScale(0.25f);  // 8 texels: 2 units
        look(Vec3(0, 0, 10));
        frames();
        const int front = redWidth(camera->project(Vec3()));
        EXPECT_GT(front, 8);
        look(Vec3(10, 0, 0));
        frames();
        EXPECT_NEAR(redWidth(camera->project(Vec3())), front, 1) << "from the side";
        look(Vec3(6, 0, 8));
        frames();
        EXPECT_NEAR(redWidth(camera->project(Vec3())), front, 1) << "from between";
        // Under a parent turned edge-on to the camera, the board still faces it.
        Node* turned = add(Node::create());
        turned->setRotation3D(Vec3(0, 90, 0));
        board->retain();
        board->removeFromParent();
        turned->addChild(board);
        board->release();
        look(Vec3(0, 0, 10));
        frames();
        EXPECT_NEAR(redWidth(camera->project(Vec3())), front, 1) << "under a turned parent";
        turned->removeFromParent();
    }
}

// A PU system lights nothing before it starts; over the frames after, its particles (white
// quads with the material's red texture, added by the material's blend) light pixels red where
// they rise.
TEST_F(Drawing3DTest, AParticleSystemLightsPixelsOverFrames) {
    std::vector<unsigned char> texels(8 * 8 * 4, 0);
    for (std::size_t i = 0; i < texels.size(); i += 4) texels[i] = texels[i + 3] = 255;
    Image* red = new Image();
    red->initWithRawData(texels.data(), 8, 8, 4);
    director->getTextureCache()->addImage(red, "flare.png");  // the material's texture
    red->release();
    auto* system =
        add(PUParticleSystem3D::create(testFile("stand-in/fixtures/3d/fountain.pu.json"),
                                       testFile("stand-in/fixtures/3d/flare.material.json")));
    ASSERT_NE(system, nullptr);
    look(Vec3(0, 0, 30));
    frames(2);
    EXPECT_EQ(litPixels(), 0);
    system->startParticleSystem();
    frames(6);
    const int early = litPixels();
    EXPECT_GT(early, 0);
    expectNear(at(Vec3(0, 0.5f, 0)), {255, 0, 0, 255}, "red particles over the emitter");
    frames(12);
    EXPECT_GT(litPixels(), 0);
}

// A PU script's renderer settings: a streak along the particle's travel (x), drawn over the
// nearer cube without a depth test; facing the camera (upright) and hidden by the cube with it.
TEST_F(Drawing3DTest, AParticleScriptsRendererSetsFacingAndDepthTest) {
    Sprite3D* cube = add(Sprite3D::create(testFile("stand-in/fixtures/3d/cube.obj")));
    ASSERT_NE(cube, nullptr);
    cube->setColor(Color3B(0, 0, 255));
    cube->setScale(0.5f);
    cube->setPosition3D(Vec3(0, 0, 3));
    auto* system = add(PUParticleSystem3D::create(testFile("stand-in/fixtures/3d/streak.pu.json")));
    ASSERT_NE(system, nullptr);
    auto* render = dynamic_cast<Particle3DQuadRender*>(system->getRender());
    ASSERT_NE(render, nullptr);
    system->startParticleSystem();
    const Pixel white{255, 255, 255, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    frames(2);
    ASSERT_EQ(system->getAliveParticleCount(), 1);
    expectNear(at(Vec3(1.5f, 0, 0)), white, "along the travel");
    expectNear(at(Vec3(0, 1.5f, 0)), black, "not upright");
    expectNear(at(Vec3(0, 0, 3.5f)), white, "over the cube, untested");
    render->setSettings({Particle3DQuadSettings::Facing::CAMERA, true, false});
    frames();
    expectNear(at(Vec3(1.5f, 0, 0)), black, "facing: not along the travel");
    expectNear(at(Vec3(0, 1.5f, 0)), white, "facing: upright");
    expectNear(at(Vec3(0, 0, 3.5f)), blue, "behind the cube, tested");
}

// A plain system draws its particles only through a render, with that render's texture, each
// particle in its colour and size, blended by the system's function.
TEST_F(Drawing3DTest, APlainSystemDrawsThroughItsQuadRendersTexture) {
    director->getTextureCache()->addImage(
        [] {
            auto* image = new Image();
            const std::vector<unsigned char> red = {255, 0, 0, 255};
            image->initWithRawData(red.data(), 1, 1, 4);
            image->autorelease();
            return image;
        }(),
        "red.png");
    auto* system = add(ParticleSystem3D::create());
    ASSERT_NE(system, nullptr);
    Particle3DEmitter* emitter = Particle3DEmitter::create();
    emitter->setVelocity(0);
    emitter->setEmissionRate(1000);
    system->setEmitter(emitter);
    system->setParticleQuota(1);
    system->startParticleSystem();
    frames(2);
    ASSERT_EQ(system->getAliveParticleCount(), 1);
    expectNear(at(Vec3()), {0, 0, 0, 255}, "no render: not drawn");
    EXPECT_EQ(Particle3DQuadRender::create("missing.png"), nullptr);
    system->setRender(Particle3DQuadRender::create("red.png"));
    frames();
    expectNear(at(Vec3()), {255, 0, 0, 255}, "the render's texture");
    // The particle's own colour, alpha and width, through the system's blend function.
    Particle3D& particle = system->getParticlePool().getActiveDataList().at(0);
    particle.color = Vec4(1, 1, 1, 0.5f);
    particle.width = 3;
    frames();
    expectNear(at(Vec3(1.2f, 0, 0)), {128, 0, 0, 255}, "half its colour, at its width");
    system->setBlendFunc(BlendFunc::DISABLE);
    frames();
    expectNear(at(Vec3(1.2f, 0, 0)), {255, 0, 0, 255}, "without blending");
}

// The 3D stage sits between negative and zero global Z: opaque commands in the order queued, then
// transparent ones farthest first; 3D commands of another global Z run by their order.
TEST(Renderer3DStage, OpaqueThenTransparentFarthestFirstBeforeTheZeroOrder) {
    Renderer renderer;
    std::vector<std::string> ran;
    const auto note = [&ran](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    CustomCommand zero, negative, positive;
    zero.func = note("2d 0");
    negative.init(-1);
    negative.func = note("2d -1");
    positive.init(1);
    positive.func = note("2d 1");
    renderer.addCommand(&zero);
    renderer.add3DCommand(0, true, 5, note("near"), nullptr);
    renderer.add3DCommand(0, false, 5, note("opaque a"), nullptr);
    renderer.addCommand(&negative);
    renderer.add3DCommand(0, true, 9, note("far"), nullptr);
    renderer.add3DCommand(1, false, 0, note("3d 1"), nullptr);
    renderer.add3DCommand(0, false, 1, note("opaque b"), nullptr);
    renderer.addCommand(&positive);
    renderer.render();
    EXPECT_EQ(ran, (std::vector<std::string>{"2d -1", "opaque a", "opaque b", "far", "near", "2d 0",
                                             "3d 1", "2d 1"}));
}

}  // namespace
}  // namespace cocos2d
