#pragma once
// Tile-map rows: a map node built from parsed map records, one layer node per map layer, and
// tile queries and edits on the layer's tile ids (kept in its layer record). Coordinates outside
// the layer read as an empty tile and are not written.

#include <cmath>
#include <string>

#include "2d/Sprite.h"
#include "2d/TMXXMLParser.h"
#include "base/Log.h"
#include "bindings/core/manual/rows_support.h"

namespace rows::tmx {

// ---- layers

inline cocos2d::TMXLayerInfo* layer_info(const void* layer) {
    return held<cocos2d::TMXLayerInfo>(layer, "LayerInfo");
}

// The index of a tile coordinate in the layer's ids, or -1 outside the layer.
inline long tile_index(const cocos2d::TMXLayerInfo* info, const cocos2d::Vec2& pos) {
    if (!info) return -1;
    const float x = std::floor(pos.x), y = std::floor(pos.y);
    const float w = info->_layerSize.width, h = info->_layerSize.height;
    if (!(x >= 0 && y >= 0 && x < w && y < h)) return -1;
    const auto index = static_cast<long>(x + y * w);
    return static_cast<size_t>(index) < info->_tiles.size() ? index : -1;
}

// The tile id without its flags; the flags through `flags` when given.
inline uint32_t gid_at(const void* layer, const cocos2d::Vec2& pos, uint32_t* flags) {
    cocos2d::TMXLayerInfo* info = layer_info(layer);
    const long index = tile_index(info, pos);
    const uint32_t raw = index < 0 ? 0 : info->_tiles[static_cast<size_t>(index)];
    if (flags) *flags = raw & cocos2d::kTMXFlipedAll;
    return raw & cocos2d::kTMXFlippedMask;
}

inline std::string tile_key(long index) { return "Tile:" + std::to_string(index); }

template <class Layer>
bool init_layer(Layer* self, cocos2d::TMXTilesetInfo* tileset, cocos2d::TMXLayerInfo* info,
                cocos2d::TMXMapInfo* map) {
    if (!info || !map) return false;
    hold(self, "TileSet", tileset);
    hold(self, "LayerInfo", info);
    hold(self, "MapInfo", map);
    self->setLayerName(info->_name);
    self->setLayerSize(info->_layerSize);
    self->setMapTileSize(map->getTileSize());
    self->setLayerOrientation(map->getOrientation());
    self->setVisible(info->_visible);
    self->setOpacity(info->_opacity);
    self->setContentSize(cocos2d::Size(info->_layerSize.width * map->getTileSize().width,
                                       info->_layerSize.height * map->getTileSize().height));
    return true;
}

template <class Layer>
Layer* tmx_layer(cocos2d::TMXTilesetInfo* tileset, cocos2d::TMXLayerInfo* info,
                 cocos2d::TMXMapInfo* map) {
    auto* layer = new (std::nothrow) Layer();
    if (!layer) return nullptr;
    layer->autorelease();
    return init_layer(layer, tileset, info, map) ? layer : nullptr;
}

template <class Layer>
void set_tile(Layer* self, uint32_t gid, const cocos2d::Vec2& pos, int flags) {
    if (flags < 0)
        self->setTileGID(gid, pos);
    else
        self->setTileGID(gid, pos, flags);
    cocos2d::TMXLayerInfo* info = layer_info(self);
    const long index = tile_index(info, pos);
    if (index < 0) {
        cocos2d::log("TMXLayer: tile (%g, %g) is outside the layer; not changed", pos.x, pos.y);
        return;
    }
    info->_tiles[static_cast<size_t>(index)] =
        gid | (flags < 0 ? 0u : static_cast<uint32_t>(flags));
    if (auto* sprite = held<cocos2d::Node>(self, tile_key(index).c_str())) {
        self->removeChild(sprite, true);
        hold(self, tile_key(index).c_str(), nullptr);
    }
}

template <class Layer>
cocos2d::Vec2 position_at(Layer* self, const cocos2d::Vec2& pos) {
    const cocos2d::Size tile = self->getMapTileSize();
    const cocos2d::Size size = self->getLayerSize();
    const float x = pos.x, y = pos.y;
    switch (static_cast<int>(self->getLayerOrientation())) {
        case cocos2d::TMXOrientationIso:
            return cocos2d::Vec2(tile.width / 2 * (size.width + x - y - 1),
                                 tile.height / 2 * ((size.height * 2 - x - y) - 2));
        case cocos2d::TMXOrientationHex:
            return cocos2d::Vec2(x * tile.width * 3 / 4,
                                 (size.height - y - 1) * tile.height +
                                     (static_cast<int>(x) % 2 == 1 ? -tile.height / 2 : 0));
        default:
            return cocos2d::Vec2(x * tile.width, (size.height - y - 1) * tile.height);
    }
}

// The sprite of a tile (made on first request, a child of the layer); nil for an empty tile.
template <class Layer>
cocos2d::Sprite* tile_sprite(Layer* self, const cocos2d::Vec2& pos) {
    const long index = tile_index(layer_info(self), pos);
    if (index < 0 || gid_at(self, pos, nullptr) == 0) return nullptr;
    const std::string key = tile_key(index);
    if (auto* sprite = held<cocos2d::Sprite>(self, key.c_str())) return sprite;
    cocos2d::Sprite* sprite = cocos2d::Sprite::create();
    if (!sprite) return nullptr;
    sprite->setPosition(position_at(self, pos));
    self->addChild(sprite, 0, static_cast<int>(index));
    hold(self, key.c_str(), sprite);
    return sprite;
}

template <class Layer>
void release_tiles(Layer* self) {
    self->releaseMap();
    if (cocos2d::TMXLayerInfo* info = layer_info(self)) info->_tiles.clear();
}

// Replaces the layer's ids: one per tile, a short list filled with empty tiles, a long one cut.
inline void replace_tiles(const void* layer, std::vector<uint32_t> tiles) {
    cocos2d::TMXLayerInfo* info = layer_info(layer);
    if (!info) return;
    tiles.resize(
        static_cast<size_t>(info->_layerSize.width) * static_cast<size_t>(info->_layerSize.height),
        0);
    info->_tiles = std::move(tiles);
}

inline const cocos2d::ValueMap& no_properties() {
    static const cocos2d::ValueMap empty;
    return empty;
}

inline const cocos2d::ValueMap& layer_properties(const void* layer) {
    cocos2d::TMXLayerInfo* info = layer_info(layer);
    return info ? info->getProperties() : no_properties();
}

inline cocos2d::Value property_of(const cocos2d::ValueMap& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? cocos2d::Value() : it->second;
}

inline cocos2d::Value layer_property(const void* layer, const std::string& name) {
    return property_of(layer_properties(layer), name);
}

inline void set_layer_properties(const void* layer, const cocos2d::ValueMap& properties) {
    if (cocos2d::TMXLayerInfo* info = layer_info(layer)) info->setProperties(properties);
}

// ---- maps

inline cocos2d::TMXMapInfo* map_info(const void* map) {
    return held<cocos2d::TMXMapInfo>(map, "MapInfo");
}

// The tileset that holds the layer's first tile: the one with the greatest first id not above it.
inline cocos2d::TMXTilesetInfo* tileset_for(cocos2d::TMXMapInfo* map,
                                            const cocos2d::TMXLayerInfo* layer) {
    uint32_t first = 0;
    for (uint32_t gid : layer->_tiles) {
        if ((first = gid & cocos2d::kTMXFlippedMask) != 0) break;
    }
    cocos2d::TMXTilesetInfo* found = nullptr;
    for (cocos2d::TMXTilesetInfo* ts : map->getTilesets()) {
        if (ts->_firstGid <= first && (!found || ts->_firstGid > found->_firstGid)) found = ts;
    }
    return found;
}

template <class Map, class Layer>
Map* tiled_map(cocos2d::TMXMapInfo* info) {
    if (!info) return nullptr;
    auto* map = new (std::nothrow) Map();
    if (!map) return nullptr;
    map->autorelease();
    hold(map, "MapInfo", info);
    map->setMapSize(info->getMapSize());
    map->setTileSize(info->getTileSize());
    map->setMapOrientation(info->getOrientation());
    map->setContentSize(cocos2d::Size(info->getMapSize().width * info->getTileSize().width,
                                      info->getMapSize().height * info->getTileSize().height));
    int z = 0;
    for (cocos2d::TMXLayerInfo* layerInfo : info->getLayers()) {
        Layer* layer = tmx_layer<Layer>(tileset_for(info, layerInfo), layerInfo, info);
        if (layer) map->addChild(layer, z, z);
        ++z;
    }
    return map;
}

template <class Layer>
Layer* layer_named(cocos2d::Node* map, const std::string& name) {
    for (cocos2d::Node* child : map->getChildren()) {
        auto* layer = dynamic_cast<Layer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

inline cocos2d::Vector<cocos2d::TMXObjectGroup*> map_groups(const void* map) {
    cocos2d::TMXMapInfo* info = map_info(map);
    return info ? info->getObjectGroups() : cocos2d::Vector<cocos2d::TMXObjectGroup*>();
}

inline void set_map_groups(const void* map,
                           const cocos2d::Vector<cocos2d::TMXObjectGroup*>& groups) {
    if (cocos2d::TMXMapInfo* info = map_info(map)) info->setObjectGroups(groups);
}

inline cocos2d::TMXObjectGroup* group_named(const void* map, const std::string& name) {
    for (cocos2d::TMXObjectGroup* group : map_groups(map)) {
        if (group->getGroupName() == name) return group;
    }
    return nullptr;
}

inline const cocos2d::ValueMap& map_properties(const void* map) {
    cocos2d::TMXMapInfo* info = map_info(map);
    return info ? info->getProperties() : no_properties();
}

inline cocos2d::Value map_property(const void* map, const std::string& name) {
    return property_of(map_properties(map), name);
}

inline void set_map_properties(const void* map, const cocos2d::ValueMap& properties) {
    if (cocos2d::TMXMapInfo* info = map_info(map)) info->setProperties(properties);
}

// ---- colour-image tile maps: tiles kept by position

inline std::string atlas_key(const cocos2d::Vec2& pos) {
    return "Tile:" + std::to_string(static_cast<int>(pos.x)) + "," +
           std::to_string(static_cast<int>(pos.y));
}

inline cocos2d::Color3B atlas_tile(const void* atlas, const cocos2d::Vec2& pos) {
    return cocos2d::standin::get<cocos2d::Color3B>(atlas, atlas_key(pos).c_str());
}

template <class Atlas>
void set_atlas_tile(Atlas* self, const cocos2d::Color3B& tile, const cocos2d::Vec2& pos) {
    self->setTile(tile, pos);
    cocos2d::standin::put(self, atlas_key(pos).c_str(), tile);
}

}  // namespace rows::tmx
