#pragma once
// A tile map node made from a TMX file or TMX text: the map's sizes and orientation, one layer node
// per map layer that has tiles and a loading tileset image (child z order and tag = the layer's
// index in the file), the object groups (held), the map's properties and the properties of its tile
// ids. A map that does not parse is not made.

#include <string>

#include "2d/Node.h"
#include "2d/TMXXMLParser.h"
#include "base/Value.h"
#include "base/Vector.h"

namespace cocos2d {

class TMXLayer;

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxString,
                                      const std::string& resourcePath);

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    // "<TMXTiledMap | Tag = 3, Layers = 2": the count of all its children, without a closing
    // bracket, as the engine writes it.
    std::string getDescription() const override;

    // The layer, object group or property of that name; null or an empty value when there is none.
    TMXLayer* getLayer(const std::string& layerName) const;
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    Value getProperty(const std::string& propertyName) const;
    // The properties of a tile id; an empty value when it has none.
    Value getPropertiesForGID(int gid) const;

    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }

protected:
    TMXTiledMap() = default;
    bool buildWithMapInfo(TMXMapInfo* mapInfo);
    // The tileset a layer draws from: the last one whose first id the layer's ids reach.
    static TMXTilesetInfo* tilesetForLayer(const TMXLayerInfo* layerInfo,
                                           const TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = TMXOrientationOrtho;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
};

}  // namespace cocos2d
