/*
 * Reads a TGA image as a grid of cells whose red value picks a tile, then keeps one textured quad
 * per non-zero cell in the AtlasNode's texture atlas. initWithTileFile loads the grid through
 * loadMap and readTGA, counts its tiles to size the atlas, and has updateAtlasValues build every
 * quad through quadFor. setTile changes one cell and rebuilds every quad. The grid and its width
 * and height are shared by all these methods; after releaseMap, lookups give black and rebuilds do
 * nothing.
 */
#include "2d/TileMapAtlas.h"

#include <new>

#include "base/Data.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {
// Cells of a size, in points, counted without int overflow (an item size may be any int).
float points(int cells, int size) { return static_cast<float>(cells) * static_cast<float>(size); }
}  // namespace

TileMapAtlas* TileMapAtlas::create(const std::string& tile, const std::string& mapFile,
                                   int tileWidth, int tileHeight) {
    // A failed init is deleted here instead of autoreleased; deleting a null pointer does nothing.
    auto* atlas = new (std::nothrow) TileMapAtlas();
    if (atlas && atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

// The width, height and pixels are written only on success, so a failed read leaves the caller's
// values as they were.
bool TileMapAtlas::readTGA(const std::vector<uint8_t>& file, int* width, int* height,
                           std::vector<Color3B>* pixels) {
    if (file.size() < 18) return false;
    const int idLength = file[0];
    const int colorMapType = file[1];
    const int type = file[2];
    // The 16-bit sizes are little-endian: bytes 0x40 and 0x01 give a width of 320.
    const int w = file[12] | (file[13] << 8);
    const int h = file[14] | (file[15] << 8);
    const int bits = file[16];
    const bool topDown = (file[17] & 0x20) != 0;
    if (colorMapType != 0 || (type != 2 && type != 3 && type != 10 && type != 11) || w <= 0 ||
        h <= 0 || (bits != 8 && bits != 24 && bits != 32))
        return false;
    const size_t bytes = static_cast<size_t>(bits / 8);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    size_t at = 18 + static_cast<size_t>(idLength);
    // The pixels are made for as many as the data can hold: a run-length packet of one header
    // byte and one pixel gives at most 128.
    const size_t left = file.size() > at ? file.size() - at : 0;
    // For example, 300 bytes after the header at 24 bits hold at most 100 raw pixels, or 300 / 4 *
    // 128 = 9600 run-length ones. The reserve below never goes past that bound.
    const size_t most = type == 2 || type == 3 ? left / bytes : left / (bytes + 1) * 128;
    if (most < count) return false;
    std::vector<Color3B> out;
    out.reserve(count);
    const auto pixelAt = [&](size_t p) {
        // A grey pixel is copied into all three channels.
        if (bytes == 1) return Color3B(file[p], file[p], file[p]);
        return Color3B(file[p + 2], file[p + 1], file[p]);  // stored as BGR(A)
    };
    if (type == 2 || type == 3) {
        if (at + count * bytes > file.size()) return false;
        for (size_t i = 0; i < count; ++i) out.push_back(pixelAt(at + i * bytes));
    } else {
        while (out.size() < count) {
            if (at >= file.size()) return false;
            const int header = file[at++];
            // The low seven bits give 1 to 128 pixels. Header 0x83 is a run packet of 4 copies of
            // one pixel, and 0x03 is 4 raw pixels.
            const size_t run = static_cast<size_t>((header & 0x7F) + 1);
            // A packet that reaches past the last pixel fails the read instead of being clipped.
            if (out.size() + run > count) return false;
            if (header & 0x80) {
                if (at + bytes > file.size()) return false;
                out.insert(out.end(), run, pixelAt(at));
                at += bytes;
            } else {
                if (at + run * bytes > file.size()) return false;
                for (size_t i = 0; i < run; ++i) out.push_back(pixelAt(at + i * bytes));
                at += run * bytes;
            }
        }
    }
    if (topDown) {
        // Top-down rows are swapped so the result starts at the bottom row. With h = 5, rows 0 and
        // 4 and rows 1 and 3 swap, and row 2 stays.
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(out.begin() + static_cast<ptrdiff_t>(y) * w,
                             out.begin() + static_cast<ptrdiff_t>(y + 1) * w,
                             out.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w);
    }
    *width = w;
    *height = h;
    *pixels = std::move(out);
    return true;
}

bool TileMapAtlas::loadMap(const std::string& mapFile) {
    const Data data = FileUtils::getInstance()->getDataFromFile(mapFile);
    const std::vector<uint8_t> bytes(data.getBytes(), data.getBytes() + data.getSize());
    // A failed read keeps the old grid here; initWithTileFile then drops it.
    if (!readTGA(bytes, &_mapWidth, &_mapHeight, &_map)) {
        log("TileMapAtlas: \"%s\" is not a TGA map this atlas reads", mapFile.c_str());
        return false;
    }
    return true;
}

void TileMapAtlas::dropMap() {
    _mapWidth = _mapHeight = 0;
    _map.clear();
    if (_textureAtlas) _textureAtlas->removeAllQuads();
    _quadsToDraw = 0;
}

bool TileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile,
                                    int tileWidth, int tileHeight) {
    // A node that was set up before and fails here keeps neither its old map nor its old tiles.
    if (!loadMap(mapFile)) {
        dropMap();
        return false;
    }
    // Only cells with a non-zero red value count, and this sets the atlas capacity. A 4 by 3 grid
    // with 5 such cells gets 5 quads.
    int tiles = 0;
    for (const Color3B& c : _map) tiles += c.r != 0;
    if (!AtlasNode::initWithTileFile(tile, tileWidth, tileHeight, tiles)) {
        dropMap();
        return false;
    }
    updateAtlasValues();
    // For example, 10 cells of 32 points give a width of 320.
    setContentSize(Size(points(_mapWidth, _itemWidth), points(_mapHeight, _itemHeight)));
    return true;
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const {
    const int x = heldToInt(position.x);
    const int y = heldToInt(position.y);
    if (x < 0 || y < 0 || x >= _mapWidth || y >= _mapHeight || _map.empty()) return Color3B();
    // The grid is row-major from the bottom row. In a grid 10 wide, cell (3, 2) is element 23.
    return _map[static_cast<size_t>(y) * _mapWidth + x];
}

void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position) {
    const int x = heldToInt(position.x);
    const int y = heldToInt(position.y);
    if (_map.empty() || x < 0 || y < 0 || x >= _mapWidth || y >= _mapHeight) {
        log("TileMapAtlas::setTile - no map, or the cell (%d, %d) is outside it", x, y);
        return;
    }
    Color3B& cell = _map[static_cast<size_t>(y) * _mapWidth + x];
    // Only a cell that has a tile takes another (the atlas holds as many quads as the map had
    // tiles); tile 0 would leave a cell without one.
    if (cell.r == 0) {
        log("cocos2d: Value.r must be non 0.");
        return;
    }
    if (tile.r == 0) {
        log("TileMapAtlas::setTile - tile 0 is no tile; the cell (%d, %d) is kept", x, y);
        return;
    }
    cell = tile;
    updateAtlasValues();
}

void TileMapAtlas::releaseMap() {
    // shrink_to_fit frees the storage. The width, height and quads stay, so the node still draws
    // the last tiles.
    _map.clear();
    _map.shrink_to_fit();
}

V3F_C4B_T2F_Quad TileMapAtlas::quadFor(int x, int y, const Color3B& tile) const {
    V3F_C4B_T2F_Quad quad;
    Texture2D* texture = getTexture();
    const float wide = texture ? static_cast<float>(texture->getPixelsWide()) : 1;
    const float high = texture ? static_cast<float>(texture->getPixelsHigh()) : 1;
    // The tile number picks a cell of the tile image, counted along rows of _itemsPerRow items.
    // With 8 per row, red 10 gives row = 2 and col = 1, so left = 2 * item width / texture width.
    const int row = _itemsPerRow > 0 ? tile.r % _itemsPerRow : 0;
    const int col = _itemsPerRow > 0 ? tile.r / _itemsPerRow : 0;
    // Texture coordinates are fractions of the texture's pixel size; without a texture the sizes
    // stand as 1.
    const float left = points(row, _itemWidth) / wide;
    const float right = left + static_cast<float>(_itemWidth) / wide;
    const float top = points(col, _itemHeight) / high;
    const float bottom = top + static_cast<float>(_itemHeight) / high;
    const float x0 = points(x, _itemWidth);
    const float y0 = points(y, _itemHeight);
    const float x1 = x0 + static_cast<float>(_itemWidth);
    const float y1 = y0 + static_cast<float>(_itemHeight);
    const Color3B rgb = getQuadColor();
    const Color4B color(rgb.r, rgb.g, rgb.b, getDisplayedOpacity());
    // The top vertices, at y1, take the texture's top edge, so each tile is drawn upright.
    quad.tl = {Vec3(x0, y1, 0), color, {left, top}};
    quad.tr = {Vec3(x1, y1, 0), color, {right, top}};
    quad.bl = {Vec3(x0, y0, 0), color, {left, bottom}};
    quad.br = {Vec3(x1, y0, 0), color, {right, bottom}};
    return quad;
}

void TileMapAtlas::updateAtlasValues() {
    // Without an atlas or a grid, for example after releaseMap, the quads already there stay as
    // they are.
    if (!_textureAtlas || _map.empty()) return;
    _textureAtlas->removeAllQuads();
    ssize_t index = 0;
    // The loop goes column by column, so quads 0 to tiles-1 are ordered by x first, then from the
    // bottom up.
    for (int x = 0; x < _mapWidth; ++x) {
        for (int y = 0; y < _mapHeight; ++y) {
            const Color3B& tile = _map[static_cast<size_t>(y) * _mapWidth + x];
            if (tile.r == 0) continue;
            _textureAtlas->insertQuad(quadFor(x, y, tile), index++);
        }
    }
    // The number of quads to draw stays as it is: the map keeps its count of tiles (setTile
    // never empties nor fills a cell), and a count a script set stands.
}

}  // namespace cocos2d
