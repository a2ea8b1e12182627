#pragma once
// Grids: the mesh through which a node grid draws its children. A grid of W x H cells spans the
// window: its step is the window size in points over the grid size, as the frame draws in points
// whatever the content scale. A 3-D grid keeps (W + 1) x (H + 1) vertices, a tiled grid four
// corners for each of its W x H tiles; each keeps the original positions and the current ones
// that grid effects change.
//
// Drawing through a grid: beforeDraw starts taking what is visited into the grid's texture (of the
// window's size in pixels, which the grid makes when it first draws unless it was given one), under
// a 2D projection over the window; afterDraw(target) draws that into the texture, restores the
// projection and queues the blit: the deformed mesh (or the tiles) textured with the picture, under
// the frame's projection, in the target's place.

#include <cstddef>
#include <vector>

#include "base/Ref.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/FramebufferTarget.h"

namespace cocos2d {

class Node;
class Texture2D;

// The four corners of one tile.
struct Quad3 {
    Vec3 bl, br, tl, tr;
};

class GridBase : public Ref {
public:
    static GridBase* create(const Size& gridSize);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);
    ~GridBase() override;

    // False for a size below zero, not a number, or of more than 2^20 cells. Lays the vertices
    // out by the size, so a grid made by its constructor and initialised by a script is whole.
    bool initWithSize(const Size& gridSize);
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);

    const Size& getGridSize() const { return _gridSize; }
    // Stored as given; calculateVertexPoints() lays the grid out by it.
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    // The whole cells the grid size holds along each side: none for a size of more cells than a
    // grid takes (one set after the grid was made), so no layout or effect walks them.
    struct Cells {
        int columns, rows;
    };
    Cells getCells() const;
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }
    bool isTextureFlipped() const { return _isTextureFlipped; }
    // A change lays the vertices and texture coordinates out afresh.
    void setTextureFlipped(bool flipped);
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    Texture2D* getTexture() const { return _texture; }

    // A beforeDraw while one is open, or an afterDraw without one, is ignored.
    void beforeDraw();
    void afterDraw(Node* target);
    // The GL state of the blit: the depth test for grids that need it, and back.
    virtual void beforeBlit() {}
    virtual void afterBlit() {}
    // Draws the mesh textured with the grid's picture now (nothing without GL or a texture).
    virtual void blit() {}
    // With reuses left, the current positions become the original ones and one reuse is spent.
    virtual void reuse();
    // Lays the vertices out afresh from the grid size and step.
    virtual void calculateVertexPoints() {}
    // Projects the window's points one to one onto the texture (orthographic, identity view).
    void set2DProjection();

protected:
    // The extent in points texture coordinates divide by, and the height flipped ones count
    // down from: a given texture's pixels, or the window that the grid's own picture holds.
    Size textureExtent() const;
    float textureImageHeight() const;
    // Draws count triangles of the positions (3 floats each) and texture coordinates with the
    // grid's texture; the caller's state applies.
    void drawMesh(const float* positions, const float* texCoords, const unsigned int* indices,
                  std::size_t count);

    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Texture2D* _texture = nullptr;  // retained
    Vec2 _step;
    bool _isTextureFlipped = false;

private:
    // The framebuffer over the texture, on the context it was made in.
    bool bindTarget();

    FramebufferTarget _target;
    std::size_t _groupMark = 0;
    bool _drawing = false;
    bool _ownTexture = false;  // the texture is the picture the grid made (window pixels)
};

class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);

    // Vertex (x, y) with 0 <= x <= width and 0 <= y <= height; outside the grid, the origin.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getOriginalVertex(const Vec2& pos) const;
    // Ignored outside the grid.
    void setVertex(const Vec2& pos, const Vec3& vertex);

    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }
    void setNeedDepthTestForBlit(bool needDepthTest) { _needDepthTestForBlit = needDepthTest; }

    void reuse() override;
    void calculateVertexPoints() override;
    void beforeBlit() override;
    void afterBlit() override;
    void blit() override;

private:
    int index(const Vec2& pos) const;

    std::vector<Vec3> _vertices;
    std::vector<Vec3> _originalVertices;
    std::vector<Vec2> _texCoords;
    std::vector<unsigned int> _indices;
    bool _needDepthTestForBlit = false;
    bool _oldDepthTest = false, _oldDepthMask = true;
};

class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);

    // Tile (x, y) with 0 <= x < width and 0 <= y < height; outside the grid, all zeros.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getOriginalTile(const Vec2& pos) const;
    // Ignored outside the grid.
    void setTile(const Vec2& pos, const Quad3& coords);

    void reuse() override;
    void calculateVertexPoints() override;
    void blit() override;

private:
    int index(const Vec2& pos) const;

    std::vector<Quad3> _tiles;
    std::vector<Quad3> _originalTiles;
    std::vector<Vec2> _texCoords;  // four a tile
    std::vector<unsigned int> _indices;
};

}  // namespace cocos2d
