#include "2d/TMXLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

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
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TMXLayer::~TMXLayer() {
    if (_tileSet) _tileSet->release();
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo,
                                   TMXMapInfo* mapInfo) {
    if (!tileset || !layerInfo || !mapInfo) return false;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(tileset->_sourceImage) : nullptr;
    if (!texture) {
        log("TMXLayer: the tileset image '%s' of layer '%s' does not load",
            tileset->_sourceImage.c_str(), layerInfo->_name.c_str());
        return false;
    }
    // About a third of the tiles are expected to be set.
    const double tiles = static_cast<double>(layerInfo->_tiles.size());
    if (!SpriteBatchNode::initWithTexture(texture, static_cast<ssize_t>(tiles * 0.35 + 1)))
        return false;
    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    _tiles = layerInfo->_tiles;
    _properties = layerInfo->getProperties();
    _layerOrientation = mapInfo->getOrientation();
    _mapTileSize = mapInfo->getTileSize();
    setTileSet(tileset);
    setVisible(layerInfo->_visible);
    setOpacity(layerInfo->_opacity);
    setPosition(layerInfo->_offset.x, -layerInfo->_offset.y);
    setContentSize(
        Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height));
    return true;
}

void TMXLayer::setupTiles() {
    if (Texture2D* texture = getTexture()) texture->setAliasTexParameters();
    _minGID = 0;
    _maxGID = 0;
    for (uint32_t raw : _tiles) {
        const uint32_t gid = raw & kTMXFlippedMask;
        if (gid == 0) continue;
        _minGID = _minGID == 0 ? gid : std::min(_minGID, gid);
        _maxGID = std::max(_maxGID, gid);
    }
}

void TMXLayer::setTileSet(TMXTilesetInfo* tileset) { retain_into(_tileSet, tileset); }

long TMXLayer::tileIndex(const Vec2& pos) const {
    const float x = std::floor(pos.x), y = std::floor(pos.y);
    const float w = _layerSize.width, h = _layerSize.height;
    if (!(x >= 0 && y >= 0 && x < w && y < h)) return -1;
    const double index = static_cast<double>(x) + static_cast<double>(y) * w;
    return index < static_cast<double>(_tiles.size()) ? static_cast<long>(index) : -1;
}

Rect TMXLayer::tileRect(uint32_t gid) const {
    return _tileSet ? _tileSet->getRectForGID(gid) : Rect();
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, TMXTileFlags* flags) const {
    const long index = tileIndex(pos);
    const uint32_t raw = index < 0 ? 0 : _tiles[static_cast<size_t>(index)];
    if (flags) *flags = static_cast<TMXTileFlags>(raw & kTMXFlipedAll);
    return raw & kTMXFlippedMask;
}

Sprite* TMXLayer::getTileAt(const Vec2& pos) {
    const long index = tileIndex(pos);
    const uint32_t gid = getTileGIDAt(pos);
    if (index < 0 || gid == 0) return nullptr;
    const int tag = static_cast<int>(index);
    if (auto* tile = dynamic_cast<Sprite*>(getChildByTag(tag))) return tile;
    Sprite* tile = Sprite::createWithTexture(getTexture(), tileRect(gid));
    if (!tile) return nullptr;
    tile->setPosition(getPositionAt(pos));
    tile->setAnchorPoint(Vec2(0.0f, 0.0f));
    tile->setOpacity(getOpacity());
    addSpriteWithoutQuad(tile, tag, tag);
    return tile;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, TMXTileFlags flags) {
    const long index = tileIndex(pos);
    if (index < 0) {
        log("TMXLayer: tile (%g, %g) is outside the layer; not changed", pos.x, pos.y);
        return;
    }
    if (gid == 0) {
        removeTileAt(pos);
        return;
    }
    if (_tileSet && gid < _tileSet->_firstGid) {
        log("TMXLayer: tile id %u is below the tileset's first id %u; not changed", gid,
            _tileSet->_firstGid);
        return;
    }
    const uint32_t raw = gid | static_cast<uint32_t>(flags);
    uint32_t& slot = _tiles[static_cast<size_t>(index)];
    if (slot == raw) return;
    slot = raw;
    if (auto* tile = dynamic_cast<Sprite*>(getChildByTag(static_cast<int>(index)))) {
        const Rect rect = tileRect(gid);
        tile->setTextureRect(rect, false, rect.size);
        tile->setFlippedX((flags & kTMXTileHorizontalFlag) != 0);
        tile->setFlippedY((flags & kTMXTileVerticalFlag) != 0);
    }
}

void TMXLayer::removeTileAt(const Vec2& pos) {
    const long index = tileIndex(pos);
    if (index < 0) return;
    _tiles[static_cast<size_t>(index)] = 0;
    if (Node* tile = getChildByTag(static_cast<int>(index))) removeChild(tile, true);
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos) const {
    const float tw = _mapTileSize.width, th = _mapTileSize.height;
    const float w = _layerSize.width, h = _layerSize.height;
    const float x = pos.x, y = pos.y;
    switch (_layerOrientation) {
        case TMXOrientationIso:
            return Vec2(tw / 2 * (w + x - y - 1), th / 2 * ((h * 2 - x - y) - 2));
        case TMXOrientationHex:
            return Vec2(x * tw * 3 / 4,
                        (h - y - 1) * th + (std::fmod(std::floor(x), 2.0f) != 0 ? -th / 2 : 0));
        case TMXOrientationStaggered:
            return Vec2(x * tw + (std::fmod(std::floor(y), 2.0f) != 0 ? tw / 2 : 0),
                        (h - y - 1) * th / 2);
        default:
            return Vec2(x * tw, (h - y - 1) * th);
    }
}

void TMXLayer::setTiles(std::vector<uint32_t> tiles) {
    const double w = std::floor(_layerSize.width), h = std::floor(_layerSize.height);
    const double count = w > 0 && h > 0 ? w * h : 0;
    if (!(count <= kMaxTiles)) {
        log("TMXLayer: a layer of %g x %g tiles is too large; tiles not changed", w, h);
        return;
    }
    tiles.resize(static_cast<size_t>(count), 0);
    _tiles = std::move(tiles);
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

void TMXLayer::collectQuads(std::vector<V3F_C4B_T2F_Quad>* quads) const {
    Texture2D* texture = getTexture();
    const float width = std::floor(_layerSize.width);
    const long columns =
        width >= 1 && width <= static_cast<float>(kMaxTiles) ? static_cast<long>(width) : 0;
    if (texture && columns > 0) {
        std::vector<bool> hasSprite(_tiles.size(), false);
        for (Node* child : getChildren()) {
            const int tag = child->getTag();
            if (tag >= 0 && static_cast<size_t>(tag) < hasSprite.size())
                hasSprite[static_cast<size_t>(tag)] = true;
        }
        Color4B color(getDisplayedColor(), getDisplayedOpacity());
        if (_blendFunc.src == BlendFunc::ONE_FACTOR) {
            color.r = static_cast<GLubyte>(color.r * color.a / 255);
            color.g = static_cast<GLubyte>(color.g * color.a / 255);
            color.b = static_cast<GLubyte>(color.b * color.a / 255);
        }
        for (size_t i = 0; i < _tiles.size(); ++i) {
            const uint32_t raw = _tiles[i];
            const uint32_t gid = raw & kTMXFlippedMask;
            if (gid == 0 || hasSprite[i]) continue;
            const Vec2 at(static_cast<float>(static_cast<long>(i) % columns),
                          static_cast<float>(static_cast<long>(i) / columns));
            quads->push_back(rectQuad(texture, tileRect(gid), getPositionAt(at), color,
                                      (raw & kTMXTileHorizontalFlag) != 0,
                                      (raw & kTMXTileVerticalFlag) != 0));
        }
    }
    SpriteBatchNode::collectQuads(quads);
}

}  // namespace cocos2d
