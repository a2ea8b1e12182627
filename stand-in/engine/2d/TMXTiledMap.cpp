/*
 * Builds a tile map node from parsed TMX records and finds its parts by name. Both create
 * functions run the matching init through one helper that frees the node when init fails. Each
 * init has TMXMapInfo parse the map, then buildWithMapInfo copies the sizes, orientation, object
 * groups and properties and adds the layer nodes. The tmx_map functions below serve layer
 * building: they pick a layer's tileset by its highest id, and load and prepare that tileset's
 * image.
 */
#include "2d/TMXTiledMap.h"

#include <algorithm>
#include <new>

#include "2d/TMXLayer.h"
#include "2d/TMXMapLayers.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

// Shared tail of both create functions. A failed allocation (null) or a failed init deletes the
// node and returns null; otherwise the node is autoreleased, so the caller keeps it only by
// retaining it or adding it to a parent.
template <class Init>
TMXTiledMap* made(TMXTiledMap* map, Init init) {
    if (!map || !init(map)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return made(new (std::nothrow) TMXTiledMap(),
                [&](TMXTiledMap* map) { return map->initWithTMXFile(tmxFile); });
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString,
                                        const std::string& resourcePath) {
    return made(new (std::nothrow) TMXTiledMap(),
                [&](TMXTiledMap* map) { return map->initWithXML(tmxString, resourcePath); });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    return buildWithMapInfo(TMXMapInfo::create(tmxFile));
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    return buildWithMapInfo(TMXMapInfo::createWithXML(tmxString, resourcePath));
}

std::string TMXTiledMap::getDescription() const {
    return "<TMXTiledMap | Tag = " + std::to_string(_tag) +
           ", Layers = " + std::to_string(_children.size());
}

TMXTilesetInfo* TMXTiledMap::tilesetForLayer(const TMXLayerInfo* layerInfo,
                                             const TMXMapInfo* mapInfo) {
    return tmx_map::tilesetForLayer(layerInfo, mapInfo);
}

bool TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
    // A null info means the file or text did not parse; the node's fields then stay as they were.
    if (!mapInfo) return false;
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();
    tmx_map::addLayers<TMXLayer>(this, mapInfo, false);
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    return tmx_map::findLayer<TMXLayer>(_children, layerName);
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    return tmx_map::findGroup(_objectGroups, groupName);
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
    return tmx_map::findValue(_properties, propertyName);
}

Value TMXTiledMap::getPropertiesForGID(int gid) const {
    return tmx_map::findValue(_tileProperties, gid);
}

}  // namespace cocos2d

namespace cocos2d::tmx_map {

Texture2D* tilesetTexture(const TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // With no texture cache, or an image that does not load, this logs a line and returns null, so
    // callers must check.
    Texture2D* texture = cache ? cache->addImage(tileset->_sourceImage) : nullptr;
    if (!texture) {
        log("TMXLayer: the tileset image '%s' of layer '%s' does not load",
            tileset->_sourceImage.c_str(), layerInfo->_name.c_str());
    }
    return texture;
}

void readyTileset(TMXTilesetInfo* tileset, Texture2D* texture) {
    if (!texture) return;
    texture->setAliasTexParameters();
    // The size comes from the loaded texture in pixels and replaces what the file declared, so
    // getRectForGID counts columns from the real image.
    if (tileset) tileset->_imageSize = texture->getContentSizeInPixels();
}

TMXTilesetInfo* tilesetForLayer(const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) {
    uint32_t highest = 0;
    // Flip flags are masked off so that a flipped tile does not count as a huge id.
    for (uint32_t raw : layerInfo->_tiles) highest = std::max(highest, raw & kTMXFlippedMask);
    const Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    // The loop walks from the last tileset, and the first one whose first id is at or below the
    // highest id wins: with first ids 1 and 65 and a highest id of 70, that is the second. A layer
    // of only zeros (highest 0) skips the loop, and so does one whose ids are below every first
    // id; both reach the warning and return null.
    for (size_t i = tilesets.size(); highest != 0 && i-- > 0;) {
        if (highest >= tilesets.at(i)->_firstGid) return tilesets.at(i);
    }
    log("cocos2d: Warning: TMX Layer '%s' has no tiles", layerInfo->_name.c_str());
    return nullptr;
}

}  // namespace cocos2d::tmx_map
