// Tile rectangles and map sizes computed from tileset values a map file gives: exact for ordinary
// sets, free of overflow (the sanitizer build checks) for values near and past 2^30.

#include <cfloat>
#include <climits>

#include <gtest/gtest.h>

#include "2d/TMXXMLParser.h"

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

}  // namespace
