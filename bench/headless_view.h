#pragma once
// What the drawing benchmarks start from: the director's view at 960 x 640 on the headless
// context, and a 32 x 32 texture of a fixed pattern.

#include <benchmark/benchmark.h>

#include <vector>

#include "base/Director.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace bench {

// False, with the benchmark skipped, where no headless context can be made.
inline bool openHeadlessView(benchmark::State& state) {
    using namespace cocos2d;
    GLViewImpl* view = GLViewImpl::createWithRect("bench", Rect(0, 0, 960, 640));
    Director::getInstance()->setOpenGLView(view);
    if (view->createGLContext()) return true;
    state.SkipWithError("no headless GL here");
    return false;
}

// A new texture (the caller releases it).
inline cocos2d::Texture2D* newPatternTexture() {
    using namespace cocos2d;
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    auto* image = new Image();
    image->initWithRawData(pixels.data(), 32, 32, 4);
    auto* texture = new Texture2D();
    texture->initWithImage(image);
    image->release();
    return texture;
}

}  // namespace bench
