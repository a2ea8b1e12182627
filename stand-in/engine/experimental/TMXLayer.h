#pragma once
// One layer of a TMX map of the faster tile-map kind: a plain node that draws its tiles from its
// tileset's image itself, as one run of quads (one per tile with an id, placed by the map's
// orientation and turned by the tile's flip flags) with its program state, transform, blend
// function, colour and opacity. The quads are rebuilt only when a tile, the layer's shape or its
// colour changes, and only those the view shows are sent. It keeps the layer's tile ids (row by
// row from the top, flip flags in the high bits); a tile asked for as a sprite becomes a child of
// the layer (z order and tag = the tile's index) that shows the tile in place of the layer's own
// quad; the sprite taken off the layer takes the tile with it. A layer whose tileset image does not
// load, or that is given no infos, is not made. Coordinates outside the layer read as an empty tile
// and are not written.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/TMXXMLParser.h"
#include "base/BlendFunc.h"
#include "base/Value.h"
#include "renderer/VertexTypes.h"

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
    // Id 0 removes the tile; a tile sprite already made shows the new tile, turned by the flags,
    // where it stands.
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
    void setLayerSize(const Size& size) {
        _layerSize = size;
        _quadsDirty = true;
    }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) {
        _mapTileSize = size;
        _quadsDirty = true;
    }
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) {
        _layerOrientation = orientation;
        _quadsDirty = true;
    }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    void setTileSet(TMXTilesetInfo* tileset);
    // The property, or an empty value.
    Value getProperty(const std::string& name) const;
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // The quads of all the tiles the layer draws itself (in view or not), in its own space, as of
    // its last draw.
    const std::vector<V3F_C4B_T2F_Quad>& getTileQuads() const { return _quads; }

    // A tile sprite removed here takes its tile with it.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    const char* defaultGLProgramName() const override;
    // Drops the tile sprites no longer children of the layer (after its children went), emptying
    // their tiles.
    void dropLostTileSprites();
    void rebuildQuads(const Color4B& color);
    // Keeps the quads that reach into the view's rectangle (in the layer's space).
    void cullQuads(const Rect& view);

    long tileIndex(const Vec2& tileCoordinate) const;
    // The sprite showing the tile of that index, or null.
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
    // Follows the texture's alpha: premultiplied unless the image is not.
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    Color4B _quadColor;
    bool _quadsDirty = true;
    // The quads that reach into the view's rectangle `_culledFor`, the ones sent.
    std::vector<V3F_C4B_T2F_Quad> _visibleQuads;
    Rect _culledFor;
    bool _cullDirty = true;
};

}  // namespace cocos2d::experimental
