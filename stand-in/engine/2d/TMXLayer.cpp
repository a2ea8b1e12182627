/*
 * Builds a TMX layer node from parsed tileset, layer and map records and keeps its tile ids in
 * `_tiles`. Tile sprites are made on request as batch children, and `_tileSprites` and
 * `_spriteOfTile` track them both ways so that a removed sprite empties its tile.
 * `initWithTilesetInfo` runs first, then the map calls `setupTiles`, which needs the tileset that
 * init stored. Drawing merges the quads built from the ids with each tile sprite's quads in tile
 * order.
 */
#include "2d/TMXLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/SpriteTint.h"
#include "2d/TMXMapLayers.h"
#include "2d/TMXTileGrid.h"
#include "2d/TMXTileQuads.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {
// The most tiles a layer given its ids by hand takes (what a map file may hold is the parser's).
constexpr double kMaxTiles = 1 << 24;
}  // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    auto* layer = new (std::nothrow) TMXLayer();
    if (!layer || !layer->initWithTilesetInfo(tileset, layerInfo, mapInfo)) {
        // A failed init deletes the unowned object, so the caller gets null and nothing leaks; a
        // success is autoreleased.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TMXLayer::~TMXLayer() {
    // Balances the retain taken by `setTileSet` through `retain_into`.
    if (_tileSet) _tileSet->release();
}

std::string TMXLayer::getDescription() const {
    return "<TMXLayer | tag = " + std::to_string(_tag) +
           ", size = " + std::to_string(static_cast<int>(_mapTileSize.width)) + "," +
           std::to_string(static_cast<int>(_mapTileSize.height)) + ">";
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo,
                                   TMXMapInfo* mapInfo) {
    if (!tileset || !layerInfo || !mapInfo) return false;
    Texture2D* texture = tmx_map::tilesetTexture(tileset, layerInfo);
    if (!texture) return false;
    // About a third of the tiles are expected to be set.
    const double tiles = static_cast<double>(layerInfo->_tiles.size());
    // The batch capacity is derived from the id count; for example, 100 ids give 100 * 0.35 + 1 =
    // 36 quads.
    if (!SpriteBatchNode::initWithTexture(texture, static_cast<ssize_t>(tiles * 0.35 + 1)))
        return false;
    tmx_map::readLayerRecords(this, &_tiles, tileset, layerInfo, mapInfo);
    setVisible(layerInfo->_visible);
    return true;
}

void TMXLayer::setupTiles() {
    tmx_map::readyTileset(_tileSet, getTexture());
    tmx_grid::gidRange(_tiles, &_minGID, &_maxGID);
}

void TMXLayer::setTileSet(TMXTilesetInfo* tileset) { retain_into(_tileSet, tileset); }

long TMXLayer::tileIndex(const Vec2& pos) const {
    return tmx_grid::tileIndex(_layerSize, _tiles.size(), pos);
}

Rect TMXLayer::tileRect(uint32_t gid) const {
    return _tileSet ? _tileSet->getRectForGID(gid) : Rect();
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, TMXTileFlags* flags) const {
    return tmx_grid::gidAt(_tiles, tileIndex(pos), flags);
}

Sprite* TMXLayer::getTileAt(const Vec2& pos) {
    const long index = tileIndex(pos);
    const uint32_t gid = getTileGIDAt(pos);
    // `getTileGIDAt` finds the same index again, and an index of -1 reads as id 0, so a position
    // outside the layer and an empty tile both return null.
    if (index < 0 || gid == 0) return nullptr;
    // Repeated requests for a tile return the same sprite instead of adding a second child.
    if (Sprite* tile = tileSprite(index)) return tile;
    const int tag = static_cast<int>(index);
    Sprite* tile = Sprite::createWithTexture(getTexture(), tileRect(gid));
    if (!tile) return nullptr;
    // Turned by the tile's flags, the sprite shows what the layer showed there.
    tmx_grid::turnTileSprite(tile, getPositionAt(pos), _tiles[static_cast<size_t>(index)]);
    tile->setOpacity(getOpacity());
    // The tile index serves as both z order and tag, but the two maps still know the sprite if a
    // script changes its tag.
    addSpriteWithoutQuad(tile, tag, tag);
    _tileSprites[tile] = index;
    _spriteOfTile[index] = tile;
    return tile;
}

Sprite* TMXLayer::tileSprite(long index) const {
    auto it = _spriteOfTile.find(index);
    return it == _spriteOfTile.end() ? nullptr : it->second;
}

void TMXLayer::dropTileSprite(std::map<const Node*, long>::iterator it) {
    const long index = it->second;
    // The bounds check is needed because `releaseMap` or a shorter `setTiles` may have shrunk
    // `_tiles` since the sprite was made.
    if (static_cast<size_t>(index) < _tiles.size()) _tiles[static_cast<size_t>(index)] = 0;
    _spriteOfTile.erase(index);
    // The iterator is erased last because `index` is read through it.
    _tileSprites.erase(it);
}

void TMXLayer::removeChild(Node* child, bool cleanup) {
    auto it = _tileSprites.find(child);
    // The tile is emptied only while the sprite is still a child; the base class does the actual
    // removal.
    if (it != _tileSprites.end() && _children.contains(child)) dropTileSprite(it);
    SpriteBatchNode::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_tileSprites.empty()) dropTileSprite(_tileSprites.begin());
    SpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, TMXTileFlags flags) {
    const long index = tileIndex(pos);
    switch (tmx_grid::tileEdit(index, gid, _tileSet, pos)) {
        case tmx_grid::TileEdit::refused:
            return;
        case tmx_grid::TileEdit::remove:
            removeTileAt(pos);
            return;
        case tmx_grid::TileEdit::write:
            break;
    }
    const uint32_t raw = gid | static_cast<uint32_t>(flags);
    uint32_t& slot = _tiles[static_cast<size_t>(index)];
    // An identical id with the same flags changes nothing, so the sprite is left as it is.
    if (slot == raw) return;
    slot = raw;
    if (Sprite* tile = tileSprite(index)) {
        // The sprite stays where it is (its lower-left corner, turned or not) and shows the new
        // tile as the layer would.
        const Vec2 origin = tile->getBoundingBox().origin;
        const Rect rect = tileRect(gid);
        tile->setTextureRect(rect, false, rect.size);
        tmx_grid::turnTileSprite(tile, origin, raw);
    }
}

void TMXLayer::removeTileAt(const Vec2& pos) {
    const long index = tileIndex(pos);
    if (index < 0) return;
    _tiles[static_cast<size_t>(index)] = 0;
    // Removing the sprite through `removeChild` also drops it from both maps.
    if (Sprite* tile = tileSprite(index)) removeChild(tile, true);
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos) const {
    return tmx_grid::positionAt(_layerOrientation, _layerSize, _mapTileSize, pos);
}

void TMXLayer::setTiles(std::vector<uint32_t> tiles) {
    const double w = std::floor(_layerSize.width), h = std::floor(_layerSize.height);
    const double count = w > 0 && h > 0 ? w * h : 0;
    // The test is written negated so that a NaN size is refused too; for example, 4096 x 4096 =
    // 16777216 is accepted, but 4096 x 4097 is not.
    if (!(count <= kMaxTiles)) {
        log("TMXLayer: a layer of %g x %g tiles is too large; tiles not changed", w, h);
        return;
    }
    // Padding uses 0, the empty tile.
    tiles.resize(static_cast<size_t>(count), 0);
    _tiles = std::move(tiles);
}

Value TMXLayer::getProperty(const std::string& name) const {
    return tmx_map::findValue(_properties, name);
}

void TMXLayer::collectQuads(std::vector<V3F_C4B_T2F_Quad>* quads) const {
    // A tile sprite (with the sprites it holds) draws in its tile's place among the tiles, as the
    // tile did; the layer's other sprites after the tiles.
    std::map<long, std::vector<V3F_C4B_T2F_Quad>> inPlace;
    std::vector<V3F_C4B_T2F_Quad> others;
    for (Sprite* sprite : _descendants) {
        V3F_C4B_T2F_Quad quad;
        if (!shownQuadOf(sprite, &quad)) continue;
        const Node* child = sprite;
        while (child->getParent() && child->getParent() != this) child = child->getParent();
        auto tile = _tileSprites.find(child);
        (tile != _tileSprites.end() ? inPlace[tile->second] : others).push_back(quad);
    }
    // Tiles that have a sprite are skipped by `appendTileQuads`, so the sprite draws instead of
    // the tile quad.
    std::vector<bool> hasSprite(_tiles.size(), false);
    for (const auto& [index, sprite] : _spriteOfTile)
        if (static_cast<size_t>(index) < hasSprite.size())
            hasSprite[static_cast<size_t>(index)] = true;
    std::vector<V3F_C4B_T2F_Quad> tileQuads;
    std::vector<size_t> at;
    // `at` receives the tile index of each quad pushed to `tileQuads`, in the same order.
    tmx_grid::appendTileQuads(
        _tiles, hasSprite, {_layerOrientation, _layerSize, _mapTileSize}, _tileSet, getTexture(),
        spriteTint(getDisplayedColor(), getDisplayedOpacity(), isOpacityModifyRGB()), &tileQuads,
        &at);
    quads->reserve(quads->size() + tileQuads.size() + _descendants.size());
    auto next = inPlace.begin();
    const auto sprites = [&] {
        quads->insert(quads->end(), next->second.begin(), next->second.end());
    };
    for (size_t k = 0; k < tileQuads.size(); ++k) {
        // Sprites whose tile index lies below the next quad's tile come first; for example, a
        // sprite on tile 5 lands between the quads of tiles 4 and 6.
        for (; next != inPlace.end() && static_cast<size_t>(next->first) < at[k]; ++next) sprites();
        quads->push_back(tileQuads[k]);
    }
    // Sprites on tiles after the last drawn tile quad still draw, ahead of the other sprites.
    for (; next != inPlace.end(); ++next) sprites();
    quads->insert(quads->end(), others.begin(), others.end());
}

}  // namespace cocos2d
