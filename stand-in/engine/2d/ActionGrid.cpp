/*
 * Implements grid effects: actions that, started on a NodeGrid, give it a Grid3D or TiledGrid3D
 * and on each update rewrite its vertices or tiles. Most effects rebuild every frame from the
 * grid's original positions, so distortions do not pile up. GridAction::startWithTarget either
 * reuses the node's current grid or installs a fresh one from getGrid. Grid3DAction and
 * TiledGrid3DAction wrap the grid's getters and setters, and each effect's update returns early
 * when the target holds no grid of its kind. Each create stores its settings before
 * initWithDuration through makeEffect, and clone calls create again with them. ReversedGridAction
 * and ReverseTime run another action backwards; StopGrid and ReuseGrid are instant actions that
 * switch off the current grid or add to its reuse count.
 */
#include "2d/ActionGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numeric>
#include <utility>

#include "2d/NodeGrid.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/Random.h"
#include "base/RetainInto.h"
#include "standin/Journal.h"
#include "base/LetGoAfterDestructors.h"

namespace cocos2d {

namespace {

// A float constant, so the sin, cos and pow calls below use their float overloads.
constexpr float kPi = 3.14159265358979323846f;

// Makes an effect: T() with its settings applied by init, autoreleased; null when init fails.
template <class T, class Init>
T* makeEffect(Init&& init) {
    auto* effect = new (std::nothrow) T();
    // init runs before autorelease, so an object whose init fails is deleted outright and never
    // enters the autorelease pool.
    if (effect && init(effect)) {
        effect->autorelease();
        return effect;
    }
    delete effect;
    return nullptr;
}

// A shake offset in [-range, range) (counted in 64 bits: twice the largest range is no int).
float shake(int range) {
    // A range of 0 or less adds no offset. With range 3, random_below(6) gives 0 to 5, and
    // subtracting 3 gives -3 to 2.
    if (range <= 0) return 0;
    return static_cast<float>(static_cast<int64_t>(random_below(static_cast<uint32_t>(range) * 2)) -
                              range);
}

void shakeQuad(Quad3* q, int range, bool z) {
    // All four corners get x offsets, then all four get y, then z. Each corner is drawn
    // separately, so a tile's corners do not move together, and this draw order decides which
    // random value lands where for a given seed.
    for (Vec3* v : {&q->bl, &q->br, &q->tl, &q->tr}) v->x += shake(range);
    for (Vec3* v : {&q->bl, &q->br, &q->tl, &q->tr}) v->y += shake(range);
    if (z)
        for (Vec3* v : {&q->bl, &q->br, &q->tl, &q->tr}) v->z += shake(range);
}

// The order 0 .. count - 1 shuffled by the engine's generator, seeded first unless the seed is
// the "no seed" value.
std::vector<unsigned int> shuffledOrder(unsigned int count, unsigned int seed) {
    // The all-ones value leaves the generator in its current state; any other seed is applied
    // first, so the same seed gives the same order.
    if (seed != static_cast<unsigned int>(-1)) random_seed(seed);
    std::vector<unsigned int> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Shuffles from the top: for count 4, i takes 3, 2 and 1, each swapped with an index at or
    // below i. A count of 0 or 1 leaves the order unchanged.
    for (unsigned int i = count; i-- > 1;) std::swap(order[i], order[random_below(i + 1)]);
    return order;
}

}  // namespace

// ---- GridAction

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    // The grid size is only stored here; getGrid reads it when the action starts and has to build
    // a grid.
    ActionInterval::initWithDuration(duration);
    _gridSize = gridSize;
    return true;
}

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    NodeGrid* node = gridNodeTarget();
    // A target that is not a NodeGrid leaves the action running with no grid, and each effect's
    // update then finds none and returns.
    if (!node) {
        log("GridAction: the target is no node grid; the effect changes nothing");
        return;
    }
    GridBase* current = node->getGrid();
    // The node's grid is reused only when it has a reuse count above 0, is active and has the same
    // size; this effect then keeps drawing on it.
    if (current && current->getReuseGrid() > 0 && current->isActive() &&
        current->getGridSize().equals(_gridSize)) {
        current->reuse();
        return;
    }
    // An active grid that cannot be reused is switched off before the new grid replaces it.
    if (current && current->isActive()) current->setActive(false);
    GridBase* grid = getGrid();
    // getGrid may return null, in which case the node is given null and nothing is activated.
    node->setGrid(grid);
    if (grid) grid->setActive(true);
}

// Uses _originalTarget, so the node looked up is the one the action was started on.
NodeGrid* GridAction::gridNodeTarget() const { return dynamic_cast<NodeGrid*>(_originalTarget); }

GridAction* GridAction::reverse() const {
    // The base reverse wraps a fresh copy in ReversedGridAction; a copy that is null or not a
    // GridAction gives null.
    auto* copy = dynamic_cast<GridAction*>(clone());
    return copy ? ReversedGridAction::create(copy) : nullptr;
}

GridBase* GridAction::targetGrid() const {
    NodeGrid* node = gridNodeTarget();
    return node ? node->getGrid() : nullptr;
}

int GridAction::columns() const {
    GridBase* grid = targetGrid();
    // Counts come from the grid the node holds now and are 0 when it has none, so the effects'
    // loops then run zero times.
    return grid ? grid->getCells().columns : 0;
}

int GridAction::rows() const {
    GridBase* grid = targetGrid();
    return grid ? grid->getCells().rows : 0;
}

// ---- Grid3DAction, TiledGrid3DAction

GridBase* Grid3DAction::getGrid() { return Grid3D::create(_gridSize); }

// Null when the node holds a tiled grid or no grid; the vertex getters below then return a zero
// vector, and setVertex does nothing.
Grid3D* Grid3DAction::grid3D() const { return dynamic_cast<Grid3D*>(targetGrid()); }

Vec3 Grid3DAction::getVertex(const Vec2& position) const {
    Grid3D* g = grid3D();
    return g ? g->getVertex(position) : Vec3();
}

Vec3 Grid3DAction::getOriginalVertex(const Vec2& position) const {
    Grid3D* g = grid3D();
    return g ? g->getOriginalVertex(position) : Vec3();
}

void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex) {
    if (Grid3D* g = grid3D()) g->setVertex(position, vertex);
}

GridBase* TiledGrid3DAction::getGrid() { return TiledGrid3D::create(_gridSize); }

// Null when the node holds a plain Grid3D or no grid; the tile getters below then return a zeroed
// quad, and setTile does nothing.
TiledGrid3D* TiledGrid3DAction::tiledGrid() const {
    return dynamic_cast<TiledGrid3D*>(targetGrid());
}

Quad3 TiledGrid3DAction::getTile(const Vec2& position) const {
    TiledGrid3D* g = tiledGrid();
    return g ? g->getTile(position) : Quad3();
}

Quad3 TiledGrid3DAction::getOriginalTile(const Vec2& position) const {
    TiledGrid3D* g = tiledGrid();
    return g ? g->getOriginalTile(position) : Quad3();
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& coords) {
    if (TiledGrid3D* g = tiledGrid()) g->setTile(position, coords);
}

// ---- the 3-D effects

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves,
                         float amplitude) {
    return makeEffect<Waves3D>([&](Waves3D* e) {
        e->_waves = waves;
        e->_amplitude = amplitude;
        // Settings are written before initWithDuration, so if init fails they are discarded along
        // with the object.
        return e->initWithDuration(duration, gridSize);
    });
}

void Waves3D::update(float time) {
    if (!grid3D()) return;
    // Vertices run to columns() and rows() inclusive: a 10 by 10 grid has 11 by 11 vertices.
    for (int i = 0; i <= columns(); ++i) {
        for (int j = 0; j <= rows(); ++j) {
            Vec3 v = getOriginalVertex(Vec2(i, j));
            // As time goes from 0 to 1 the phase advances by 2 pi times _waves, giving _waves full
            // periods. The (v.x + v.y) * 0.01 term staggers the wave across the grid, and
            // _amplitudeRate scales the height.
            v.z += std::sin(kPi * time * _waves * 2 + (v.y + v.x) * 0.01f) * _amplitude *
                   _amplitudeRate;
            setVertex(Vec2(i, j), v);
        }
    }
}

FlipX3D* FlipX3D::create(float duration) {
    // A single cell, so the four corner vertices are the whole grid.
    return makeEffect<FlipX3D>(
        [&](FlipX3D* e) { return e->initWithDuration(duration, Size(1, 1)); });
}

void FlipX3D::update(float time) {
    if (!grid3D()) return;
    float angle = kPi * time;  // 180 degrees
    const float mz = std::sin(angle);
    angle = angle / 2.0f;  // x calculates degrees from 0 to 90
    const float mx = std::cos(angle);
    // Comparing the x values of the two corners tells whether the grid is mirrored. Either way, a
    // and b are the edge with the smaller x, and x is the larger x.
    const float x0 = getOriginalVertex(Vec2(1, 1)).x;
    const float x1 = getOriginalVertex(Vec2(0, 0)).x;
    Vec2 a, b, c, d;
    float x;
    if (x0 > x1) {  // normal grid
        a = Vec2(0, 0), b = Vec2(0, 1), c = Vec2(1, 0), d = Vec2(1, 1), x = x0;
    } else {  // reversed grid
        c = Vec2(0, 0), d = Vec2(0, 1), a = Vec2(1, 0), b = Vec2(1, 1), x = x1;
    }
    // At time 0.5 with x = 100: mz = 1 and mx = cos(pi/4) ≈ 0.707, so diffX ≈ 29.3 and diffZ = 25.
    // At time 1, diffX = 100, so the two edges have traded places.
    const float diffX = x - x * mx;
    const float diffZ = std::fabs(std::floor((x * mz) / 4.0f));
    // The near edge's x is set outright while the far edge's x is moved, and z pushes the two
    // edges apart in depth.
    for (const Vec2& p : {a, b}) {
        Vec3 v = getOriginalVertex(p);
        v.x = diffX;
        v.z += diffZ;
        setVertex(p, v);
    }
    for (const Vec2& p : {c, d}) {
        Vec3 v = getOriginalVertex(p);
        v.x -= diffX;
        v.z -= diffZ;
        setVertex(p, v);
    }
}

FlipY3D* FlipY3D::create(float duration) {
    return makeEffect<FlipY3D>(
        [&](FlipY3D* e) { return e->initWithDuration(duration, Size(1, 1)); });
}

void FlipY3D::update(float time) {
    if (!grid3D()) return;
    float angle = kPi * time;
    const float mz = std::sin(angle);
    angle = angle / 2.0f;
    const float my = std::cos(angle);
    const float y0 = getOriginalVertex(Vec2(1, 1)).y;
    const float y1 = getOriginalVertex(Vec2(0, 0)).y;
    Vec2 a, b, c, d;
    float y;
    // Same as FlipX3D on the y axis: in both branches a and c are the edge with the smaller y, and
    // y is the larger y.
    if (y0 > y1) {
        a = Vec2(0, 0), b = Vec2(0, 1), c = Vec2(1, 0), d = Vec2(1, 1), y = y0;
    } else {
        b = Vec2(0, 0), a = Vec2(0, 1), d = Vec2(1, 0), c = Vec2(1, 1), y = y1;
    }
    const float diffY = y - y * my;
    const float diffZ = std::fabs(std::floor((y * mz) / 4.0f));
    for (const Vec2& p : {a, c}) {
        Vec3 v = getOriginalVertex(p);
        v.y = diffY;
        v.z += diffZ;
        setVertex(p, v);
    }
    for (const Vec2& p : {b, d}) {
        Vec3 v = getOriginalVertex(p);
        v.y -= diffY;
        v.z -= diffZ;
        setVertex(p, v);
    }
}

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius) {
    return makeEffect<Lens3D>([&](Lens3D* e) {
        e->_position = position;
        e->_radius = radius;
        return e->initWithDuration(duration, gridSize);
    });
}

void Lens3D::setPosition(const Vec2& position) {
    // Each setter marks _dirty only on a real change, so update lays the lens again only when
    // something differs.
    if (!(position == _position)) {
        _position = position;
        _dirty = true;
    }
}

void Lens3D::setLensEffect(float lensEffect) {
    if (lensEffect == _lensEffect) return;
    _lensEffect = lensEffect;
    _dirty = true;
}

void Lens3D::setConcave(bool concave) {
    if (concave == _concave) return;
    _concave = concave;
    _dirty = true;
}

void Lens3D::startWithTarget(Node* target) {
    Grid3DAction::startWithTarget(target);
    // A restart always lays the lens again, since the node may now hold a fresh grid.
    _dirty = true;
}

// The lens does not change over time: it is laid once, and again after its centre, effect or
// side changes.
void Lens3D::update(float) {
    if (!_dirty || !grid3D()) return;
    for (int i = 0; i <= columns(); ++i) {
        for (int j = 0; j <= rows(); ++j) {
            Vec3 v = getOriginalVertex(Vec2(i, j));
            Vec2 vect = _position - Vec2(v.x, v.y);
            const float length = vect.length();
            if (length < _radius) {
                // preLog is 1 at the centre and near 0 at the rim; an exact 0 is raised to 0.001
                // so the log stays finite.
                float preLog = (_radius - length) / _radius;
                if (preLog == 0) preLog = 0.001f;
                // This is preLog raised to the power _lensEffect, times the radius. With radius
                // 100, length 50 and lensEffect 0.7: preLog = 0.5, and newRadius = 0.5^0.7 * 100 ≈
                // 61.6.
                const float newRadius = std::exp(std::log(preLog) * _lensEffect) * _radius;
                // The centre vertex, at length 0, has no direction and keeps its z. Elsewhere z
                // moves by newRadius * _lensEffect, downward when concave.
                if (length > 0) {
                    const Vec2 newVect = vect.getNormalized() * newRadius;
                    v.z += (_concave ? -1.0f : 1.0f) * newVect.length() * _lensEffect;
                }
            }
            // Vertices outside the radius are written back at their original place, which clears
            // any earlier lens laid there.
            setVertex(Vec2(i, j), v);
        }
    }
    _dirty = false;
}

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius,
                           unsigned int waves, float amplitude) {
    return makeEffect<Ripple3D>([&](Ripple3D* e) {
        e->_position = position;
        e->_radius = radius;
        e->_waves = waves;
        e->_amplitude = amplitude;
        return e->initWithDuration(duration, gridSize);
    });
}

void Ripple3D::update(float time) {
    if (!grid3D()) return;
    for (int i = 0; i <= columns(); ++i) {
        for (int j = 0; j <= rows(); ++j) {
            Vec3 v = getOriginalVertex(Vec2(i, j));
            // rate falls off with the square of the distance from the rim: halfway out, r / radius
            // = 0.5 and rate = 0.25. The phase term r * 0.1 makes the crests move outward as time
            // grows.
            const float length = (_position - Vec2(v.x, v.y)).length();
            if (length < _radius) {
                const float r = _radius - length;
                const float rate = std::pow(r / _radius, 2.0f);
                v.z += std::sin(time * kPi * _waves * 2 + r * 0.1f) * _amplitude * _amplitudeRate *
                       rate;
            }
            setVertex(Vec2(i, j), v);
        }
    }
}

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    return makeEffect<Shaky3D>([&](Shaky3D* e) {
        e->_randrange = range;
        e->_shakeZ = shakeZ;
        return e->initWithDuration(duration, gridSize);
    });
}

void Shaky3D::update(float) {
    if (!grid3D()) return;
    for (int i = 0; i <= columns(); ++i) {
        for (int j = 0; j <= rows(); ++j) {
            // Fresh offsets are drawn each frame from the original vertex, so the shake never
            // drifts away from the grid.
            Vec3 v = getOriginalVertex(Vec2(i, j));
            v.x += shake(_randrange);
            v.y += shake(_randrange);
            if (_shakeZ) v.z += shake(_randrange);
            setVertex(Vec2(i, j), v);
        }
    }
}

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    standin::record("Liquid", "create",
                    {standin::text(duration), standin::text(gridSize),
                     standin::text(static_cast<double>(waves)), standin::text(amplitude)});
    return makeEffect<Liquid>([&](Liquid* e) {
        e->_waves = waves;
        e->_amplitude = amplitude;
        return e->initWithDuration(duration, gridSize);
    });
}

// The border vertices stay where they are.
void Liquid::update(float time) {
    if (!grid3D()) return;
    // The loops run from 1 to one below the count, so a grid one cell wide or high leaves every
    // vertex in place.
    for (int i = 1; i < columns(); ++i) {
        for (int j = 1; j < rows(); ++j) {
            Vec3 v = getOriginalVertex(Vec2(i, j));
            // x is moved by a wave in its own x and y by a wave in its own y, so the two axes
            // ripple independently.
            v.x += std::sin(time * kPi * _waves * 2 + v.x * 0.01f) * _amplitude * _amplitudeRate;
            v.y += std::sin(time * kPi * _waves * 2 + v.y * 0.01f) * _amplitude * _amplitudeRate;
            setVertex(Vec2(i, j), v);
        }
    }
}

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                     bool horizontal, bool vertical) {
    return makeEffect<Waves>([&](Waves* e) {
        e->_waves = waves;
        e->_amplitude = amplitude;
        e->_horizontal = horizontal;
        e->_vertical = vertical;
        return e->initWithDuration(duration, gridSize);
    });
}

void Waves::update(float time) {
    if (!grid3D()) return;
    for (int i = 0; i <= columns(); ++i) {
        for (int j = 0; j <= rows(); ++j) {
            Vec3 v = getOriginalVertex(Vec2(i, j));
            // _vertical moves x by a wave running along y, and _horizontal moves y by a wave
            // running along x. With both false, vertices are written back unchanged.
            if (_vertical)
                v.x +=
                    std::sin(time * kPi * _waves * 2 + v.y * 0.01f) * _amplitude * _amplitudeRate;
            if (_horizontal)
                v.y +=
                    std::sin(time * kPi * _waves * 2 + v.x * 0.01f) * _amplitude * _amplitudeRate;
            setVertex(Vec2(i, j), v);
        }
    }
}

Twirl* Twirl::create(float duration, const Size& gridSize, const Vec2& position,
                     unsigned int twirls, float amplitude) {
    return makeEffect<Twirl>([&](Twirl* e) {
        e->_position = position;
        e->_twirls = twirls;
        e->_amplitude = amplitude;
        return e->initWithDuration(duration, gridSize);
    });
}

void Twirl::update(float time) {
    if (!grid3D()) return;
    const Vec2 c = _position;
    for (int i = 0; i <= columns(); ++i) {
        for (int j = 0; j <= rows(); ++j) {
            Vec3 v = getOriginalVertex(Vec2(i, j));
            // avg is the vertex's offset in cells from the grid's middle, not from _position. In a
            // 10 by 10 grid, vertex (5, 5) has avg length 0 and does not turn.
            const Vec2 avg(i - _gridSize.width / 2.0f, j - _gridSize.height / 2.0f);
            const float amp = 0.1f * _amplitude * _amplitudeRate;
            // cos(pi/2 + ...) is 0 at time 0, so the twirl starts untwisted and then swings back
            // and forth _twirls times.
            const float a = avg.length() * std::cos(kPi / 2.0f + time * kPi * _twirls * 2) * amp;
            // Rotates the vertex's offset from _position by -a and places the result back around
            // that centre.
            const float dx = std::sin(a) * (v.y - c.y) + std::cos(a) * (v.x - c.x);
            const float dy = std::cos(a) * (v.y - c.y) - std::sin(a) * (v.x - c.x);
            v.x = c.x + dx;
            v.y = c.y + dy;
            setVertex(Vec2(i, j), v);
        }
    }
}

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize) {
    return makeEffect<PageTurn3D>(
        [&](PageTurn3D* e) { return e->initWithDuration(duration, gridSize); });
}

GridBase* PageTurn3D::getGrid() {
    Grid3D* grid = Grid3D::create(_gridSize);
    // The only effect here that turns this setting on for its grid.
    if (grid) grid->setNeedDepthTestForBlit(true);
    return grid;
}

// The page curls about a cone whose apex runs down the left edge and whose angle closes and
// opens again, while the page turns about the y axis.
void PageTurn3D::update(float time) {
    if (!grid3D()) return;
    // The apex ay stays at -100 for the first quarter and then sinks: at time 1, tt = 0.75 and ay
    // = -100 - 281.25 = -381.25.
    const float tt = std::max(0.0f, time - 0.25f);
    const float ay = -100 - tt * tt * 500;
    const float deltaTheta = std::sqrt(time);
    // theta starts at pi/2, narrows to pi/4 at time 0.25 (where sqrt gives 0.5) and widens back to
    // pi/2 at time 1.
    const float theta = deltaTheta > 0.5f ? (kPi / 2) * deltaTheta : (kPi / 2) * (1 - deltaTheta);
    // The turn about y goes from 2 pi at time 0 to pi at time 1.
    const float rotateByYAxis = (2 - time) * kPi;
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);
    for (int i = 0; i <= columns(); ++i) {
        for (int j = 0; j <= rows(); ++j) {
            Vec3 p = getOriginalVertex(Vec2(i, j));
            const float R = std::sqrt(p.x * p.x + (p.y - ay) * (p.y - ay));
            const float r = R * sinTheta;
            // alpha is the vertex's angle seen from the apex; dividing by sinTheta spreads it
            // around the cone as beta.
            const float alpha = std::asin(p.x / R);
            const float beta = alpha / sinTheta;
            const float cosBeta = std::cos(beta);
            // Past half a turn the point has wrapped around the cone: it stays on the spine.
            p.x = beta <= kPi ? r * std::sin(beta) : 0;
            p.y = R + ay - r * (1 - cosBeta) * sinTheta;
            p.z = r * (1 - cosBeta) * cosTheta;
            p.x = p.z * std::sin(rotateByYAxis) + p.x * std::cos(rotateByYAxis);
            p.z = p.z * std::cos(rotateByYAxis) - p.x * std::sin(rotateByYAxis);
            // Scaled down against the perspective, and never below the page underneath.
            p.z /= 7;
            if (p.z < 0.5f) p.z = 0.5f;
            setVertex(Vec2(i, j), p);
        }
    }
}

// ---- the tiled effects

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    standin::record("ShakyTiles3D", "create",
                    {standin::text(duration), standin::text(gridSize),
                     standin::text(static_cast<double>(range)), standin::text(shakeZ)});
    return makeEffect<ShakyTiles3D>([&](ShakyTiles3D* e) {
        e->_randrange = range;
        e->_shakeZ = shakeZ;
        return e->initWithDuration(duration, gridSize);
    });
}

void ShakyTiles3D::update(float) {
    if (!tiledGrid()) return;
    // Tiles are counted by cells, so these loops stop one short of the vertex loops above.
    for (int i = 0; i < columns(); ++i) {
        for (int j = 0; j < rows(); ++j) {
            Quad3 coords = getOriginalTile(Vec2(i, j));
            shakeQuad(&coords, _randrange, _shakeZ);
            setTile(Vec2(i, j), coords);
        }
    }
}

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range,
                                           bool shatterZ) {
    return makeEffect<ShatteredTiles3D>([&](ShatteredTiles3D* e) {
        e->_randrange = range;
        e->_shatterZ = shatterZ;
        return e->initWithDuration(duration, gridSize);
    });
}

void ShatteredTiles3D::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // _once is reset so each start shatters the tiles once more; later updates leave them where
    // they were thrown.
    _once = false;
}

void ShatteredTiles3D::update(float) {
    if (_once || !tiledGrid()) return;
    for (int i = 0; i < columns(); ++i) {
        for (int j = 0; j < rows(); ++j) {
            Quad3 coords = getOriginalTile(Vec2(i, j));
            shakeQuad(&coords, _randrange, _shatterZ);
            setTile(Vec2(i, j), coords);
        }
    }
    _once = true;
}

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    return makeEffect<ShuffleTiles>([&](ShuffleTiles* e) {
        e->_seed = seed;
        return e->initWithDuration(duration, gridSize);
    });
}

Size ShuffleTiles::getDelta(const Size& position) const {
    const int h = heldToInt(_gridSize.height);  // a script's size may be beyond any int
    // Tiles are numbered column by column: index = column * rows + row, so with height 4, tile (2,
    // 1) is index 9.
    if (h <= 0 || position.width < 0 || position.height < 0) return Size(0, 0);
    const size_t idx = heldToInt<size_t>(position.width * h + position.height);
    // Positions past the shuffled order give a zero delta instead of reading beyond it.
    if (idx >= _tilesOrder.size()) return Size(0, 0);
    // The shuffled value is decoded the same way: value 9 with height 4 gives x = 2, y = 1. The
    // delta is that cell minus the tile's own cell.
    const int x = static_cast<int>(_tilesOrder[idx]) / h;
    const int y = static_cast<int>(_tilesOrder[idx]) % h;
    return Size(static_cast<float>(x - heldToInt(position.width)),
                static_cast<float>(y - heldToInt(position.height)));
}

void ShuffleTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Both vectors are rebuilt on each start. With any seed but the all-ones value a restart
    // repeats the same shuffle, and the deltas are pushed in the column-by-column order that
    // update reads.
    _tilesOrder.clear();
    _deltas.clear();
    if (!tiledGrid()) return;
    const int w = columns(), h = rows();
    _tilesOrder = shuffledOrder(static_cast<unsigned int>(w * h), _seed);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) _deltas.push_back(getDelta(Size(i, j)));
}

void ShuffleTiles::update(float time) {
    TiledGrid3D* grid = tiledGrid();
    if (!grid) return;
    const Vec2 step = grid->getStep();
    size_t k = 0;
    for (int i = 0; i < columns(); ++i) {
        for (int j = 0; j < rows() && k < _deltas.size(); ++j, ++k) {
            // Each tile slides toward its target by delta * time * step, taken through heldToInt.
            // Delta (1, -2) with step (32, 32) at time 0.5 gives (16, -32).
            const float dx = static_cast<float>(heldToInt(_deltas[k].width * time * step.x));
            const float dy = static_cast<float>(heldToInt(_deltas[k].height * time * step.y));
            Quad3 coords = getOriginalTile(Vec2(i, j));
            for (Vec3* v : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
                v->x += dx;
                v->y += dy;
            }
            setTile(Vec2(i, j), coords);
        }
    }
}

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize) {
    return makeEffect<FadeOutTRTiles>(
        [&](FadeOutTRTiles* e) { return e->initWithDuration(duration, gridSize); });
}

float FadeOutTRTiles::testFunc(const Size& pos, float time) {
    // The front, n.x + n.y, is the diagonal the fade has reached. In a 10 by 10 grid at time 0.5
    // the front is 10: tile (3, 2) gives (5/10)^6 ≈ 0.016 and is almost gone, while tile (6, 6)
    // gives 1.2^6, above 1, and stays whole.
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    // At time 0 the front is 0; returning 1 keeps every tile whole instead of dividing by zero.
    if (n.x + n.y == 0.0f) return 1.0f;
    return std::pow((pos.width + pos.height) / (n.x + n.y), 6.0f);
}

void FadeOutTRTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

void FadeOutTRTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3()); }

void FadeOutTRTiles::transformTile(const Vec2& pos, float distance) {
    TiledGrid3D* grid = tiledGrid();
    if (!grid) return;
    Quad3 coords = getOriginalTile(pos);
    // Each corner moves inward by half a step times (1 - distance): distance 0.5 on a 32-point
    // step pulls each corner in by 8 points.
    const Vec2 half = grid->getStep() * (0.5f * (1.0f - distance));
    coords.bl.x += half.x;
    coords.bl.y += half.y;
    coords.br.x -= half.x;
    coords.br.y += half.y;
    coords.tl.x += half.x;
    coords.tl.y -= half.y;
    coords.tr.x -= half.x;
    coords.tr.y -= half.y;
    setTile(pos, coords);
}

void FadeOutTRTiles::update(float time) {
    if (!tiledGrid()) return;
    for (int i = 0; i < columns(); ++i) {
        for (int j = 0; j < rows(); ++j) {
            const float distance = testFunc(Size(i, j), time);
            // 0 hides a tile, 1 or more restores it, and anything in between shrinks it about its
            // centre. Only tile (0, 0) reaches exactly 0, which happens once time is above 0.
            if (distance == 0)
                turnOffTile(Vec2(i, j));
            else if (distance < 1)
                transformTile(Vec2(i, j), distance);
            else
                turnOnTile(Vec2(i, j));
        }
    }
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize) {
    return makeEffect<FadeOutBLTiles>(
        [&](FadeOutBLTiles* e) { return e->initWithDuration(duration, gridSize); });
}

float FadeOutBLTiles::testFunc(const Size& pos, float time) {
    // The front starts at the full width plus height and moves back toward the origin; tile (0, 0)
    // is guarded and always returns 1.
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    if (pos.width + pos.height == 0) return 1.0f;
    return std::pow((n.x + n.y) / (pos.width + pos.height), 6.0f);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize) {
    return makeEffect<FadeOutUpTiles>(
        [&](FadeOutUpTiles* e) { return e->initWithDuration(duration, gridSize); });
}

float FadeOutUpTiles::testFunc(const Size& pos, float time) {
    // Only the row matters here: at time 0.5 in a 10-row grid, row 3 gives 0.6^6 ≈ 0.047.
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    if (n.y == 0.0f) return 1.0f;
    return std::pow(pos.height / n.y, 6.0f);
}

void FadeOutUpTiles::transformTile(const Vec2& pos, float distance) {
    TiledGrid3D* grid = tiledGrid();
    if (!grid) return;
    Quad3 coords = getOriginalTile(pos);
    // Only y moves, so tiles shrink in height while keeping their full width.
    const float halfY = grid->getStep().y / 2 * (1.0f - distance);
    coords.bl.y += halfY;
    coords.br.y += halfY;
    coords.tl.y -= halfY;
    coords.tr.y -= halfY;
    setTile(pos, coords);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize) {
    return makeEffect<FadeOutDownTiles>(
        [&](FadeOutDownTiles* e) { return e->initWithDuration(duration, gridSize); });
}

float FadeOutDownTiles::testFunc(const Size& pos, float time) {
    // The front moves down from the top row, and row 0 is guarded the same way as tile (0, 0) in
    // FadeOutBLTiles.
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    if (pos.height == 0) return 1.0f;
    return std::pow(n.y / pos.height, 6.0f);
}

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize) {
    standin::record("TurnOffTiles", "create", {standin::text(duration), standin::text(gridSize)});
    // Passes the all-ones seed, so shuffledOrder leaves the generator's state as it is.
    return create(duration, gridSize, static_cast<unsigned int>(-1));
}

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    return makeEffect<TurnOffTiles>([&](TurnOffTiles* e) {
        e->_seed = seed;
        return e->initWithDuration(duration, gridSize);
    });
}

void TurnOffTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

void TurnOffTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3()); }

void TurnOffTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    _tilesOrder.clear();
    // The order covers every cell of the grid the node holds at start; without a tiled grid it
    // stays empty.
    if (tiledGrid())
        _tilesOrder = shuffledOrder(static_cast<unsigned int>(columns() * rows()), _seed);
}

void TurnOffTiles::update(float time) {
    const unsigned int h = static_cast<unsigned int>(rows());
    // With no grid or no rows, t / h below would have nothing to divide by, so update returns
    // first.
    if (!tiledGrid() || h == 0) return;
    const auto count = static_cast<unsigned int>(_tilesOrder.size());
    // The first time * count tiles in shuffled order are off: 20 tiles at time 0.25 turns off the
    // first 5 and restores the other 15.
    const auto off = heldToInt<unsigned int>(time * static_cast<float>(count));
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int t = _tilesOrder[i];
        // Decoded column by column: with 4 rows, index 9 is tile (2, 1).
        const Vec2 tile(static_cast<float>(t / h), static_cast<float>(t % h));
        if (i < off)
            turnOffTile(tile);
        else
            turnOnTile(tile);
    }
}

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves,
                                   float amplitude) {
    return makeEffect<WavesTiles3D>([&](WavesTiles3D* e) {
        e->_waves = waves;
        e->_amplitude = amplitude;
        return e->initWithDuration(duration, gridSize);
    });
}

void WavesTiles3D::update(float time) {
    if (!tiledGrid()) return;
    for (int i = 0; i < columns(); ++i) {
        for (int j = 0; j < rows(); ++j) {
            Quad3 coords = getOriginalTile(Vec2(i, j));
            const float z = std::sin(time * kPi * _waves * 2 + (coords.bl.y + coords.bl.x) * .01f) *
                            _amplitude * _amplitudeRate;
            // One z, taken from the bottom-left corner, sets all four corners, so each tile stays
            // flat while its neighbours stand at other heights.
            coords.bl.z = coords.br.z = coords.tl.z = coords.tr.z = z;
            setTile(Vec2(i, j), coords);
        }
    }
}

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int jumps,
                                 float amplitude) {
    return makeEffect<JumpTiles3D>([&](JumpTiles3D* e) {
        e->_jumps = jumps;
        e->_amplitude = amplitude;
        return e->initWithDuration(duration, gridSize);
    });
}

// Tiles of even and odd parity jump half a period apart.
void JumpTiles3D::update(float time) {
    if (!tiledGrid()) return;
    const float sinz = std::sin(kPi * time * _jumps * 2) * _amplitude * _amplitudeRate;
    // sin(pi(x + 1)) equals -sin(pi x), so sinz2 is always sinz with its sign flipped.
    const float sinz2 = std::sin(kPi * (time * _jumps * 2 + 1)) * _amplitude * _amplitudeRate;
    for (int i = 0; i < columns(); ++i) {
        for (int j = 0; j < rows(); ++j) {
            Quad3 coords = getOriginalTile(Vec2(i, j));
            // The parity of i + j makes a checkerboard, so any two side-by-side tiles always move
            // in opposite directions.
            const float dz = (i + j) % 2 == 0 ? sinz : sinz2;
            for (Vec3* v : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) v->z += dz;
            setTile(Vec2(i, j), coords);
        }
    }
}

bool SplitTiles::initWithLines(float duration, unsigned int lines, bool rows) {
    _rows = rows;
    const auto count = static_cast<float>(lines);
    // One row or column of tiles per line: SplitRows with 3 lines gets a grid 1 wide and 3 high.
    return initWithDuration(duration, rows ? Size(1, count) : Size(count, 1));
}

void SplitTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    _winSize = Director::getInstance()->getWinSize();  // the grid's extent, in points
}

void SplitTiles::update(float time) {
    if (!tiledGrid()) return;
    const int lines = _rows ? rows() : columns();
    for (int k = 0; k < lines; ++k) {
        const Vec2 tile = _rows ? Vec2(0, k) : Vec2(k, 0);
        Quad3 coords = getOriginalTile(tile);
        // Lines alternate direction and travel the full window width, or height, by time 1. With
        // rows, even-indexed lines go left and odd ones go right.
        const float shift =
            (k % 2 == 0 ? -1.0f : 1.0f) * (_rows ? _winSize.width : _winSize.height) * time;
        for (Vec3* v : {&coords.bl, &coords.br, &coords.tl, &coords.tr})
            (_rows ? v->x : v->y) += shift;
        setTile(tile, coords);
    }
}

SplitRows* SplitRows::create(float duration, unsigned int rows) {
    return makeEffect<SplitRows>(
        [&](SplitRows* e) { return e->initWithLines(duration, rows, true); });
}

SplitCols* SplitCols::create(float duration, unsigned int cols) {
    return makeEffect<SplitCols>(
        [&](SplitCols* e) { return e->initWithLines(duration, cols, false); });
}

// ---- ReversedGridAction

ReversedGridAction* ReversedGridAction::create(GridAction* effect) {
    if (!effect) return nullptr;
    return makeEffect<ReversedGridAction>([&](ReversedGridAction* r) {
        // The wrapped effect is stored before init, and the new action takes its duration and grid
        // size from it.
        retain_into(r->_effect, effect);
        return r->initWithDuration(effect->getDuration(), effect->getGridSize());
    });
}

ReversedGridAction::~ReversedGridAction() {
    let_go_after_destructors(std::exchange(_effect, nullptr));
}

void ReversedGridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);  // the effect sets up the grid
    // The wrapped effect sets up the node's grid and keeps it running.
    _effect->startWithTarget(target);
}

void ReversedGridAction::stop() {
    // The wrapped effect is stopped before this action.
    _effect->stop();
    ActionInterval::stop();
}

void ReversedGridAction::addInnerActions(std::vector<const Action*>* inner) const {
    inner->push_back(_effect);
}

ReversedGridAction* ReversedGridAction::clone() const {
    // Copies the wrapped effect and wraps the copy; a null copy gives null.
    auto* copy = dynamic_cast<GridAction*>(_effect->clone());
    return copy ? create(copy) : nullptr;
}

GridAction* ReversedGridAction::reverse() const {
    // Reversing a reversal returns a plain copy of the wrapped effect instead of wrapping it
    // twice.
    return dynamic_cast<GridAction*>(_effect->clone());
}

// ---- ReverseTime

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    return makeEffect<ReverseTime>([&](ReverseTime* r) {
        retain_into(r->_other, action);
        // The wrapped action is stored before init, and the new action takes its duration from it.
        return r->initWithDuration(action->getDuration());
    });
}

ReverseTime::~ReverseTime() { let_go_after_destructors(std::exchange(_other, nullptr)); }

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both actions are started on the same target, so the wrapped one acts on the node this one
    // runs on.
    _other->startWithTarget(target);
}

void ReverseTime::stop() {
    _other->stop();
    ActionInterval::stop();
}

// The wrapped action runs from its end: time 0.25 becomes 0.75.
void ReverseTime::update(float time) { _other->update(1 - time); }

void ReverseTime::addInnerActions(std::vector<const Action*>* inner) const {
    inner->push_back(_other);
}

// ---- StopGrid, ReuseGrid

StopGrid* StopGrid::create() {
    auto* action = new (std::nothrow) StopGrid();
    if (action) action->autorelease();
    return action;
}

void StopGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    auto* node = dynamic_cast<NodeGrid*>(target);
    GridBase* grid = node ? node->getGrid() : nullptr;
    // Only an active grid is switched off; a node with no grid, or a target that is not a
    // NodeGrid, is left as it is.
    if (grid && grid->isActive()) grid->setActive(false);
}

ReuseGrid* ReuseGrid::create(int times) {
    auto* action = new (std::nothrow) ReuseGrid();
    if (action) {
        action->_times = times;
        action->autorelease();
    }
    return action;
}

void ReuseGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    auto* node = dynamic_cast<NodeGrid*>(target);
    GridBase* grid = node ? node->getGrid() : nullptr;
    // Held to the int range: counts a script raises past it stay the largest (or smallest).
    if (grid && grid->isActive())
        grid->setReuseGrid(heldToInt(static_cast<double>(grid->getReuseGrid()) + _times));
}

// ---- clones: the settings each effect was made with

Waves3D* Waves3D::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }
// Each clone calls create again with the settings the effect was made with.
FlipX3D* FlipX3D::clone() const { return create(_duration); }
FlipY3D* FlipY3D::clone() const { return create(_duration); }
// Only create's settings are copied; a lens effect or concave flag set later is not carried into
// the clone.
Lens3D* Lens3D::clone() const { return create(_duration, _gridSize, _position, _radius); }
Ripple3D* Ripple3D::clone() const {
    return create(_duration, _gridSize, _position, _radius, _waves, _amplitude);
}
Shaky3D* Shaky3D::clone() const { return create(_duration, _gridSize, _randrange, _shakeZ); }
Liquid* Liquid::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }
Waves* Waves::clone() const {
    return create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical);
}
Twirl* Twirl::clone() const { return create(_duration, _gridSize, _position, _twirls, _amplitude); }
PageTurn3D* PageTurn3D::clone() const { return create(_duration, _gridSize); }
ShakyTiles3D* ShakyTiles3D::clone() const {
    return create(_duration, _gridSize, _randrange, _shakeZ);
}
ShatteredTiles3D* ShatteredTiles3D::clone() const {
    return create(_duration, _gridSize, _randrange, _shatterZ);
}
ShuffleTiles* ShuffleTiles::clone() const { return create(_duration, _gridSize, _seed); }
FadeOutTRTiles* FadeOutTRTiles::clone() const { return create(_duration, _gridSize); }
FadeOutBLTiles* FadeOutBLTiles::clone() const { return create(_duration, _gridSize); }
FadeOutUpTiles* FadeOutUpTiles::clone() const { return create(_duration, _gridSize); }
FadeOutDownTiles* FadeOutDownTiles::clone() const { return create(_duration, _gridSize); }
TurnOffTiles* TurnOffTiles::clone() const { return create(_duration, _gridSize, _seed); }
WavesTiles3D* WavesTiles3D::clone() const {
    return create(_duration, _gridSize, _waves, _amplitude);
}
JumpTiles3D* JumpTiles3D::clone() const { return create(_duration, _gridSize, _jumps, _amplitude); }
SplitRows* SplitRows::clone() const {
    // The line count comes back out of the grid size that initWithLines set: SplitRows keeps it in
    // the height and SplitCols in the width.
    return create(_duration, static_cast<unsigned int>(_gridSize.height));
}
SplitCols* SplitCols::clone() const {
    return create(_duration, static_cast<unsigned int>(_gridSize.width));
}
StopGrid* StopGrid::clone() const { return create(); }
ReuseGrid* ReuseGrid::clone() const { return create(_times); }

ReverseTime* ReverseTime::clone() const {
    // Copies the wrapped action and wraps the copy again; a null copy gives null.
    auto* copy = _other->clone();
    return copy ? create(copy) : nullptr;
}

ActionInterval* ReverseTime::reverse() const {
    FiniteTimeAction* copy = _other->clone();
    // An interval copy is returned as it is: run outside this wrapper, it goes forward again.
    if (auto* interval = dynamic_cast<ActionInterval*>(copy)) return interval;
    // An instant action runs forward again through a second reversal.
    return copy ? create(create(copy)) : nullptr;
}

}  // namespace cocos2d
