// 200 skinned 3D sprites of 1,000 triangles each (a textured strip of four bones, lit by an
// ambient and a directional light) drawn through one perspective camera at 960 x 640 on the
// headless context, their bones turned every frame: frame time (wall) and CPU time of the main
// thread per frame, and draw calls per frame as a counter.

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "2d/Camera.h"
#include "2d/Light.h"
#include "2d/Scene.h"
#include "3d/Sprite3D.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "headless_view.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace {

using namespace cocos2d;

constexpr int kColumns = 25, kRows = 20;  // 500 quads: 1,000 triangles
constexpr int kBones = 4;

// A strip along x from 0 to 8, 2 high, facing +z, each column of vertices following the bone of
// its quarter and the next one by halves at the joints.
std::string stripModel() {
    std::ostringstream out;
    out << R"({"meshes": [{"name": "strip", "attributes": ["position", "normal", "texcoord",)"
        << R"( "blendweight", "blendindex"], "vertices": [)";
    const char* comma = "";
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            const float x = 8.0f * static_cast<float>(c) / kColumns;
            const float y = 2.0f * static_cast<float>(r) / kRows - 1.0f;
            const float along = x / 2.0f;  // in bones
            const int bone = std::min(static_cast<int>(along), kBones - 1);
            const int next = std::min(bone + 1, kBones - 1);
            const float w = std::min(along - static_cast<float>(bone), 1.0f) * 0.5f;
            out << comma << x << ',' << y << ",0, 0,0,1, " << static_cast<float>(c) / kColumns
                << ',' << static_cast<float>(r) / kRows << ", " << 1 - w << ',' << w << ",0,0, "
                << bone << ',' << next << ",0,0";
            comma = ",";
        }
    out << R"(], "indices": [)";
    comma = "";
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
            out << comma << a << ',' << b << ',' << e << ',' << a << ',' << e << ',' << d;
            comma = ",";
        }
    out << R"(]}], "bones": [{"name": "b0"})";
    for (int i = 1; i < kBones; ++i)
        out << R"(, {"name": "b)" << i << R"(", "parent": "b)" << i - 1
            << R"(", "translation": [2, 0, 0]})";
    out << "]}";
    return out.str();
}

void BM_SkinnedModels(benchmark::State& state) {
    const int models = static_cast<int>(state.range(0));
    setenv("HOST_HEADLESS", "1", 1);  // never a desktop window, even where a display is
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("bench_strip_" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << stripModel();

    Director* director = Director::getInstance();
    if (!bench::openHeadlessView(state)) return;
    Texture2D* texture = bench::newPatternTexture();

    Scene* scene = Scene::create();
    const auto user = static_cast<unsigned short>(CameraFlag::USER1);
    Camera* camera = Camera::createPerspective(60, 960.0f / 640.0f, 1, 1000);
    camera->setCameraFlag(CameraFlag::USER1);
    camera->setPosition3D(Vec3(40, 25, 70));
    camera->lookAt(Vec3(40, 25, 0));
    scene->addChild(camera);
    scene->addChild(AmbientLight::create(Color3B(60, 60, 60)));
    scene->addChild(DirectionLight::create(Vec3(-1, -1, -1), Color3B(200, 200, 200)));
    std::vector<Sprite3D*> sprites;
    for (int i = 0; i < models; ++i) {
        Sprite3D* sprite = Sprite3D::create(file.string());
        if (!sprite) {
            state.SkipWithError("the model does not load");
            return;
        }
        sprite->setTexture(texture);
        sprite->setPosition3D(
            Vec3(static_cast<float>(i % 10) * 9, static_cast<float>(i / 10) * 2.5f, 0));
        sprite->setCameraMask(user);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    director->runWithScene(scene);
    director->mainLoop();  // the programs compile, the buffers and the texture upload here

    int frame = 0;
    for (auto _ : state) {
        // Every sprite's bones turn a little each frame.
        const float angle = 0.3f * std::sin(static_cast<float>(++frame) * 0.1f);
        const Quaternion turn(0, 0, std::sin(angle / 2), std::cos(angle / 2));
        for (Sprite3D* sprite : sprites)
            for (int b = 1; b < kBones; ++b)
                sprite->getSkeleton()
                    ->getBoneByIndex(static_cast<unsigned>(b))
                    ->setAnimationValue(Vec3(2, 0, 0), turn, Vec3(1, 1, 1), 1);
        director->mainLoop();
        glFinish();  // the frame is drawn, not only queued
    }
    state.counters["draw_calls"] = director->getRenderer()->getDrawnBatches();
    state.counters["triangles"] = static_cast<double>(models) * kColumns * kRows * 2;
    texture->release();
    Director::destroyInstance();
    Sprite3DCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    std::filesystem::remove(file);
}
BENCHMARK(BM_SkinnedModels)->Arg(200)->ArgName("models")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
