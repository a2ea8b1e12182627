#include "2d/TMXTileQuads.h"

#include <cmath>
#include <utility>

#include "2d/Sprite.h"
#include "2d/TMXTileGrid.h"
#include "renderer/Texture2D.h"

namespace cocos2d::tmx_grid {

namespace {
// The widest layer whose columns are counted (what a map file may hold is the parser's).
constexpr float kMaxColumns = 1 << 24;
}  // namespace

Color4B tileColor(const Color3B& color, uint8_t opacity, const BlendFunc& blend) {
    Color4B out(color, opacity);
    if (blend.src == BlendFunc::ONE_FACTOR) {
        out.r = static_cast<GLubyte>(out.r * opacity / 255);
        out.g = static_cast<GLubyte>(out.g * opacity / 255);
        out.b = static_cast<GLubyte>(out.b * opacity / 255);
    }
    return out;
}

V3F_C4B_T2F_Quad tileQuad(const Texture2D* texture, const Rect& rect, const Vec2& origin,
                          const Color4B& color, uint32_t raw) {
    const float w = texture ? static_cast<float>(texture->getPixelsWide()) : 0;
    const float h = texture ? static_cast<float>(texture->getPixelsHigh()) : 0;
    float left = 0, right = 0, top = 0, bottom = 0;
    if (w > 0 && h > 0) {
        left = rect.origin.x / w;
        right = (rect.origin.x + rect.size.width) / w;
        top = rect.origin.y / h;
        bottom = (rect.origin.y + rect.size.height) / h;
    }
    // The image's corner each corner of the quad shows: top-left, top-right, bottom-left,
    // bottom-right.
    Tex2F tl{left, top}, tr{right, top}, bl{left, bottom}, br{right, bottom};
    float width = rect.size.width, height = rect.size.height;
    if (raw & kTMXTileDiagonalFlag) {
        std::swap(tr, bl);
        std::swap(width, height);
    }
    if (raw & kTMXTileHorizontalFlag) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (raw & kTMXTileVerticalFlag) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    const float x0 = origin.x, y0 = origin.y, x1 = x0 + width, y1 = y0 + height;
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
                     std::vector<V3F_C4B_T2F_Quad>* quads) {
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
    }
}

}  // namespace cocos2d::tmx_grid
