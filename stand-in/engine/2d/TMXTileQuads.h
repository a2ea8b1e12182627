#pragma once
// The quads both kinds of TMX layer draw their tiles with: one per tile that has an id, showing
// its rectangle of the tileset's image at its place by the map's orientation, turned by its flip
// flags, in the layer's colour; and the turn of a tile's sprite that shows the same picture.

#include <cstdint>
#include <vector>

#include "2d/TMXXMLParser.h"
#include "base/Color.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {
class Sprite;
class Texture2D;
}  // namespace cocos2d

namespace cocos2d::tmx_grid {

// A quad showing `rect` of the texture (in pixels) with its lower-left corner at `origin`, turned
// by the flags in the high bits of `raw`: the diagonal flip first (a swap of the tile's axes, which
// also swaps its width and height), then the horizontal and vertical ones.
V3F_C4B_T2F_Quad tileQuad(const Texture2D* texture, const Rect& rect, const Vec2& origin,
                          const Color4B& color, uint32_t raw);

// Places and turns a tile's sprite (showing the tile's rectangle) so that it shows what `tileQuad`
// of the same flags shows with its lower-left corner at `origin`: flipped by the horizontal and
// vertical flags, or, with the diagonal flag, turned a quarter about its middle and mirrored as the
// other flags say. A sprite turned before is set straight first.
void turnTileSprite(Sprite* sprite, const Vec2& origin, uint32_t raw);

// The layer's tiles as quads, in the layer's space, appended in the order of the ids (row by row
// from the top); a tile with id 0, or whose index `skip` marks, has none. The index of each quad's
// tile goes to `indices` when given.
struct TileLayerShape {
    int orientation = TMXOrientationOrtho;
    Size layerSize;
    Size tileSize;
};
void appendTileQuads(const std::vector<uint32_t>& tiles, const std::vector<bool>& skip,
                     const TileLayerShape& shape, const TMXTilesetInfo* tileset,
                     const Texture2D* texture, const Color4B& color,
                     std::vector<V3F_C4B_T2F_Quad>* quads, std::vector<size_t>* indices = nullptr);

}  // namespace cocos2d::tmx_grid
