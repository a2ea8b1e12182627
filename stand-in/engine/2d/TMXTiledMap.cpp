#include "2d/TMXTiledMap.h"

#include <algorithm>
#include <new>

#include "2d/TMXLayer.h"
#include "base/Log.h"

namespace cocos2d {

namespace {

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

TMXTilesetInfo* TMXTiledMap::tilesetForLayer(const TMXLayerInfo* layerInfo,
                                             const TMXMapInfo* mapInfo) {
    uint32_t highest = 0;
    for (uint32_t raw : layerInfo->_tiles) highest = std::max(highest, raw & kTMXFlippedMask);
    const Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    for (size_t i = tilesets.size(); highest != 0 && i-- > 0;) {
        if (highest >= tilesets.at(i)->_firstGid) return tilesets.at(i);
    }
    log("cocos2d: Warning: TMX Layer '%s' has no tiles", layerInfo->_name.c_str());
    return nullptr;
}

bool TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
    if (!mapInfo) return false;
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();
    int index = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        const int z = index++;
        TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
        TMXLayer* layer = tileset ? TMXLayer::create(tileset, layerInfo, mapInfo) : nullptr;
        if (!layer) continue;
        layer->setupTiles();
        addChild(layer, z, z);
        const Size& size = layer->getContentSize();
        setContentSize(Size(std::max(_contentSize.width, size.width),
                            std::max(_contentSize.height, size.height)));
    }
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (Node* child : _children) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    for (TMXObjectGroup* group : _objectGroups)
        if (group->getGroupName() == groupName) return group;
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
    auto it = _properties.find(propertyName);
    return it == _properties.end() ? Value() : it->second;
}

Value TMXTiledMap::getPropertiesForGID(int gid) const {
    auto it = _tileProperties.find(gid);
    return it == _tileProperties.end() ? Value() : it->second;
}

}  // namespace cocos2d
