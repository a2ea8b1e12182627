// Tile rectangles and map sizes computed from tileset values a map file gives: exact for ordinary
// sets, free of overflow (the sanitizer build checks) for values near and past 2^30; TMX layers and
// the TGA maps of tile map atlases whose data is shorter than their declared size, refused without
// memory for the declared size.

#include <cfloat>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "2d/TMXXMLParser.h"
#include "2d/TileMapAtlas.h"
#include "../support/address_space_cap.h"

namespace {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::TMXMapInfo;
using cocos2d::TMXTilesetInfo;

TEST(TmxTileset, RectForGidFromTilesetValues) {
    struct Case {
        const char* name;
        int margin, spacing;
        float tile, image;
        uint32_t gid;
        bool placed;  // whether x and y are checked
        float x, y;
    } cases[] = {
        {"plain grid", 0, 0, 32, 128, 7, true, 64, 32},
        {"margin and spacing", 2, 1, 32, 2 * 2 + 4 * 32 + 3, 6, true, 2 + 33, 2 + 33},
        {"flip flags ignored", 0, 0, 32, 128, 0x80000007u, true, 64, 32},
        {"margin near 2^30", 1 << 30, 0, 32, 128, 3, true, 1073741824.0f, 1073741824.0f + 64},
        {"spacing near 2^30", 0, 1 << 30, 32, 128, 3, false, 0, 0},
        {"largest margin and spacing", INT_MAX, INT_MAX, 32, 128, 0xFFFFFFFFu, false, 0, 0},
        {"smallest margin", INT_MIN, INT_MAX, FLT_MAX, FLT_MAX, 3, false, 0, 0},
        {"negative tile size", 0, INT_MIN, -5, 1e30f, 7, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMXTilesetInfo info;
        info._firstGid = 1;
        info._margin = c.margin;
        info._spacing = c.spacing;
        info._tileSize = Size(c.tile, c.tile);
        info._imageSize = Size(c.image, c.image);
        const Rect r = info.getRectForGID(c.gid);
        EXPECT_EQ(r.size.width, c.tile);
        if (c.placed) {
            EXPECT_FLOAT_EQ(r.origin.x, c.x);
            EXPECT_FLOAT_EQ(r.origin.y, c.y);
        }
    }
}

TEST(TmxMap, HugeSizesAndOpacityFromTheFileAreRefusedOrHeld) {
    struct Case {
        const char* layer;
        bool parsed;
        unsigned char opacity;
    } cases[] = {
        {R"(<layer name="l" width="1e20" height="0" opacity="1e9"><data encoding="csv"></data></layer>)",
         false, 0},
        {R"(<layer name="l" width="2" height="1" opacity="1e9"><data encoding="csv">1,2</data></layer>)",
         true, 255},
        {R"(<layer name="l" width="2" height="1" opacity="-4"><data encoding="csv">1,2</data></layer>)",
         true, 0},
        {R"(<layer name="l" width="2" height="1" opacity="0.5"><data encoding="csv">1,2</data></layer>)",
         true, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const std::string xml =
            std::string(R"(<map width="2" height="1" tilewidth="8" tileheight="8">)") +
            R"(<tileset firstgid="1" margin="2147483647" spacing="-2147483648" tilewidth="8" tileheight="8">)"
            R"(<image source="t.png" width="64" height="64"/><tile id="4294967295"><properties>)"
            R"(<property name="n" type="int" value="99999999999999999999"/></properties></tile></tileset>)" +
            c.layer + "</map>";
        TMXMapInfo* info = TMXMapInfo::createWithXML(xml, "");
        EXPECT_EQ(info != nullptr, c.parsed);
        if (!info) continue;
        EXPECT_EQ(info->getLayers().at(0)->_opacity, c.opacity);
        EXPECT_EQ(info->getTileProperties().begin()->second.asValueMap().at("n").asString(),
                  "99999999999999999999");
        EXPECT_EQ(info->getTilesets().at(0)->getRectForGID(3).size.width, 8);
    }
}

// A layer that declares 10,000 x 10,000 tiles and holds a few is refused without asking for the
// 400 MB its declared size would take, in each encoding (the short zlib data inflates to 8 bytes).
TEST(TmxMap, ShortDataOfAHugeLayerIsRefusedBeforeItsTilesAreMade) {
#if UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator reserves address space of its own";
#else
    const char* const datas[] = {
        R"(<data encoding="csv">1,2</data>)",
        R"(<data><tile gid="1"/><tile gid="2"/></data>)",
        R"(<data encoding="base64">AQAAAAIAAAA=</data>)",
        R"(<data encoding="base64" compression="zlib">eJxjZGBgYAJiAAAYAAQ=</data>)",
    };
    for (const char* data : datas) {
        SCOPED_TRACE(data);
        const std::string xml =
            std::string(R"(<map width="10000" height="10000" tilewidth="8" tileheight="8">)") +
            R"(<tileset firstgid="1" tilewidth="8" tileheight="8">)"
            R"(<image source="t.png" width="64" height="64"/></tileset>)"
            R"(<layer name="l" width="10000" height="10000">)" +
            data + "</layer></map>";
        TMXMapInfo* info = nullptr;
        {
            AddressSpaceCap cap(64 << 20);
            info = TMXMapInfo::createWithXML(xml, "");
        }
        EXPECT_EQ(info, nullptr);
        // The same data fills a layer of its size.
        std::string fits = xml;
        for (const auto& [from, to] : {std::pair{"width=\"10000\"", "width=\"2\""},
                                       std::pair{"height=\"10000\"", "height=\"1\""}})
            for (std::string::size_type at; (at = fits.find(from)) != std::string::npos;)
                fits.replace(at, std::string(from).size(), to);
        EXPECT_NE(TMXMapInfo::createWithXML(fits, ""), nullptr) << fits;
    }
#endif
}

// A TGA map header that declares 65,535 x 65,535 pixels of 24 bits (12 GB) over a few bytes of
// data, plain and run-length, is refused without asking for them; the same data fills a 2 x 1 map.
TEST(TmxMap, ShortDataOfAHugeTgaMapIsRefusedBeforeItsPixelsAreMade) {
#if UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator reserves address space of its own";
#else
    const struct {
        uint8_t type;
        std::vector<uint8_t> data;
    } cases[] = {{2, {1, 2, 3, 1, 2, 3}}, {10, {0x81, 1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        std::vector<uint8_t> file = {0, 0, c.type, 0,    0,    0,    0,    0,  0,
                                     0, 0, 0,      0xFF, 0xFF, 0xFF, 0xFF, 24, 0};
        file.insert(file.end(), c.data.begin(), c.data.end());
        int width = 0, height = 0;
        std::vector<cocos2d::Color3B> pixels;
        bool read = true;
        {
            AddressSpaceCap cap(64 << 20);
            read = cocos2d::TileMapAtlas::readTGA(file, &width, &height, &pixels);
        }
        EXPECT_FALSE(read);
        file[12] = 2, file[13] = 0, file[14] = 1, file[15] = 0;
        ASSERT_TRUE(cocos2d::TileMapAtlas::readTGA(file, &width, &height, &pixels));
        EXPECT_EQ(pixels.size(), 2u);
        EXPECT_EQ(pixels.at(1), cocos2d::Color3B(3, 2, 1));
    }
#endif
}

// A map stored from its top row (descriptor bit 5) is read bottom row first, whether it has an
// even or an odd number of rows.
TEST(TmxMap, ATopDownTgaMapIsReadBottomRowFirst) {
    for (const uint8_t rows : {2, 3}) {
        SCOPED_TRACE(int(rows));
        std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, rows, 0, 24, 0x20};
        for (uint8_t y = 0; y < rows; ++y) file.insert(file.end(), {0, 0, uint8_t(y + 1)});
        int width = 0, height = 0;
        std::vector<cocos2d::Color3B> pixels;
        ASSERT_TRUE(cocos2d::TileMapAtlas::readTGA(file, &width, &height, &pixels));
        ASSERT_EQ(pixels.size(), rows);
        for (uint8_t y = 0; y < rows; ++y)
            EXPECT_EQ(pixels[y].r, rows - y) << "row " << int(y) << " from the bottom";
    }
}

}  // namespace

namespace {

// A map file that is not found is refused, and the log names the file the script asked for.
TEST(TmxMap, AMissingFileIsRefusedByTheNameAskedFor) {
    testing::internal::CaptureStdout();
    cocos2d::TMXMapInfo* info = cocos2d::TMXMapInfo::create("no-such-map.tmx");
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(info, nullptr);
    EXPECT_NE(logged.find("TMX: cannot read 'no-such-map.tmx'"), std::string::npos) << logged;
}

}  // namespace
