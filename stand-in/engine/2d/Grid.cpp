#include "2d/Grid.h"

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "base/RetainInto.h"
#include "renderer/Texture2D.h"
#include "standin/Journal.h"

namespace cocos2d {

namespace {

template <class T>
T* makeGrid(const Size& gridSize, Texture2D* texture, bool flipped, bool withTexture) {
    auto* grid = new (std::nothrow) T();
    if (grid && (withTexture ? grid->initWithSize(gridSize, texture, flipped)
                             : grid->initWithSize(gridSize))) {
        grid->calculateVertexPoints();
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

// More cells than this make no grid: create answers null.
constexpr double kMaxCells = 1 << 20;

// Whole cells along one side of a grid size (none for a size below 1 or not a number).
int cells(float extent) {
    return extent >= 1 && extent <= kMaxCells ? static_cast<int>(extent) : 0;
}

}  // namespace

// ---- GridBase

GridBase* GridBase::create(const Size& gridSize) {
    return makeGrid<GridBase>(gridSize, nullptr, false, false);
}

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return makeGrid<GridBase>(gridSize, texture, flipped, true);
}

GridBase::~GridBase() { retain_into<Texture2D>(_texture, nullptr); }

bool GridBase::initWithSize(const Size& gridSize) { return initWithSize(gridSize, nullptr, false); }

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    if (!(gridSize.width >= 0 && gridSize.height >= 0) ||
        static_cast<double>(gridSize.width) * gridSize.height > kMaxCells ||
        gridSize.width > kMaxCells || gridSize.height > kMaxCells)
        return false;
    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;
    _isTextureFlipped = flipped;
    retain_into(_texture, texture);
    // The grid spans its texture, or the window when it has none.
    const Size extent =
        texture ? texture->getContentSizeInPixels() : Director::getInstance()->getWinSizeInPixels();
    _step = Vec2(gridSize.width > 0 ? extent.width / gridSize.width : 0,
                 gridSize.height > 0 ? extent.height / gridSize.height : 0);
    return true;
}

void GridBase::reuse() {
    if (_reuseGrid > 0) --_reuseGrid;
}

// ---- Grid3D

Grid3D* Grid3D::create(const Size& gridSize) {
    standin::record("Grid3D", "create", {standin::text(gridSize)});
    return makeGrid<Grid3D>(gridSize, nullptr, false, false);
}

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return makeGrid<Grid3D>(gridSize, texture, flipped, true);
}

int Grid3D::index(const Vec2& pos) const {
    const int w = cells(_gridSize.width), h = cells(_gridSize.height);
    const int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
    if (pos.x < 0 || pos.y < 0 || x > w || y > h) return -1;
    const int i = x * (h + 1) + y;
    return i < static_cast<int>(_vertices.size()) ? i : -1;
}

Vec3 Grid3D::getVertex(const Vec2& pos) const {
    const int i = index(pos);
    return i < 0 ? Vec3() : _vertices[static_cast<size_t>(i)];
}

Vec3 Grid3D::getOriginalVertex(const Vec2& pos) const {
    const int i = index(pos);
    return i < 0 ? Vec3() : _originalVertices[static_cast<size_t>(i)];
}

void Grid3D::setVertex(const Vec2& pos, const Vec3& vertex) {
    const int i = index(pos);
    if (i >= 0) _vertices[static_cast<size_t>(i)] = vertex;
}

void Grid3D::reuse() {
    if (_reuseGrid > 0) {
        _originalVertices = _vertices;
        --_reuseGrid;
    }
}

void Grid3D::calculateVertexPoints() {
    const int w = cells(_gridSize.width), h = cells(_gridSize.height);
    _vertices.assign(static_cast<size_t>((w + 1) * (h + 1)), Vec3());
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y)
            _vertices[static_cast<size_t>(x * (h + 1) + y)] = Vec3(x * _step.x, y * _step.y, 0);
    _originalVertices = _vertices;
}

// ---- TiledGrid3D

TiledGrid3D* TiledGrid3D::create(const Size& gridSize) {
    return makeGrid<TiledGrid3D>(gridSize, nullptr, false, false);
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    standin::record("TiledGrid3D", "create",
                    {standin::text(gridSize), texture ? "texture" : "nil", standin::text(flipped)});
    return makeGrid<TiledGrid3D>(gridSize, texture, flipped, true);
}

int TiledGrid3D::index(const Vec2& pos) const {
    const int w = cells(_gridSize.width), h = cells(_gridSize.height);
    const int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
    if (pos.x < 0 || pos.y < 0 || x >= w || y >= h) return -1;
    const int i = x * h + y;
    return i < static_cast<int>(_tiles.size()) ? i : -1;
}

Quad3 TiledGrid3D::getTile(const Vec2& pos) const {
    const int i = index(pos);
    return i < 0 ? Quad3() : _tiles[static_cast<size_t>(i)];
}

Quad3 TiledGrid3D::getOriginalTile(const Vec2& pos) const {
    const int i = index(pos);
    return i < 0 ? Quad3() : _originalTiles[static_cast<size_t>(i)];
}

void TiledGrid3D::setTile(const Vec2& pos, const Quad3& coords) {
    const int i = index(pos);
    if (i >= 0) _tiles[static_cast<size_t>(i)] = coords;
}

void TiledGrid3D::reuse() {
    if (_reuseGrid > 0) {
        _originalTiles = _tiles;
        --_reuseGrid;
    }
}

void TiledGrid3D::calculateVertexPoints() {
    const int w = cells(_gridSize.width), h = cells(_gridSize.height);
    _tiles.assign(static_cast<size_t>(w * h), Quad3());
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const float x1 = x * _step.x, x2 = x1 + _step.x;
            const float y1 = y * _step.y, y2 = y1 + _step.y;
            _tiles[static_cast<size_t>(x * h + y)] = {Vec3(x1, y1, 0), Vec3(x2, y1, 0),
                                                      Vec3(x1, y2, 0), Vec3(x2, y2, 0)};
        }
    }
    _originalTiles = _tiles;
}

}  // namespace cocos2d
