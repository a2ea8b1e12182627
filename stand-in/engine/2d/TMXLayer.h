#pragma once
// One layer of a TMX tile map, drawn as a sprite batch of its tileset's image: the layer's tile ids
// (row by row from the top, flip flags in the high bits), the tile sprites made on request
// (children tagged with their tile index, showing their tile's rectangle of the tileset image;
// known by the layer whatever tag a script gives them; one taken off the layer takes its tile with
// it), tile edits, tile positions per map
// orientation, and the layer's records. A layer whose tileset
// image does not load is not made. Coordinates outside the layer read as an empty tile and are not
// written.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "2d/SpriteBatchNode.h"
#include "2d/TMXXMLParser.h"
#include "base/Value.h"

namespace cocos2d {

using TMXTileFlags = TMXTileFlags_;

class TMXLayer : public SpriteBatchNode {
public:
    static TMXLayer* create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXLayer() = default;
    ~TMXLayer() override;
    // "<TMXLayer | tag = 3, size = 32,16>": the size of the map's tiles.
    std::string getDescription() const override;

    bool initWithTilesetInfo(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Readies the tiles once the layer is set up (the map calls it for each of its layers).
    void setupTiles();
    // Drops the tile ids: every tile reads as empty from then on.
    void releaseMap() { _tiles.clear(); }

    // The tile id without its flags; the flags through `flags` when given.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr) const;
    // The sprite of a tile, made on first request; null for an empty tile.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
        setTileGID(gid, tileCoordinate, static_cast<TMXTileFlags>(0));
    }
    // Id 0 removes the tile; a tile sprite already made shows the new tile.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // Where a tile sits in the layer, in points, by the layer's orientation.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // The layer's ids: one per tile; a short list is filled with empty tiles, a long one cut.
    void setTiles(std::vector<uint32_t> tiles);
    const std::vector<uint32_t>& getTiles() const { return _tiles; }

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

    // A tile's sprite removed here empties its tile.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using SpriteBatchNode::removeChild;

protected:
    // Every tile without a sprite from its id, then the tile sprites.
    void collectQuads(std::vector<V3F_C4B_T2F_Quad>* quads) const override;
    // The index of a tile coordinate in the ids, or -1 outside the layer.
    long tileIndex(const Vec2& tileCoordinate) const;
    Rect tileRect(uint32_t gid) const;
    // The sprite made for the tile at an index, or null.
    Sprite* tileSprite(long index) const;
    // Forgets a tile sprite and empties its tile.
    void dropTileSprite(std::map<const Node*, long>::iterator it);

    std::string _layerName;
    Size _layerSize;
    Size _mapTileSize;
    int _layerOrientation = TMXOrientationOrtho;
    TMXTilesetInfo* _tileSet = nullptr;
    ValueMap _properties;
    std::vector<uint32_t> _tiles;
    uint32_t _minGID = 0, _maxGID = 0;
    // The tile sprites among the children, with the index of their tile, both ways (held as
    // children, not here).
    std::map<const Node*, long> _tileSprites;
    std::map<long, Sprite*> _spriteOfTile;
};

}  // namespace cocos2d
