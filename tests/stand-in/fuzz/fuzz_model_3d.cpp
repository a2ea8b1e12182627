// Feeds arbitrary bytes to the 3D model readers (the Wavefront text, with the same bytes as its
// material libraries, and the JSON model form), then, as files, to a 3D sprite, its animations
// and an animation played over a few steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "base/AutoreleasePool.h"
#include "tests/support/fuzz_scratch.h"

namespace {

void show(const std::string& path) {
    cocos2d::Sprite3D* sprite = cocos2d::Sprite3D::create(path);
    if (!sprite) return;
    sprite->getAABB();
    if (cocos2d::Animation3D* animation = cocos2d::Animation3D::create(path)) {
        if (cocos2d::Animate3D* animate = cocos2d::Animate3D::create(animation)) {
            animate->startWithTarget(sprite);
            for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) animate->update(t);
        }
    }
    cocos2d::Sprite3DCache::getInstance()->removeSprite3DData(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    cocos2d::Sprite3DCache::Sprite3DData data;
    // The same bytes stand for every material library the Wavefront text names.
    const auto library = [&text](const std::string&) { return text; };
    if (cocos2d::readObjModel(text, &data, library))
        show(fuzz::writeScratch("input.obj", bytes, size));
    data = {};
    if (cocos2d::readJsonModel(text, &data)) show(fuzz::writeScratch("input.c3t", bytes, size));
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
