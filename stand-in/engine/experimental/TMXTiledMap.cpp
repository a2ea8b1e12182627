/*
 * Builds a tile map node from TMX data, either from a file or from an XML string with a resource
 * path. Both factories go through made_fast_map, which deletes the map and returns null when
 * allocation or the build fails, and otherwise autoreleases it. buildWithMapInfo copies the parsed
 * sizes, orientation, object groups and property tables into the map and then adds TMXLayer
 * children. The lookups search those children and the copied tables by name or gid.
 */
#include "experimental/TMXTiledMap.h"

#include <new>

#include "2d/TMXMapLayers.h"
#include "experimental/TMXLayer.h"

namespace cocos2d::experimental {

namespace {

template <class Init>
TMXTiledMap* made_fast_map(TMXTiledMap* map, Init init) {
    // Short-circuit order means init runs only on a real map; deleting a null map does nothing.
    if (!map || !init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new (std::nothrow) TMXTiledMap();
    return made_fast_map(map, [&] { return map->buildWithMapInfo(TMXMapInfo::create(tmxFile)); });
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString,
                                        const std::string& resourcePath) {
    auto* map = new (std::nothrow) TMXTiledMap();
    return made_fast_map(map, [&] {
        return map->buildWithMapInfo(TMXMapInfo::createWithXML(tmxString, resourcePath));
    });
}

bool TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
    // A parse that yields no info fails the build, and made_fast_map then deletes the map.
    if (!mapInfo) return false;
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();
    // This kind of map makes no node for a hidden layer.
    tmx_map::addLayers<TMXLayer>(this, mapInfo, true);
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    // Searches the map's current children, so only layers that were actually added as nodes can be
    // found.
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

}  // namespace cocos2d::experimental
