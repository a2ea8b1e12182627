#include "2d/TMXTileQuads.h"

#include <cmath>
#include <utility>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/TMXTileGrid.h"
#include "renderer/Texture2D.h"

namespace cocos2d::tmx_grid {

namespace {
// The widest layer whose columns are counted (what a map file may hold is the parser's).
constexpr float kMaxColumns = 1 << 24;
}  // namespace

V3F_C4B_T2F_Quad tileQuad(const Texture2D* texture, const Rect& rect, const Vec2& origin,
                          const Color4B& color, uint32_t raw) {
    const bool flipX = (raw & kTMXTileHorizontalFlag) != 0;
    const bool flipY = (raw & kTMXTileVerticalFlag) != 0;
    if (!(raw & kTMXTileDiagonalFlag))
        return SpriteBatchNode::rectQuad(texture, rect, origin, color, flipX, flipY);
    // The diagonal flip swaps the tile's axes: the image corners shown at the top right and the
    // bottom left, and the width and height; the other flips then mirror that.
    const V3F_C4B_T2F_Quad plain = SpriteBatchNode::rectQuad(texture, rect, origin, color);
    Tex2F tl = plain.tl.texCoords, tr = plain.bl.texCoords, bl = plain.tr.texCoords,
          br = plain.br.texCoords;
    if (flipX) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flipY) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    const float x0 = origin.x, y0 = origin.y;
    const float x1 = x0 + rect.size.height, y1 = y0 + rect.size.width;
    V3F_C4B_T2F_Quad quad;
    quad.tl = {Vec3(x0, y1, 0), color, tl};
    quad.tr = {Vec3(x1, y1, 0), color, tr};
    quad.bl = {Vec3(x0, y0, 0), color, bl};
    quad.br = {Vec3(x1, y0, 0), color, br};
    return quad;
}

void turnTileSprite(Sprite* sprite, const Vec2& origin, uint32_t raw) {
    if (!sprite) return;
    sprite->setAnchorPoint(Vec2(0.0f, 0.0f));
    sprite->setPosition(origin);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);
    const uint32_t turn = raw & (kTMXTileHorizontalFlag | kTMXTileVerticalFlag);
    if (raw & kTMXTileDiagonalFlag) {
        // The quad swaps the tile's axes: a quarter turn about the middle of the tile's place (its
        // width and height swapped), mirrored when both or neither of the other flags are set.
        const Size& size = sprite->getContentSize();
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPosition(origin.x + size.height / 2, origin.y + size.width / 2);
        sprite->setRotation(turn == kTMXTileHorizontalFlag ? 90.0f
                            : turn == kTMXTileVerticalFlag ? 270.0f
                            : turn != 0                    ? 90.0f
                                                           : 270.0f);
        sprite->setFlippedX(turn == 0 || turn == (kTMXTileHorizontalFlag | kTMXTileVerticalFlag));
    } else {
        sprite->setFlippedX((raw & kTMXTileHorizontalFlag) != 0);
        sprite->setFlippedY((raw & kTMXTileVerticalFlag) != 0);
    }
}

void appendTileQuads(const std::vector<uint32_t>& tiles, const std::vector<bool>& skip,
                     const TileLayerShape& shape, const TMXTilesetInfo* tileset,
                     const Texture2D* texture, const Color4B& color,
                     std::vector<V3F_C4B_T2F_Quad>* quads, std::vector<size_t>* indices) {
    const float width = std::floor(shape.layerSize.width);
    if (!tileset || !texture || !(width >= 1 && width <= kMaxColumns)) return;
    const auto columns = static_cast<long>(width);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const uint32_t raw = tiles[i];
        const uint32_t gid = raw & kTMXFlippedMask;
        if (gid == 0 || (i < skip.size() && skip[i])) continue;
        const auto index = static_cast<long>(i);
        const Vec2 at(static_cast<float>(index % columns), static_cast<float>(index / columns));
        const Vec2 origin = positionAt(shape.orientation, shape.layerSize, shape.tileSize, at);
        quads->push_back(tileQuad(texture, tileset->getRectForGID(gid), origin, color, raw));
        if (indices) indices->push_back(i);
    }
}

}  // namespace cocos2d::tmx_grid
