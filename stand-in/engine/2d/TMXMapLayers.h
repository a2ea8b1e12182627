#pragma once
// What both kinds of TMX map node share: the layer nodes they make from a parsed map (and the
// records each layer takes from it), and their look-ups of layers, object groups and properties by
// name.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/TMXXMLParser.h"
#include "base/Value.h"
#include "base/Vector.h"

namespace cocos2d {
class Texture2D;
}  // namespace cocos2d

namespace cocos2d::tmx_map {

// The image of a layer's tileset from the texture cache; null (logged) when it does not load.
Texture2D* tilesetTexture(const TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo);

// Readies a layer's tileset image for its tiles: drawn without smoothing, and cut by the size of
// the image as loaded (what the map file says of it may be missing or wrong).
void readyTileset(TMXTilesetInfo* tileset, Texture2D* texture);

// Gives a layer node of either kind the records of its map layer: name, size, ids (into `tiles`),
// properties, the map's orientation and tile size, the tileset, opacity, offset and content size.
template <class Layer>
void readLayerRecords(Layer* layer, std::vector<uint32_t>* tiles, TMXTilesetInfo* tileset,
                      TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    const Size& size = layerInfo->_layerSize;
    const Size& tile = mapInfo->getTileSize();
    layer->setLayerName(layerInfo->_name);
    layer->setLayerSize(size);
    *tiles = layerInfo->_tiles;
    layer->setProperties(layerInfo->getProperties());
    layer->setLayerOrientation(mapInfo->getOrientation());
    layer->setMapTileSize(tile);
    layer->setTileSet(tileset);
    layer->setOpacity(layerInfo->_opacity);
    layer->setPosition(layerInfo->_offset.x, -layerInfo->_offset.y);
    layer->setContentSize(Size(size.width * tile.width, size.height * tile.height));
}

// The tileset a layer draws from: the last one whose first id the layer's ids reach; null (and a
// warning) for a layer without tiles.
TMXTilesetInfo* tilesetForLayer(const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);

// Adds to the map one Layer node per map layer that has tiles and whose layer node is made (child
// z order and tag = the layer's index in the file), leaving out hidden layers when asked; the map
// grows to hold its largest layer.
template <class Layer>
void addLayers(Node* map, TMXMapInfo* mapInfo, bool skipHidden) {
    int index = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        const int z = index++;
        if (skipHidden && !layerInfo->_visible) continue;
        TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
        Layer* layer = tileset ? Layer::create(tileset, layerInfo, mapInfo) : nullptr;
        if (!layer) continue;
        layer->setupTiles();
        map->addChild(layer, z, z);
        const Size& size = layer->getContentSize();
        const Size& have = map->getContentSize();
        map->setContentSize(
            Size(std::max(have.width, size.width), std::max(have.height, size.height)));
    }
}

// The first child that is a Layer of that name, or null.
template <class Layer>
Layer* findLayer(const Vector<Node*>& children, const std::string& name) {
    for (Node* child : children) {
        auto* layer = dynamic_cast<Layer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

inline TMXObjectGroup* findGroup(const Vector<TMXObjectGroup*>& groups, const std::string& name) {
    for (TMXObjectGroup* group : groups)
        if (group->getGroupName() == name) return group;
    return nullptr;
}

// The value under the key, or an empty value.
template <class Values, class Key>
Value findValue(const Values& values, const Key& key) {
    auto it = values.find(key);
    return it == values.end() ? Value() : it->second;
}

}  // namespace cocos2d::tmx_map
