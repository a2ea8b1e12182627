#pragma once
// One layer of a TMX map of the faster tile-map kind: a plain node that draws its tiles from its
// tileset's image itself. It keeps the layer's tile ids (row by row from the top, flip flags in
// the high bits); a tile asked for as a sprite becomes a child of the layer (z order and tag = the
// tile's index) that the layer shows in place of its own drawing of that tile. A layer whose
// tileset image does not load, or that is given no infos, is not made. Coordinates outside the
// layer read as an empty tile and are not written.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/TMXXMLParser.h"
#include "base/Value.h"

namespace cocos2d {
class Sprite;
class Texture2D;
}  // namespace cocos2d

namespace cocos2d::experimental {

class TMXLayer : public Node {
public:
    static TMXLayer* create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXLayer() = default;
    ~TMXLayer() override;

    bool initWithTilesetInfo(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Readies the tiles once the layer is set up (the map calls it for each of its layers).
    void setupTiles();

    // The tile id without its flags; the flags through `flags` when given.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags_* flags = nullptr) const;
    // The sprite of a tile, made on first request; null for an empty tile.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
        setTileGID(gid, tileCoordinate, static_cast<TMXTileFlags_>(0));
    }
    // Id 0 removes the tile; a tile sprite already made shows the new tile.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags_ flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // Where a tile sits in the layer, in points, by the layer's orientation.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // Places a sprite on a tile and turns it by the flip flags in the high bits of `gid`.
    void setupTileSprite(Sprite* sprite, const Vec2& position, uint32_t gid);
    const std::vector<uint32_t>& getTiles() const { return _tiles; }
    // The image the tiles come from; null before the layer is set up.
    Texture2D* getTexture() const { return _texture; }

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& name) { _layerName = name; }
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) { _layerOrientation = orientation; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    void setTileSet(TMXTilesetInfo* tileset);
    // The property, or an empty value.
    Value getProperty(const std::string& name) const;
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    // A tile sprite removed here leaves the layer's list of tile sprites too.
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    long tileIndex(const Vec2& tileCoordinate) const;
    // The sprite showing the tile of that index while it is still this layer's child.
    Sprite* tileSprite(long index);

    std::string _layerName;
    Size _layerSize;
    Size _mapTileSize;
    int _layerOrientation = TMXOrientationOrtho;
    TMXTilesetInfo* _tileSet = nullptr;
    Texture2D* _texture = nullptr;
    ValueMap _properties;
    std::vector<uint32_t> _tiles;
    // The tiles shown by sprites, by index, each sprite held with a reference.
    std::map<long, Sprite*> _tileSprites;
    uint32_t _minGID = 0, _maxGID = 0;
};

}  // namespace cocos2d::experimental
