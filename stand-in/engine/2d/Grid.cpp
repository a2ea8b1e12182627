/*
 * Draws a node's scene into a picture and then draws that picture back as a mesh that effects can
 * deform. beforeDraw pushes both matrix stacks, loads a window-sized orthographic projection and
 * opens a renderer group. afterDraw draws that group into the grid's texture through a
 * framebuffer, restores the framebuffer, viewport and matrices, and queues a command that runs
 * beforeBlit, blit and afterBlit. Grid3D keeps a lattice of (w+1)×(h+1) shared vertices, while
 * TiledGrid3D gives each cell four corners of its own so tiles can move apart. Both rebuild their
 * positions, texture coordinates and indices in calculateVertexPoints, and keep an original copy
 * that reuse refreshes while _reuseGrid counts down.
 */
#include "2d/Grid.h"

#include <GL/glew.h>

#include <algorithm>
#include <new>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Texture2D.h"
#include "renderer/ccGLStateCache.h"
#include "standin/Journal.h"

namespace cocos2d {

namespace {

// Answers an autoreleased grid. When init fails, the new grid is deleted and null is answered.
// withTexture picks the init overload; the texture may still be null.
template <class T>
T* makeGrid(const Size& gridSize, Texture2D* texture, bool flipped, bool withTexture) {
    auto* grid = new (std::nothrow) T();
    if (grid && (withTexture ? grid->initWithSize(gridSize, texture, flipped)
                             : grid->initWithSize(gridSize))) {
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
    // Fractions are dropped: 2.7 gives 2 and 0.5 gives 0. NaN fails both comparisons and gives 0.
    return extent >= 1 && extent <= kMaxCells ? static_cast<int>(extent) : 0;
}

}  // namespace

// ---- GridBase

GridBase::Cells GridBase::getCells() const {
    const int w = cells(_gridSize.width), h = cells(_gridSize.height);
    // The product is taken in double, so a 2000×2000 grid (4,000,000 cells, above 2^20) reads as
    // no cells instead of overflowing int.
    if (static_cast<double>(w) * h > kMaxCells) return {0, 0};
    return {w, h};
}

GridBase* GridBase::create(const Size& gridSize) {
    return makeGrid<GridBase>(gridSize, nullptr, false, false);
}

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return makeGrid<GridBase>(gridSize, texture, flipped, true);
}

// blit hands arrays of Vec3 and Quad3 to GL as tightly packed floats with stride 0, which needs
// these sizes.
static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Quad3) == 4 * sizeof(Vec3),
              "positions are handed to GL as packed floats");

GridBase::~GridBase() {
    _target.release();
    retain_into<Texture2D>(_texture, nullptr);
}

bool GridBase::initWithSize(const Size& gridSize) { return initWithSize(gridSize, nullptr, false); }

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    // A NaN side fails >= 0 and is refused. Fractional sides are accepted, and getCells truncates
    // them.
    if (!(gridSize.width >= 0 && gridSize.height >= 0) ||
        static_cast<double>(gridSize.width) * gridSize.height > kMaxCells ||
        gridSize.width > kMaxCells || gridSize.height > kMaxCells)
        return false;
    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;
    _isTextureFlipped = flipped;
    // Init again drops the old framebuffer, takes the new texture through retain_into, and clears
    // the own-texture flag.
    _target.release();
    // Without a texture given, the grid makes its own when it first draws.
    retain_into(_texture, texture);
    _ownTexture = false;
    // The grid spans its texture, or the window (in points) when it has none.
    const Size extent =
        texture ? texture->getContentSizeInPixels() : Director::getInstance()->getWinSize();
    // Texture 480×320 in content pixels with a 10×8 grid gives a step of 48×40. A side of 0 gives
    // a step of 0.
    _step = Vec2(gridSize.width > 0 ? extent.width / gridSize.width : 0,
                 gridSize.height > 0 ? extent.height / gridSize.height : 0);
    calculateVertexPoints();
    return true;
}

void GridBase::setTextureFlipped(bool flipped) {
    if (flipped == _isTextureFlipped) return;
    _isTextureFlipped = flipped;
    calculateVertexPoints();
}

void GridBase::reuse() {
    if (_reuseGrid > 0) --_reuseGrid;
}

Size GridBase::textureExtent() const {
    // A given texture's full pixel size divides the positions, which come from its content size.
    // Content 480×320 in a 512×512 texture gives a top u of 480/512 = 0.9375.
    if (_texture && !_ownTexture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0)
        return Size(static_cast<float>(_texture->getPixelsWide()),
                    static_cast<float>(_texture->getPixelsHigh()));
    return Director::getInstance()->getWinSize();  // the grid's own picture: the window
}

float GridBase::textureImageHeight() const {
    // Flipping mirrors about the content height, so v = (imageH - py) / extent.height stays inside
    // the content.
    return _texture && !_ownTexture ? _texture->getContentSizeInPixels().height
                                    : textureExtent().height;
}

bool GridBase::bindTarget() {
    // With no current context, nothing is drawn into the picture and afterDraw takes its other
    // branch.
    const void* context = HeadlessGLContext::currentHandle();
    if (!context) return false;
    if (!_texture) {
        // The grid's own picture: the window in pixels. A window wider or taller than the
        // largest picture (or of no number) gets none, as a render texture would not.
        const Size px = Director::getInstance()->getWinSizeInPixels();
        const int width = heldToInt(px.width, 0, Image::kMaxSide + 1);
        const int height = heldToInt(px.height, 0, Image::kMaxSide + 1);
        // Each side is held to at most one past Image::kMaxSide, so a window that is too large
        // reads as above the limit and gets no picture.
        if (width > Image::kMaxSide || height > Image::kMaxSide) return false;
        auto* own = new (std::nothrow) Texture2D();
        if (!own) return false;
        if (own->initAsRenderTarget(width, height)) retain_into(_texture, own);
        // This drops the creation reference. retain_into has taken its own when init succeeded;
        // when init failed, the texture goes.
        own->release();
        if (!_texture) return false;
        // An own texture makes textureExtent and textureImageHeight use the window.
        _ownTexture = true;
    }
    // A framebuffer belongs to one context, so a new or changed context gets a new target for the
    // same texture.
    if (_target.context != context) {
        const GLuint name = _texture->getName();
        return name && _target.make(name, _texture->getPixelsWide(), _texture->getPixelsHigh());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _target.fbo);
    return _target.fbo != 0;
}

void GridBase::set2DProjection() {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (win.width > 0 && win.height > 0) {
        Mat4 ortho;  // x in [0, w], y in [0, h], z in [-1, 1]
        ortho.m[0] = 2.0f / win.width;
        ortho.m[5] = 2.0f / win.height;
        ortho.m[10] = -1.0f;
        ortho.m[12] = -1.0f;
        ortho.m[13] = -1.0f;
        director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
    }
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void GridBase::beforeDraw() {
    // _drawing pairs beforeDraw with afterDraw. A repeated beforeDraw, or an afterDraw without
    // one, does nothing, which keeps the pushes and pops balanced.
    if (_drawing) return;
    _drawing = true;
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    set2DProjection();
    // The mark is where the target's commands begin; afterDraw ends the group there.
    _groupMark = director->getRenderer()->beginGroup();
}

void GridBase::afterDraw(Node* target) {
    if (!_drawing) return;
    _drawing = false;
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    GLint oldFBO = 0, viewport[4] = {};
    const bool gl = HeadlessGLContext::isAnyCurrent();
    if (gl) {
        // The caller's framebuffer and viewport are saved so the picture's can be undone
        // afterwards.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    if (gl && bindTarget()) {
        glViewport(0, 0, _texture->getPixelsWide(), _texture->getPixelsHigh());
        GLfloat oldClear[4] = {};
        // The picture is cleared to transparent each time, and the caller's clear colour is put
        // back.
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClear);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearColor(oldClear[0], oldClear[1], oldClear[2], oldClear[3]);
        renderer->endGroup(_groupMark);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    } else {
        renderer->endGroup(_groupMark);  // nowhere to draw: the picture stays as it was
    }
    // These match the two pushes in beforeDraw.
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    CustomCommand blitCommand;
    // The blit sorts with the scene at the target's global Z, or at 0 without a target.
    blitCommand.init(target ? target->getGlobalZOrder() : 0.0f);
    // The command calls back into this grid, so the grid must still exist when the renderer runs
    // it.
    blitCommand.func = [this] {
        beforeBlit();
        blit();
        afterBlit();
    };
    renderer->addCommand(&blitCommand, this);
}

void GridBase::drawMesh(const float* positions, const float* texCoords, const unsigned int* indices,
                        std::size_t count) {
    // A missing texture, an empty mesh or no current context draws nothing.
    if (!_texture || count == 0 || !HeadlessGLContext::isAnyCurrent()) return;
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture->getName());
    // The picture holds colours already multiplied by their alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With no buffers bound, the attribute and index pointers are read from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                            (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    // count is in triangles, so GL gets count * 3 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 3), GL_UNSIGNED_INT, indices);
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(count * 3);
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
    // Vertices are stored column by column. In a 4×3 grid, vertex (2, 1) is 2 * 4 + 1 = 9, and x
    // may equal w for the right edge.
    const auto [w, h] = getCells();
    const int x = heldToInt(pos.x), y = heldToInt(pos.y);
    // Outside the lattice, -1 makes the getters answer a zero Vec3 and makes setVertex do nothing.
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
        // While reuses remain, the current, deformed vertices become the originals the next effect
        // starts from.
        _originalVertices = _vertices;
        --_reuseGrid;
    }
}

void Grid3D::calculateVertexPoints() {
    const auto [w, h] = getCells();
    const Size extent = textureExtent();
    const float imageH = textureImageHeight();
    // A grid of no cells still gets one vertex and no indices.
    const size_t count = static_cast<size_t>((w + 1) * (h + 1));
    _vertices.assign(count, Vec3());
    _texCoords.assign(count, Vec2());
    for (int x = 0; x <= w; ++x) {
        for (int y = 0; y <= h; ++y) {
            const size_t i = static_cast<size_t>(x * (h + 1) + y);
            const float px = x * _step.x, py = y * _step.y;
            _vertices[i] = Vec3(px, py, 0);
            _texCoords[i] =
                Vec2(px / extent.width, (_isTextureFlipped ? imageH - py : py) / extent.height);
        }
    }
    _originalVertices = _vertices;
    // Two triangles a cell: (a, b, d) and (b, c, d), a its lower left, counter-clockwise.
    _indices.clear();
    _indices.reserve(static_cast<size_t>(w * h * 6));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const auto a = static_cast<unsigned int>(x * (h + 1) + y);
            const auto b = static_cast<unsigned int>((x + 1) * (h + 1) + y);
            // b is the same row in the next column, and +1 is the vertex above. With h = 3, cell
            // (0, 0) gives 0, 4, 1 and 4, 5, 1.
            _indices.insert(_indices.end(), {a, b, a + 1, b, b + 1, a + 1});
        }
    }
}

void Grid3D::beforeBlit() {
    if (!_needDepthTestForBlit || !HeadlessGLContext::isAnyCurrent()) return;
    // The depth state is saved only when the blit needs a depth test, and afterBlit restores under
    // the same condition.
    _oldDepthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    _oldDepthMask = mask;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void Grid3D::afterBlit() {
    if (!_needDepthTestForBlit || !HeadlessGLContext::isAnyCurrent()) return;
    if (_oldDepthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(_oldDepthMask ? GL_TRUE : GL_FALSE);
}

void Grid3D::blit() {
    drawMesh(reinterpret_cast<const float*>(_vertices.data()),
             reinterpret_cast<const float*>(_texCoords.data()), _indices.data(),
             _indices.size() / 3);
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
    const auto [w, h] = getCells();
    const int x = heldToInt(pos.x), y = heldToInt(pos.y);
    // Tiles run x from 0 to w - 1. In a 4×3 grid, tile (2, 1) is 2 * 3 + 1 = 7.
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
    const auto [w, h] = getCells();
    const Size extent = textureExtent();
    const float imageH = textureImageHeight();
    auto tex = [&](float px, float py) {
        return Vec2(px / extent.width, (_isTextureFlipped ? imageH - py : py) / extent.height);
    };
    // Each tile has four corners of its own, so texture coordinates come four to a tile, in tile
    // order.
    _tiles.assign(static_cast<size_t>(w * h), Quad3());
    _texCoords.assign(static_cast<size_t>(w * h * 4), Vec2());
    _indices.resize(static_cast<size_t>(w * h * 6));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const float x1 = x * _step.x, x2 = x1 + _step.x;
            const float y1 = y * _step.y, y2 = y1 + _step.y;
            const size_t i = static_cast<size_t>(x * h + y);
            _tiles[i] = {Vec3(x1, y1, 0), Vec3(x2, y1, 0), Vec3(x1, y2, 0), Vec3(x2, y2, 0)};
            _texCoords[i * 4] = tex(x1, y1);
            _texCoords[i * 4 + 1] = tex(x2, y1);
            _texCoords[i * 4 + 2] = tex(x1, y2);
            _texCoords[i * 4 + 3] = tex(x2, y2);
            // The tile's corners: bl, br, tl, tr; triangles (bl, br, tl) and (tr, tl, br).
            const auto v = static_cast<unsigned int>(i * 4);
            std::copy_n(
                std::initializer_list<unsigned int>{v, v + 1, v + 2, v + 3, v + 2, v + 1}.begin(),
                6, _indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
    }
    // The originals start equal to the untouched tiles.
    _originalTiles = _tiles;
}

void TiledGrid3D::blit() {
    // Read as floats, each Quad3 is 12 floats, so mesh vertex n is corner n % 4 of tile n / 4,
    // matching _texCoords.
    drawMesh(reinterpret_cast<const float*>(_tiles.data()),
             reinterpret_cast<const float*>(_texCoords.data()), _indices.data(),
             _indices.size() / 3);
}

}  // namespace cocos2d
