#pragma once
// Grid effects: interval actions run on a node grid. Starting one gives the node grid a fresh
// active grid of the effect's size (or, while the node grid's grid is to be reused, keeps it with
// its current positions as the new originals); each step sets the grid's vertices or tiles from
// the originals by the effect's formula at the step's time. StopGrid deactivates the grid, so
// the node draws plainly again; ReuseGrid lets the next effects build on the current positions.
// A target that is no node grid gets no grid, and the effect changes nothing. Every effect clones
// with the settings it was made with; its reverse runs a clone backwards in time.

#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Grid.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <vector>

namespace cocos2d {

class NodeGrid;

class GridAction : public ActionInterval {
public:
    // A new grid of the effect's kind and size.
    virtual GridBase* getGrid() { return nullptr; }
    const Size& getGridSize() const { return _gridSize; }
    void startWithTarget(Node* target) override;
    // A clone run backwards in time (null for an effect that has no clone).
    GridAction* reverse() const override;

protected:
    bool initWithDuration(float duration, const Size& gridSize);
    // The grid the effect works on while it runs (null for a target that is no node grid).
    GridBase* targetGrid() const;
    // The whole cells of the grid size along x and y (0 when the effect has no grid).
    int columns() const;
    int rows() const;

    Size _gridSize;
    // The node grid the effect was started on, while it lives (null for any other target).
    NodeGrid* gridNodeTarget() const;
};

class Grid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);

protected:
    Grid3D* grid3D() const;
};

class TiledGrid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& coords);

protected:
    TiledGrid3D* tiledGrid() const;
};

// The amplitude and amplitude rate that several effects share; these effects alone keep a rate.
template <class Base>
class WithAmplitude : public Base {
public:
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const override { return _amplitudeRate; }
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }

protected:
    float _amplitude = 0;
    float _amplitudeRate = 1.0f;
};

class Waves3D : public WithAmplitude<Grid3DAction> {
public:
    Waves3D* clone() const override;
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves,
                           float amplitude);
    void update(float time) override;

private:
    unsigned int _waves = 0;
};

class FlipX3D : public Grid3DAction {
public:
    FlipX3D* clone() const override;
    static FlipX3D* create(float duration);
    void update(float time) override;
};

class FlipY3D : public FlipX3D {
public:
    FlipY3D* clone() const override;
    static FlipY3D* create(float duration);
    void update(float time) override;
};

class Lens3D : public Grid3DAction {
public:
    Lens3D* clone() const override;
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position);
    float getLensEffect() const { return _lensEffect; }
    // The lens is laid again with a new effect or side on its next step.
    void setLensEffect(float lensEffect);
    bool isConcave() const { return _concave; }
    void setConcave(bool concave);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    Vec2 _position;
    float _radius = 0;
    float _lensEffect = 0.7f;
    bool _concave = false;
    bool _dirty = true;
};

class Ripple3D : public WithAmplitude<Grid3DAction> {
public:
    Ripple3D* clone() const override;
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position,
                            float radius, unsigned int waves, float amplitude);
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    void update(float time) override;

private:
    Vec2 _position;
    float _radius = 0;
    unsigned int _waves = 0;
};

class Shaky3D : public Grid3DAction {
public:
    Shaky3D* clone() const override;
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    void update(float time) override;

private:
    int _randrange = 0;
    bool _shakeZ = false;
};

class Liquid : public WithAmplitude<Grid3DAction> {
public:
    Liquid* clone() const override;
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves,
                          float amplitude);
    void update(float time) override;

private:
    unsigned int _waves = 0;
};

class Waves : public WithAmplitude<Grid3DAction> {
public:
    Waves* clone() const override;
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                         bool horizontal, bool vertical);
    void update(float time) override;

private:
    unsigned int _waves = 0;
    bool _horizontal = false;
    bool _vertical = false;
};

class Twirl : public WithAmplitude<Grid3DAction> {
public:
    Twirl* clone() const override;
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position,
                         unsigned int twirls, float amplitude);
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    void update(float time) override;

private:
    Vec2 _position;
    unsigned int _twirls = 0;
};

class PageTurn3D : public Grid3DAction {
public:
    PageTurn3D* clone() const override;
    static PageTurn3D* create(float duration, const Size& gridSize);
    // A grid that needs the depth test.
    GridBase* getGrid() override;
    void update(float time) override;
};

class ShakyTiles3D : public TiledGrid3DAction {
public:
    ShakyTiles3D* clone() const override;
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    void update(float time) override;

private:
    int _randrange = 0;
    bool _shakeZ = false;
};

// Shatters the tiles once, on its first step.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    ShatteredTiles3D* clone() const override;
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    int _randrange = 0;
    bool _shatterZ = false;
    bool _once = false;
};

// Moves every tile to a shuffled place over the duration.
class ShuffleTiles : public TiledGrid3DAction {
public:
    ShuffleTiles* clone() const override;
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);
    // The shuffled place of a tile less its own place (none before the action has started).
    Size getDelta(const Size& position) const;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    unsigned int _seed = 0;
    std::vector<unsigned int> _tilesOrder;
    std::vector<Size> _deltas;
};

// Shrinks tiles to nothing in the order of testFunc: 1 and above shows a tile whole, between 0
// and 1 shrinks it, 0 turns it off. This one fades from the bottom left to the top right.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    FadeOutTRTiles* clone() const override;
    static FadeOutTRTiles* create(float duration, const Size& gridSize);
    virtual float testFunc(const Size& position, float time);
    void turnOnTile(const Vec2& position);
    void turnOffTile(const Vec2& position);
    virtual void transformTile(const Vec2& position, float distance);
    void update(float time) override;
};

class FadeOutBLTiles : public FadeOutTRTiles {
public:
    FadeOutBLTiles* clone() const override;
    static FadeOutBLTiles* create(float duration, const Size& gridSize);
    float testFunc(const Size& position, float time) override;
};

class FadeOutUpTiles : public FadeOutTRTiles {
public:
    FadeOutUpTiles* clone() const override;
    static FadeOutUpTiles* create(float duration, const Size& gridSize);
    float testFunc(const Size& position, float time) override;
    void transformTile(const Vec2& position, float distance) override;
};

class FadeOutDownTiles : public FadeOutUpTiles {
public:
    FadeOutDownTiles* clone() const override;
    static FadeOutDownTiles* create(float duration, const Size& gridSize);
    float testFunc(const Size& position, float time) override;
};

// Turns tiles off one by one in a shuffled order.
class TurnOffTiles : public TiledGrid3DAction {
public:
    TurnOffTiles* clone() const override;
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);
    void turnOnTile(const Vec2& position);
    void turnOffTile(const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    unsigned int _seed = static_cast<unsigned int>(-1);
    std::vector<unsigned int> _tilesOrder;
};

class WavesTiles3D : public WithAmplitude<TiledGrid3DAction> {
public:
    WavesTiles3D* clone() const override;
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves,
                                float amplitude);
    void update(float time) override;

private:
    unsigned int _waves = 0;
};

class JumpTiles3D : public WithAmplitude<TiledGrid3DAction> {
public:
    JumpTiles3D* clone() const override;
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int jumps,
                               float amplitude);
    void update(float time) override;

private:
    unsigned int _jumps = 0;
};

// Slides alternate rows (or columns) of tiles off the window in opposite directions.
class SplitTiles : public TiledGrid3DAction {
public:
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool initWithLines(float duration, unsigned int lines, bool rows);

private:
    Size _winSize;
    bool _rows = true;
};

// Even rows go left, odd rows right.
class SplitRows : public SplitTiles {
public:
    SplitRows* clone() const override;
    static SplitRows* create(float duration, unsigned int rows);
};

// Even columns go down, odd columns up.
class SplitCols : public SplitTiles {
public:
    SplitCols* clone() const override;
    static SplitCols* create(float duration, unsigned int cols);
};

// The reverse of a grid effect: the effect run backwards in time, and itself a grid action (its
// grid is the effect's).
class ReversedGridAction : public GridAction {
public:
    static ReversedGridAction* create(GridAction* effect);
    ~ReversedGridAction() override;
    GridBase* getGrid() override { return _effect->getGrid(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override { _effect->update(1 - time); }
    ReversedGridAction* clone() const override;
    // The effect itself, cloned.
    GridAction* reverse() const override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    GridAction* _effect = nullptr;  // retained
};

// Runs an action backwards: its time goes from 1 to 0.
class ReverseTime : public ActionInterval {
public:
    ReverseTime* clone() const override;
    static ReverseTime* create(FiniteTimeAction* action);
    // The action itself, cloned (run forward in time).
    ActionInterval* reverse() const override;
    ~ReverseTime() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    void addInnerActions(std::vector<const Action*>* inner) const override;

private:
    FiniteTimeAction* _other = nullptr;  // retained
};

class StopGrid : public ActionInstant {
public:
    StopGrid* clone() const override;
    static StopGrid* create();
    StopGrid* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
};

class ReuseGrid : public ActionInstant {
public:
    ReuseGrid* clone() const override;
    static ReuseGrid* create(int times);
    ReuseGrid* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;

private:
    int _times = 0;
};

}  // namespace cocos2d
