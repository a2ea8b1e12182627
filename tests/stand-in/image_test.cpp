// Images are refused by the size their header announces, before anything is decoded: a side
// beyond the largest texture or more pixels than the budget. A one-pixel GIF frame on a canvas of
// the announced size stands for the small files that claim huge pictures. A PNG with alpha loads
// premultiplied and says so, and a texture made from an image takes its pixels and its flag. A
// save cut short leaves the file as it was.

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace {

using cocos2d::Image;
using cocos2d::Texture2D;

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

// Three RGBA pixels, straight and premultiplied.
const std::vector<unsigned char> kStraight = {
    255, 255, 255, 128,  // half-transparent white
    200, 100, 50,  255,  // opaque orange
    90,  90,  90,  0,    // transparent grey
};
const std::vector<unsigned char> kPremultiplied = {
    128, 128, 128, 128,  //
    200, 100, 50,  255,  //
    0,   0,   0,   0,    //
};

// The three pixels saved as a file of that name in the temporary folder.
std::string savedPixels(const std::string& name, bool toRGB) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("image_test_" + name)).string();
    Image image;
    EXPECT_TRUE(image.initWithRawData(kStraight.data(), 3, 1, 4));
    EXPECT_TRUE(image.saveToFile(path, toRGB));
    return path;
}

TEST(Image, PngAlphaIsPremultipliedAsItLoadsAndTexturesTakeTheFlag) {
    const std::vector<unsigned char> opaque = {
        255, 255, 255, 255,  // saved without alpha, loaded opaque
        200, 100, 50,  255,  //
        90,  90,  90,  255,  //
    };
    struct Case {
        const char* what;
        std::string file;
        bool enabled;  // PNG premultiplication for the process
        bool premultiplied;
        std::vector<unsigned char> rgba;  // the texture's pixels
    };
    const Case cases[] = {
        {"PNG with alpha", savedPixels("rgba.png", false), true, true, kPremultiplied},
        {"PNG with alpha, premultiplication off", savedPixels("rgba_straight.png", false), false,
         false, kStraight},
        {"PNG without alpha", savedPixels("rgb.png", true), true, false, opaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image::setPNGPremultipliedAlphaEnabled(c.enabled);
        auto* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(c.file));
        Image::setPNGPremultipliedAlphaEnabled(true);
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiplied);
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(texture->getPixels(), c.rgba);
        texture->release();
        image->release();
        std::filesystem::remove(c.file);
    }
}

// A grey or RGB PNG with a transparency chunk (a colour key) loads with alpha: the key colour is
// transparent (grey-alpha for a grey PNG, not premultiplied). Each file is two pixels wide, its
// first pixel the key.
TEST(Image, ColourKeyedPngLoadsWithAlpha) {
    const struct {
        const char* what;
        std::string png;
        int bits;
        std::vector<unsigned char> pixels;
    } cases[] = {
        {"RGB keyed red (red, green)",
         std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02"
                     "\x00\x00\x00\x7b\x40\xe8\xdd"
                     "\x00\x00\x00\x06tRNS\x00\xff\x00\x00\x00\x00\xa4\xc2\xc0\x1d\x00\x00\x00\x0fI"
                     "DAT\x78\x9c\x63\xf8\xcf"
                     "\xc0\xc0\xf0\x9f\x01\x00\x07\xff\x01\xff\x01\x7f\x89\xa7\x00\x00\x00\x00IEND"
                     "\xae\x42\x60\x82",
                     90),
         32,
         {0, 0, 0, 0, 0, 255, 0, 255}},
        {"grey keyed black (black, white)",
         std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00\x00\x01\x08\x00"
                     "\x00\x00\x00\xd1\x49\x20\x56"
                     "\x00\x00\x00\x02tRNS\x00\x00\x76\x93\xcd\x38\x00\x00\x00\x0bIDAT\x78\x9c\x63"
                     "\x60\xf8\x0f\x00\x01"
                     "\x02\x01\x00\x42\xbe\xbc\x68\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                     82),
         16,
         {0, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(c.png.data()),
                                            static_cast<long>(c.png.size())));
        EXPECT_TRUE(image.hasAlpha());
        EXPECT_EQ(image.getBitPerPixel(), c.bits);
        EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + c.pixels.size()),
                  c.pixels);
    }
}

// A PNG loaded premultiplied and saved with its alpha is written with straight alpha, so it
// loads back with the pixels it had (its colours were premultiplied a second time).
TEST(Image, PremultipliedImageSavedWithAlphaLoadsBackTheSame) {
    const std::string first = savedPixels("first.png", false);
    const std::string second =
        (std::filesystem::temp_directory_path() / "image_test_second.png").string();
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(first));
    ASSERT_TRUE(loaded.hasPremultipliedAlpha());
    ASSERT_TRUE(loaded.saveToFile(second, false));
    Image again;
    ASSERT_TRUE(again.initWithImageFile(second));
    EXPECT_EQ(std::vector<unsigned char>(again.getData(), again.getData() + kPremultiplied.size()),
              kPremultiplied);
    // A transparent pixel that holds colour (as additive drawing leaves) is written black.
    const unsigned char glowing[] = {200, 100, 50, 0, 128, 64, 32, 128};
    Image raw;
    ASSERT_TRUE(raw.initWithRawData(glowing, 2, 1, 4, true));
    ASSERT_TRUE(raw.saveToFile(second, false));
    Image::setPNGPremultipliedAlphaEnabled(false);
    Image straight;
    const bool read = straight.initWithImageFile(second);
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<unsigned char>(straight.getData(), straight.getData() + 8),
              (std::vector<unsigned char>{0, 0, 0, 0, 255, 128, 64, 128}));
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

// Saved without alpha (asked for, or as a JPEG whether or not alpha is asked for), a
// premultiplied image writes its colours as it holds them: the picture over black.
TEST(Image, PremultipliedImageSavedWithoutAlphaWritesItsColoursAsHeld) {
    // Half-transparent white, premultiplied.
    const std::vector<unsigned char> held(8 * 8 * 4, 128);
    struct Case {
        const char* name;
        bool toRGB;
        int tolerance;
    };
    const Case cases[] = {
        {"held_rgb.png", true, 0},
        {"held_rgb.jpg", true, 2},
        {"held_rgba.jpg", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (std::filesystem::temp_directory_path() / c.name).string();
        Image image;
        ASSERT_TRUE(image.initWithRawData(held.data(), 8, 8, 4, true));
        ASSERT_TRUE(image.saveToFile(path, c.toRGB));
        Image loaded;
        ASSERT_TRUE(loaded.initWithImageFile(path));
        EXPECT_FALSE(loaded.hasAlpha());
        for (int i = 0; i < 8 * 8 * 3; ++i)
            ASSERT_NEAR(loaded.getData()[i], 128, c.tolerance) << "byte " << i;
        std::filesystem::remove(path);
    }
}

// A JPEG has no alpha; raw pixels are kept as given, premultiplied only when the caller says so.
// A PNG chunk that declares more data than the file holds is refused before decoding (the decoder
// would first reserve what the chunk declares, up to 2 GB), and so is one whose bytes do not match
// its check sum; a file cut short only in its last chunk's check sum still loads.
TEST(Image, PngChunksDeclaringMoreThanTheFileHoldsAreRefused) {
    std::ifstream in(savedPixels("chunks.png", false), std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto loads = [](const std::string& bytes) {
        Image image;
        return image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<long>(bytes.size()));
    };
    ASSERT_TRUE(loads(png));
    EXPECT_TRUE(loads(png.substr(0, png.size() - 4)));
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string overrun = png;
    overrun.replace(idat - 4, 4, std::string("\x40\x00\x00\x00", 4));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loads(overrun));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "refused a PNG whose chunk declares more data than the file holds"),
              std::string::npos);
    // A byte of the image data changed: the chunk no longer matches its check sum.
    std::string damaged = png;
    damaged[idat + 6] = static_cast<char>(damaged[idat + 6] ^ 0x10);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loads(damaged));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "refused a PNG whose chunk does not match its check sum"),
              std::string::npos);
}

TEST(Image, JpegAndRawDataSayWhetherTheyArePremultiplied) {
    const std::string jpeg = savedPixels("rgb.jpg", true);
    Image fromJpeg;
    ASSERT_TRUE(fromJpeg.initWithImageFile(jpeg));
    EXPECT_FALSE(fromJpeg.hasPremultipliedAlpha());
    std::filesystem::remove(jpeg);
    for (bool preMulti : {false, true}) {
        Image raw;
        ASSERT_TRUE(raw.initWithRawData(kStraight.data(), 3, 1, 4, preMulti));
        EXPECT_EQ(raw.hasPremultipliedAlpha(), preMulti);
        EXPECT_EQ(std::vector<unsigned char>(raw.getData(), raw.getData() + kStraight.size()),
                  kStraight);
    }
}

// A save that cannot be written whole (here the file-size limit cuts it short) fails, in either
// format, and leaves the picture that was there before as it was.
TEST(Image, SaveCutShortKeepsTheFileAsItWas) {
    std::vector<unsigned char> noise(128 * 128 * 4);
    unsigned seed = 1;
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 16);
    Image big;
    ASSERT_TRUE(big.initWithRawData(noise.data(), 128, 128, 4));
    for (const char* name : {"kept.png", "kept.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = savedPixels(name, true);
        struct rlimit limit {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const struct rlimit small { 4096, limit.rlim_max };
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = big.saveToFile(path, false);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(saved);
        Image kept;
        ASSERT_TRUE(kept.initWithImageFile(path));
        EXPECT_EQ(kept.getWidth(), 3);
        EXPECT_EQ(kept.getHeight(), 1);
        std::filesystem::remove(path);
    }
}

}  // namespace
