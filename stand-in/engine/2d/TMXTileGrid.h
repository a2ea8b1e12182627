#pragma once
// What both kinds of TMX layer share: where a tile coordinate falls in a layer's ids (row by row
// from the top), the id and flags read there, whether an edit may be made, and where a tile sits,
// in points, by the map's orientation.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "2d/TMXXMLParser.h"
#include "base/Log.h"
#include "math/Vec2.h"

namespace cocos2d::tmx_grid {

// The index of a tile coordinate in `count` ids of a layer of `layerSize` tiles, or -1 outside.
inline long tileIndex(const Size& layerSize, size_t count, const Vec2& pos) {
    const float x = std::floor(pos.x), y = std::floor(pos.y);
    const float w = layerSize.width, h = layerSize.height;
    if (!(x >= 0 && y >= 0 && x < w && y < h)) return -1;
    const double index = static_cast<double>(x) + static_cast<double>(y) * w;
    return index < static_cast<double>(count) ? static_cast<long>(index) : -1;
}

// The id at an index (0 outside, index -1), without its flags; the flags through `flags` when
// given.
inline uint32_t gidAt(const std::vector<uint32_t>& tiles, long index, TMXTileFlags_* flags) {
    const uint32_t raw = index < 0 ? 0 : tiles[static_cast<size_t>(index)];
    if (flags) *flags = static_cast<TMXTileFlags_>(raw & kTMXFlipedAll);
    return raw & kTMXFlippedMask;
}

// The smallest and largest id other than 0 among the tiles (0 and 0 when there is none).
inline void gidRange(const std::vector<uint32_t>& tiles, uint32_t* lowest, uint32_t* highest) {
    *lowest = 0;
    *highest = 0;
    for (uint32_t raw : tiles) {
        const uint32_t gid = raw & kTMXFlippedMask;
        if (gid == 0) continue;
        *lowest = *lowest == 0 ? gid : std::min(*lowest, gid);
        *highest = std::max(*highest, gid);
    }
}

enum class TileEdit { refused, remove, write };

// What setting id `gid` at a tile comes to: refused (logged) outside the layer or below the
// tileset's first id (flags or not), a removal for id 0 (whatever flags its high bits hold: no tile
// is still no tile), else a write.
inline TileEdit tileEdit(long index, uint32_t gid, const TMXTilesetInfo* tileset, const Vec2& pos) {
    if (index < 0) {
        log("TMXLayer: tile (%g, %g) is outside the layer; not changed", pos.x, pos.y);
        return TileEdit::refused;
    }
    const uint32_t id = gid & kTMXFlippedMask;
    if (id == 0) return TileEdit::remove;
    if (tileset && id < tileset->_firstGid) {
        log("TMXLayer: tile id %u is below the tileset's first id %u; not changed", id,
            tileset->_firstGid);
        return TileEdit::refused;
    }
    return TileEdit::write;
}

// Whether a coordinate, cut towards zero, is odd and not below zero: the columns of a hexagonal
// layer and the rows of a staggered one that are shifted. Column -1 (or -0.5) is not.
inline bool shiftedLine(float coordinate) {
    return std::fmod(std::trunc(coordinate), 2.0f) == 1.0f;
}

// The bottom-left corner of a tile of a layer of `layerSize` tiles of `tileSize` points.
inline Vec2 positionAt(int orientation, const Size& layerSize, const Size& tileSize,
                       const Vec2& pos) {
    const float tw = tileSize.width, th = tileSize.height;
    const float w = layerSize.width, h = layerSize.height;
    const float x = pos.x, y = pos.y;
    switch (orientation) {
        case TMXOrientationIso:
            return Vec2(tw / 2 * (w + x - y - 1), th / 2 * ((h * 2 - x - y) - 2));
        case TMXOrientationHex:
            return Vec2(x * tw * 3 / 4, (h - y - 1) * th + (shiftedLine(x) ? -th / 2 : 0));
        case TMXOrientationStaggered:
            return Vec2(x * tw + (shiftedLine(y) ? tw / 2 : 0), (h - y - 1) * th / 2);
        default:
            return Vec2(x * tw, (h - y - 1) * th);
    }
}

}  // namespace cocos2d::tmx_grid
