#pragma once
// Image files the texture tests load: an opaque PNG of a size, written where they ask, and the
// autorelease pool drained between cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "platform/Image.h"

namespace image_fixture {

inline std::string writePng(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 255);
    auto* image = new cocos2d::Image();
    EXPECT_TRUE(image->initWithRawData(pixels.data(), width, height, 4));
    EXPECT_TRUE(image->saveToFile(path, false));
    image->release();
    return path;
}

inline void drain() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace image_fixture
