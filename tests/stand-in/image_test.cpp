// Images are refused by the size their header announces, before anything is decoded: a side
// beyond the largest texture or more pixels than the budget. A one-pixel GIF frame on a canvas of
// the announced size stands for the small files that claim huge pictures.

#include <gtest/gtest.h>

#include <string>

#include "platform/Image.h"

namespace {

using cocos2d::Image;

std::string gifOfCanvas(int width, int height) {
    std::string gif = "GIF89a";
    for (int side : {width, height}) {
        gif += static_cast<char>(side & 0xff);
        gif += static_cast<char>(side >> 8);
    }
    // A two-colour table, then one 1x1 frame of colour 0 and the trailer.
    gif += std::string("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9);
    gif += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b", 16);
    return gif;
}

TEST(Image, SizesBeyondTheLimitsAreRefusedBeforeDecoding) {
    struct Case {
        int width, height;
        bool decodes;
    };
    const Case cases[] = {
        {1, 1, true},
        {Image::kMaxSide, 1, true},
        {Image::kMaxSide + 1, 1, false},
        {1, Image::kMaxSide + 1, false},
        {8193, 8193, false},  // each side fits, the pixels pass the budget
    };
    for (const Case& c : cases) {
        const std::string gif = gifOfCanvas(c.width, c.height);
        Image image;
        EXPECT_EQ(image.initWithImageData(reinterpret_cast<const unsigned char*>(gif.data()),
                                          static_cast<long>(gif.size())),
                  c.decodes)
            << c.width << "x" << c.height;
        EXPECT_EQ(image.getWidth(), c.decodes ? c.width : 0);
        EXPECT_EQ(image.getHeight(), c.decodes ? c.height : 0);
    }
}

}  // namespace
