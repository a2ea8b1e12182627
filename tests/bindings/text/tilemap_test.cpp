// Tile maps read from the TMX fixture (orthogonal, 4 x 3 tiles of 32 x 16; layer data in base64
// with zlib, base64 with gzip, and CSV; a tileset with spacing, margin and tile properties;
// properties; an object group), and tile queries and edits on them.

#include <fstream>
#include <sstream>

#include <zlib.h>

#include "2d/TMXXMLParser.h"
#include "text_fixture.h"

namespace text_test {
namespace {

// Before each test, loads the fixture map into the Lua global `map`, so every chunk a test runs
// reads the same freshly parsed map.
class TileMaps : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        // `map` is a global rather than a local because each ok() call runs a separate chunk, and
        // a local would be gone before the test's chunk runs.
        ok("map = cc.TMXTiledMap:create(FIXTURES .. '/field.tmx'); assert(map)");
    }
};

// The content size is the map size times the tile size: 4 x 32 = 128 wide and 3 x 16 = 48 high.
// GID 6 has no property entry, so it reads nil. GID 7 is described without properties, so it gives
// an empty table.
TEST_F(TileMaps, MapSizesOrientationAndProperties) {
    ok(R"(
        local s, t = map:getMapSize(), map:getTileSize()
        assert(s.width == 4 and s.height == 3 and t.width == 32 and t.height == 16)
        assert(map:getMapOrientation() == 0)
        local c = map:getContentSize()
        assert(c.width == 128 and c.height == 48)
        assert(map:getProperty('title') == 'Test field' and map:getProperty('missing') == nil)
        -- Regression: typed properties came as numbers and booleans; they are their text.
        assert(map:getProperty('level') == '3' and map:getProperties().open == 'true')
        assert(map:getPropertiesForGID(5).walkable == 'false')
        assert(map:getPropertiesForGID(6) == nil)
        assert(next(map:getPropertiesForGID(7)) == nil, 'a tile described without properties')
    )");
}

// Lua's 1-based row and column indices are shifted to 0-based tile coordinates. For example,
// ground's expected[2][3] is tile (2, 1), which must read 6. The three layers between them cover
// the fixture's layer encodings, so one loop checks every decoder.
TEST_F(TileMaps, LayerDataInEveryEncoding) {
    // Row by row from the top; ids carry their flip flags in the high bits.
    ok(R"(
        local expected = {
            ground = {{1, 2, 3, 4}, {5, 0, 6, 7}, {8, 9, 10, 11}},
            decor = {{0, 0, 0, 0}, {0, 12, 0, 0}, {0, 0, 0, 0}},
            marks = {{0, 0, 0, 1}, {0, 0, 0, 0}, {2, 0, 0, 0}},
        }
        for name, rows in pairs(expected) do
            local layer = map:getLayer(name)
            assert(tolua.type(layer) == 'cc.TMXLayer', name)
            assert(layer:getLayerName() == name)
            for y, row in ipairs(rows) do
                for x, gid in ipairs(row) do
                    local got = layer:getTileGIDAt({x = x - 1, y = y - 1})
                    assert(got == gid, string.format('%s (%d, %d): %s', name, x - 1, y - 1, tostring(got)))
                end
            end
        end
        assert(map:getLayer('none') == nil)
        assert(map:getLayer('decor'):getOpacity() == 127 and not map:getLayer('marks'):isVisible())
        assert(map:getLayer('ground'):getProperty('speed') == '1.5')
    )");
}

// With a second argument, getTileGIDAt answers the flip flags as a separate second value, and the
// first value is the plain id. Without that argument, the second value is 0.
TEST_F(TileMaps, FlipFlagsAreReportedApart) {
    ok(R"(
        local ground = map:getLayer('ground')
        local gid, flags = ground:getTileGIDAt({x = 0, y = 2}, 0)
        assert(gid == 8 and flags == 0x80000000, tostring(flags))
        gid, flags = ground:getTileGIDAt({x = 1, y = 2}, 0)
        assert(gid == 9 and flags == 0x40000000)
        gid, flags = ground:getTileGIDAt({x = 1, y = 2})
        assert(gid == 9 and flags == 0, 'no flags argument: flags 0')
    )");
}

// setTileGID answers the layer itself. A flag passed as its third argument is stored and comes
// back through getTileGIDAt's flag result.
TEST_F(TileMaps, TileEditsAndPositions) {
    // getPositionAt counts rows up from the bottom. Tile (1, 0) lies at x = 1 * 32 = 32 and y = (3
    // - 0 - 1) * 16 = 32. setTiles({4, 3, 2}) fills (0, 0), (1, 0) and (2, 0) in row order and
    // leaves every later cell empty, so (3, 2) reads 0. After releaseMap, every read answers 0.
    ok(R"(
        local ground = map:getLayer('ground')
        assert(ground:setTileGID(7, {x = 1, y = 1}) == ground)
        assert(ground:getTileGIDAt({x = 1, y = 1}) == 7)
        ground:setTileGID(3, {x = 2, y = 0}, 0x20000000)
        local gid, flags = ground:getTileGIDAt({x = 2, y = 0}, 0)
        assert(gid == 3 and flags == 0x20000000)
        assert(ground:getTileAt({x = 3, y = 0}) ~= nil)
        ground:removeTileAt({x = 3, y = 0})
        assert(ground:getTileGIDAt({x = 3, y = 0}) == 0 and ground:getTileAt({x = 3, y = 0}) == nil)
        local p = ground:getPositionAt({x = 1, y = 0})
        assert(p.x == 32 and p.y == 32)
        -- outside the layer: an empty tile, and edits change nothing
        assert(ground:getTileGIDAt({x = 4, y = 0}) == 0 and ground:getTileGIDAt({x = -1, y = 0}) == 0)
        ground:setTileGID(1, {x = 9, y = 9})
        assert(ground:getTileAt({x = 9, y = 9}) == nil)
        -- replaced ids: a short list is filled with empty tiles
        ground:setTiles({4, 3, 2})
        assert(ground:getTileGIDAt({x = 2, y = 0}) == 2 and ground:getTileGIDAt({x = 3, y = 2}) == 0)
        ground:releaseMap()
        assert(ground:getTileGIDAt({x = 0, y = 0}) == 0)
    )");
}

// The map info is parsed on its own, apart from the tiled map. GID 1 at x 1 and GID 6 at (35, 19)
// fit a margin of 1, a spacing of 2 and four tiles a row: GID 6 is index 5, column 1, row 1, so x
// = 1 + 1 * (32 + 2) and y = 1 + 1 * (16 + 2). Object fields, numbers included, come back as Lua
// values such as whole-point positions and text ids.
TEST_F(TileMaps, TilesetsAndObjectGroups) {
    ok(R"(
        local info = cc.TMXMapInfo:create(FIXTURES .. '/field.tmx')
        local ts = info:getTilesets()[1]
        assert(#info:getTilesets() == 1 and #info:getLayers() == 3)
        local r = ts:getRectForGID(6)
        assert(r.x == 35 and r.y == 19 and r.width == 32 and r.height == 16)
        assert(map:getLayer('ground'):getTileSet():getRectForGID(1).x == 1)
        local props = info:getTileProperties()
        assert(props['5'].walkable == 'false' and props[5] == nil, 'tile keys are decimal text')

        local group = map:getObjectGroup('spawns')
        assert(group:getGroupName() == 'spawns' and group:getProperty('team') == 'red')
        assert(#map:getObjectGroups() == 1 and map:getObjectGroup('none') == nil)
        local hero = group:getObject('hero')
        assert(hero.type == 'player' and hero.width == 16 and hero.hp == '100' and hero.id == '1')
        -- Places in whole points, from the map's bottom edge (x 40.75, y 8.5 in the file).
        assert(hero.x == 40 and hero.y == 48 - 8 - 8, 'objects are placed from the bottom edge')
        assert(hero.gid == nil)
        local objects = group:getObjects()
        assert(#objects == 2 and #objects[2].polylinePoints == 3)
        -- Regression: an object without a type read as the empty text.
        assert(objects[2].name == 'path' and objects[2].type == nil and objects[2].gid == nil)
        assert(objects[2].polylinePoints[2].x == 10 and objects[2].polylinePoints[2].y == 5)
        assert(next(group:getObject('nobody')) == nil)
    )");
}

// setLayers keeps only the layer records and keeps their order, so the 5 between a and b is
// dropped. getRectForGID still answers a rect for an id with its high bit set. A layer made from
// records copies the layer info's properties when it is created, so later edits to the info do not
// reach it.
TEST_F(TileMaps, RecordsBuiltByHand) {
    ok(R"(
        local a, b = cc.TMXLayerInfo:new(), cc.TMXLayerInfo:new()
        local info = cc.TMXMapInfo:new()
        info:setLayers({a, 5, b})
        local layers = info:getLayers()
        assert(#layers == 2 and layers[1] == a and layers[2] == b)
        info:setTileProperties({['7'] = {k = 1}})
        assert(info:getTileProperties()['7'].k == 1)
        assert(cc.TMXTilesetInfo:new():getRectForGID(2^31 + 1) ~= nil)
        assert(b:retain() == b) b:release()
        assert(info.retain == nil, 'TMXMapInfo has no Lua base')
        -- a layer is drawn from its tileset's image: without a tileset it is not made
        assert(cc.TMXLayer:create(nil, a, info) == nil)
        assert(not cc.TMXLayer:new():initWithTilesetInfo(nil, a, info))
        local file = cc.TMXMapInfo:create(FIXTURES .. '/field.tmx')
        a:setProperties({kind = 'hand'})
        local layer = cc.TMXLayer:create(file:getTilesets()[1], a, file)
        assert(layer:getProperty('kind') == 'hand' and layer:getTileSet() == file:getTilesets()[1])
        a:setProperties({kind = 'changed'})
        assert(layer:getProperty('kind') == 'hand', 'the layer keeps its own copy')
    )");
}

// Regression: a layer initialised again took a new atlas while its tile sprites still named the
// old one, which went with the frame: asking a tile sprite for its atlas then crashed the host.
TEST_F(TileMaps, LayerInitialisedAgainLeavesItsTileSpritesSound) {
    // The map is retained and the tile sprite is kept in a global, so both outlive this chunk. The
    // layer is then initialised a second time from freshly parsed records.
    ok(R"(
        held = cc.TMXTiledMap:create(FIXTURES .. '/field.tmx')
        held:retain()
        local ground = held:getLayer('ground')
        tile = ground:getTileAt({x = 3, y = 0})
        local info = cc.TMXMapInfo:create(FIXTURES .. '/field.tmx')
        assert(ground:initWithTilesetInfo(info:getTilesets()[1], info:getLayers()[1], info))
    )");
    // A frame runs between the two chunks, so whatever was released with the layer's old atlas is
    // gone before the kept sprite is queried.
    frames(1);
    // Querying the kept sprite's atlas must answer nil rather than crash. The layer must still
    // hand out that same sprite at (3, 0). Releasing the map balances the retain from the first
    // chunk.
    ok(R"(
        assert(tile:getTextureAtlas() == nil, 'the atlas has no Lua type')
        assert(held:getLayer('ground'):getTileAt({x = 3, y = 0}) == tile)
        held:release()
    )");
}

// Each map text is a Lua string literal pasted into the chunk, so its inner double quotes belong
// to the XML. Each map must make createWithXML answer nil rather than fail the chunk or crash.
TEST_F(TileMaps, BadMapsAreRefusedWithoutACrash) {
    const char* const maps[] = {
        "'<map'",      // not XML
        "'<nomap/>'",  // no map element
        "'<map width=\"2\" height=\"1\"><layer name=\"l\"><data encoding=\"base64\" "
        "compression=\"zlib\">AAAA</data></layer></map>'",
        "'<map width=\"2\" height=\"1\"><layer name=\"l\"><data "
        "encoding=\"base64\">@@</data></layer></map>'",
        "'<map width=\"2\" height=\"1\"><layer name=\"l\"><data "
        "encoding=\"csv\">1</data></layer></map>'",  // too few ids
        "'<map width=\"-2\" height=\"1\"></map>'",
        "'<map orientation=\"round\"></map>'",
    };
    for (const char* text : maps) {
        ok(std::string("assert(cc.TMXTiledMap:createWithXML(") + text + ", '') == nil)");
    }
    // A path that does not exist answers nil, the same as unparseable text.
    ok("assert(cc.TMXTiledMap:create(FIXTURES .. '/missing.tmx') == nil)");
}

// Compressed layer data cut short, or with a damaged byte, is refused rather than read past.
TEST_F(TileMaps, DamagedCompressedDataIsRefused) {
    // The fixture is read as raw text so that only its zlib layer data can be edited and parsed
    // again.
    std::ifstream in(TEXT_FIXTURES "/field.tmx");
    std::stringstream text;
    text << in.rdbuf();
    const std::string map = text.str();
    // The searched text is 19 characters long, so adding 20 also skips the one character that
    // follows '>'.
    const auto start = map.find("compression=\"zlib\">") + 20;
    const auto end = map.find("</data>", start);
    ASSERT_NE(end, std::string::npos);
    std::string data = map.substr(start, end - start);
    while (!data.empty() && (data.back() == ' ' || data.back() == '\n')) data.pop_back();
    // The unedited map must parse, so any refusal below comes from the edit alone.
    ASSERT_NE(cocos2d::TMXMapInfo::createWithXML(map, ""), nullptr);
    const std::string cut = data.substr(0, data.size() / 2);
    // Swaps the eighth character from the end for 'A', or for 'B' if it already is 'A', and keeps
    // the length. For 40 characters, that keeps 32, replaces character 32 and keeps the last 7.
    const std::string damaged = data.substr(0, data.size() - 8) +
                                (data[data.size() - 8] == 'A' ? "B" : "A") +
                                data.substr(data.size() - 7);
    for (const std::string& bad : {cut, damaged}) {
        std::string copy = map;
        // Every bad version goes into a fresh copy at the same offsets, so each is tested on its
        // own.
        copy.replace(start, end - start, bad);
        EXPECT_EQ(cocos2d::TMXMapInfo::createWithXML(copy, ""), nullptr) << bad;
    }
}

// Regression: layer data inflated without bound, so a small compressed layer could claim any
// amount of memory before its tile count was checked.
TEST(TileMapData, InflationStopsAtTheLayersSize) {
    // 100000 zero bytes compress to a small buffer, the case where a tiny input can claim a large
    // output.
    const std::string zeros(100000, '\0');
    // compressBound gives room for the worst case. compress then sets size to the real length, and
    // resize trims the buffer to it.
    uLongf size = compressBound(zeros.size());
    std::string packed(size, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                       reinterpret_cast<const Bytef*>(zeros.data()), zeros.size()),
              Z_OK);
    packed.resize(size);
    std::string out;
    // A limit equal to the full size inflates all of it. A limit of 400 must fail, and the output
    // may run past 400 by no more than 16384 bytes, far short of 100000.
    EXPECT_TRUE(cocos2d::tmx_inflate(packed, &out, zeros.size()));
    EXPECT_EQ(out, zeros);
    EXPECT_FALSE(cocos2d::tmx_inflate(packed, &out, 400));
    EXPECT_LE(out.size(), 400u + 16384u);
}

// Error texts are compared whole, with their trailing spaces and line breaks as emitted.
// setTileGID with a wrong argument type reports 2 arguments, expecting 2. TileMapAtlas's text puts
// its line break before the space.
TEST_F(TileMaps, ErrorTexts) {
    const std::vector<ErrorCase> cases = {
        {"map:getLayer('ground'):setTileGID(1, {x = 0, y = 0}, 0, 1)",
         "cc.TMXLayer:setTileGID has wrong number of arguments: 4, was expecting 2 \n"},
        {"map:getLayer('ground'):setTileGID('x', {x = 0, y = 0})",
         "cc.TMXLayer:setTileGID has wrong number of arguments: 2, was expecting 2 \n"},
        {"map:getLayer('ground'):removeTileAt(5)",
         "invalid arguments in function 'lua_cocos2dx_TMXLayer_removeTileAt'"},
        {"map:getLayer('ground'):setTiles({})", "Table's len equal 0"},
        {"map:getLayer('ground'):getTileGIDAt()",
         "cc.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"},
        {"cc.TMXMapInfo:new(1)",
         "cc.TMXMapInfo:TMXMapInfo has wrong number of arguments: 1, was expecting 0 \n"},
        {"cc.TMXMapInfo:new():setLayers(3)",
         "invalid arguments in function 'lua_cocos2dx_TMXMapInfo_setLayers'"},
        {"cc.TMXMapInfo:new():setProperties(3)",
         "invalid arguments in function 'lua_cocos2dx_TMXMapInfo_setProperties'"},
        {"cc.TileMapAtlas:create('a', 'b', 1)",
         "cc.TileMapAtlas:create has wrong number of arguments: 3, was expecting 4\n "},
    };
    // Here run() answers the failing chunk's error text, which must match the expected message
    // exactly.
    for (const ErrorCase& c : cases) EXPECT_EQ(run(c.code), c.message) << c.code;
}

}  // namespace
}  // namespace text_test
