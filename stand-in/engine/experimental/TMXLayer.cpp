/*
 * Builds and draws one tile-map layer. create runs initWithTilesetInfo, which takes the tileset
 * image and a blend mode and reads the layer's records; setupTiles then readies the tileset and
 * the id range. Tile ids live in _tiles. getTileAt turns a tile into a retained child sprite kept
 * in _tileSprites, and from then on the sprite shows that tile instead of the layer. Edits to
 * tiles, tile sprites, the tileset or the layer's shape set _quadsDirty, so the next draw rebuilds
 * the quads and culls them again before handing them to the renderer in one call.
 */
#include "experimental/TMXLayer.h"

#include <algorithm>
#include <new>

#include "2d/Sprite.h"
#include "2d/SpriteTint.h"
#include "2d/TMXMapLayers.h"
#include "2d/TMXTileGrid.h"
#include "2d/TMXTileQuads.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "renderer/VisibleRect.h"

namespace cocos2d::experimental {

TMXLayer* TMXLayer::create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    auto* layer = new (std::nothrow) TMXLayer();
    // A layer that fails to init is deleted outright: it was never put in the autorelease pool.
    if (!layer || !layer->initWithTilesetInfo(tileset, layerInfo, mapInfo)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TMXLayer::~TMXLayer() {
    // Releases the reference getTileAt took for each sprite, besides those held on the tileset and
    // the image.
    for (auto& entry : _tileSprites) entry.second->release();
    if (_tileSet) _tileSet->release();
    if (_texture) _texture->release();
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo,
                                   TMXMapInfo* mapInfo) {
    if (!tileset || !layerInfo || !mapInfo) {
        log("TMXLayer: a layer needs its tileset, layer and map infos; not made");
        return false;
    }
    Texture2D* texture = tmx_map::tilesetTexture(tileset, layerInfo);
    // Without a loaded tileset image no layer is made, so draw can rely on a texture existing.
    if (!texture) return false;
    retain_into(_texture, texture);
    // The blend mode and opacity handling follow whether the image's alpha is premultiplied.
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                  : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(texture->hasPremultipliedAlpha());
    tmx_map::readLayerRecords(this, &_tiles, tileset, layerInfo, mapInfo);
    return true;
}

void TMXLayer::setupTiles() {
    tmx_map::readyTileset(_tileSet, _texture);
    tmx_grid::gidRange(_tiles, &_minGID, &_maxGID);
    _quadsDirty = true;
}

void TMXLayer::setTileSet(TMXTilesetInfo* tileset) {
    retain_into(_tileSet, tileset);
    _quadsDirty = true;
}

long TMXLayer::tileIndex(const Vec2& pos) const {
    return tmx_grid::tileIndex(_layerSize, _tiles.size(), pos);
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, TMXTileFlags_* flags) const {
    return tmx_grid::gidAt(_tiles, tileIndex(pos), flags);
}

Sprite* TMXLayer::getTileAt(const Vec2& pos) {
    const long index = tileIndex(pos);
    const uint32_t gid = getTileGIDAt(pos);
    // A negative index means the coordinate is outside the layer; id 0 is an empty tile; without a
    // tileset there is no rect to cut.
    if (index < 0 || gid == 0 || !_tileSet) return nullptr;
    // Returning the existing sprite keeps each tile to at most one sprite.
    if (Sprite* shown = tileSprite(index)) return shown;
    Sprite* tile = Sprite::createWithTexture(_texture, _tileSet->getRectForGID(gid));
    if (!tile) return nullptr;
    // Turned by the tile's flags, the sprite shows what the layer showed there.
    setupTileSprite(tile, pos, _tiles[static_cast<size_t>(index)]);
    tile->setTag(static_cast<int>(index));
    addChild(tile, static_cast<int>(index));
    // This reference belongs to _tileSprites, apart from the child list's, so removeChild's
    // release is never the last one.
    tile->retain();
    _tileSprites[index] = tile;
    _quadsDirty = true;  // the sprite shows the tile from now on
    return tile;
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid) {
    if (!sprite) return;
    sprite->setOpacity(getOpacity());
    tmx_grid::turnTileSprite(sprite, getPositionAt(pos), gid);
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, TMXTileFlags_ flags) {
    const long index = tileIndex(pos);
    switch (tmx_grid::tileEdit(index, gid, _tileSet, pos)) {
        case tmx_grid::TileEdit::refused:
            return;
        case tmx_grid::TileEdit::remove:
            removeTileAt(pos);
            return;
        case tmx_grid::TileEdit::write:
            break;
    }
    // The flags are ORed into the id; if the slot already holds that exact value nothing changes
    // and no rebuild is asked for.
    const uint32_t raw = gid | static_cast<uint32_t>(flags);
    uint32_t& slot = _tiles[static_cast<size_t>(index)];
    if (slot == raw) return;
    slot = raw;
    _quadsDirty = true;
    Sprite* tile = tileSprite(index);
    if (!tile || !_tileSet) return;
    // The origin is read before the picture changes, so a sprite a script moved keeps its place.
    const Vec2 origin = tile->getBoundingBox().origin;
    const Rect rect = _tileSet->getRectForGID(gid);
    tile->setTextureRect(rect, false, rect.size);
    // Keeps the sprite's z order equal to its tile index, as getTileAt set it.
    reorderChild(tile, static_cast<int>(index));
    // With or without flags, the sprite keeps the place a script gave it: only its picture and
    // its turn change.
    tmx_grid::turnTileSprite(tile, origin, raw);
}

void TMXLayer::removeTileAt(const Vec2& pos) {
    const long index = tileIndex(pos);
    if (index < 0) return;
    // The overridden removeChild below also clears this slot and drops the map's reference before
    // the child goes.
    _tiles[static_cast<size_t>(index)] = 0;
    _quadsDirty = true;
    if (Sprite* tile = tileSprite(index)) removeChild(tile, true);
}

Sprite* TMXLayer::tileSprite(long index) {
    // A tile sprite leaves the layer only through removeChild: one whose parent link a script
    // cleared (setParent(nil)) is still a child here, drawn, and its tile's.
    auto it = _tileSprites.find(index);
    return it == _tileSprites.end() ? nullptr : it->second;
}

void TMXLayer::dropLostTileSprites() {
    for (auto it = _tileSprites.begin(); it != _tileSprites.end();) {
        // Only sprites still parented here are kept; the others lost their parent through the base
        // class's removal of all children.
        if (it->second->getParent() == this) {
            ++it;
            continue;
        }
        _tiles[static_cast<size_t>(it->first)] = 0;
        it->second->release();
        // erase returns the following entry, so the walk goes on without touching a dead iterator.
        it = _tileSprites.erase(it);
        _quadsDirty = true;
    }
}

void TMXLayer::removeChild(Node* child, bool cleanup) {
    for (auto it = _tileSprites.begin(); it != _tileSprites.end(); ++it) {
        // A sprite is mapped under at most one index, so the search stops at the first match; the
        // break also avoids using the erased iterator.
        if (it->second == child) {
            // The sprite held the tile: the layer does not draw it again. The child list still
            // holds the sprite, so this reference is not the last.
            _tiles[static_cast<size_t>(it->first)] = 0;
            it->second->release();
            _tileSprites.erase(it);
            _quadsDirty = true;
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    Node::removeAllChildrenWithCleanup(cleanup);
    dropLostTileSprites();
}

const char* TMXLayer::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void TMXLayer::rebuildQuads(const Color4B& color) {
    _quads.clear();
    // Marks by index the tiles a sprite shows, for appendTileQuads.
    std::vector<bool> shownBySprite(_tiles.size(), false);
    for (const auto& entry : _tileSprites) shownBySprite[static_cast<size_t>(entry.first)] = true;
    tmx_grid::appendTileQuads(_tiles, shownBySprite, {_layerOrientation, _layerSize, _mapTileSize},
                              _tileSet, _texture, color, &_quads);
    _quadColor = color;
    _quadsDirty = false;
    // New quads make the last cull stale, so the next draw culls again even for an unchanged view.
    _cullDirty = true;
}

void TMXLayer::cullQuads(const Rect& view) {
    _visibleQuads.clear();
    for (const V3F_C4B_T2F_Quad& q : _quads) {
        // The bounds start as a zero-size rect at the bottom-left corner and grow over the other
        // three corners. A quad spanning x 0 to 32 is dropped for a view starting at x 40.
        Rect bounds(q.bl.vertices.x, q.bl.vertices.y, 0, 0);
        for (const V3F_C4B_T2F* corner : {&q.br, &q.tl, &q.tr})
            bounds = bounds.unionWithRect(Rect(corner->vertices.x, corner->vertices.y, 0, 0));
        if (bounds.intersectsRect(view)) _visibleQuads.push_back(q);
    }
    _culledFor = view;
    _cullDirty = false;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Node::draw still runs first; without a renderer, texture or current GL context the layer
    // sends nothing.
    if (!renderer || !_texture || !HeadlessGLContext::isAnyCurrent()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    const Color4B color =
        spriteTint(getDisplayedColor(), getDisplayedOpacity(), isOpacityModifyRGB());
    // The tint is baked into the vertices, so a new displayed colour or opacity also forces a
    // rebuild.
    if (_quadsDirty || color != _quadColor) rebuildQuads(color);
    // Only the tiles the view shows are sent: those that fall at least partly inside it.
    const std::vector<V3F_C4B_T2F_Quad>* quads = &_quads;
    Rect view;
    const Mat4 clip =
        Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * transform;
    // When no view rectangle can be found, every quad is sent unculled.
    if (visibleRectOfPlane(clip, &view)) {
        if (_cullDirty || view != _culledFor) cullQuads(view);
        quads = &_visibleQuads;
    }
    if (quads->empty()) return;
    renderer->addQuads(_globalZOrder, _texture->getName(), state, _blendFunc, quads->data(),
                       quads->size(), transform);
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos) const {
    return tmx_grid::positionAt(_layerOrientation, _layerSize, _mapTileSize, pos);
}

Value TMXLayer::getProperty(const std::string& name) const {
    return tmx_map::findValue(_properties, name);
}

}  // namespace cocos2d::experimental
