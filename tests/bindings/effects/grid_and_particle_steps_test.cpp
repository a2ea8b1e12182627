// Grid effects setting a node grid's vertices and tiles by their formulas at chosen times, on
// the 960 x 640 window (a 4 x 4 grid steps 240 x 160); the grid given, stopped and reused; and
// particles moving by their emitter's mode.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <algorithm>
#include <typeinfo>
#include <string>
#include <vector>

#include "2d/ActionGrid.h"
#include "2d/ActionInterval.h"
#include "2d/Grid.h"
#include "2d/NodeGrid.h"
#include "2d/ParticleSystem.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Random.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace {

using namespace cocos2d;

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        // Seeding the engine's generator before every test makes the shaking and shuffling effects
        // draw the same offsets on every run, so their results can be compared.
        random_seed(11);
        node = NodeGrid::create();
        // Each test works on this one node grid: effects draw their grid from it when started, so
        // a test can run effect after effect and read whatever grid the latest one left. The
        // retain keeps it alive for the whole test, and the release in TearDown balances it.
        node->retain();
    }
    void TearDown() override {
        node->release();
        // The node is released first, then the director is destroyed and the autorelease pool
        // cleared, so each test starts with no director state or pending objects left from the one
        // before.
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Starts the effect on the node grid and sets it to the time (0 to 1).
    void runAt(GridAction* effect, float time) {
        effect->startWithTarget(node);
        // update takes the 0-to-1 progress directly, with no elapsed time stepped, so the grid
        // shows the effect at exactly that point; startWithTarget must come first, as it gives the
        // node the effect's grid.
        effect->update(time);
    }
    // Both casts give null when the node's current grid is of the other kind, which the tests
    // assert against before reading vertices or tiles.
    Grid3D* grid3D() const { return dynamic_cast<Grid3D*>(node->getGrid()); }
    TiledGrid3D* tiled() const { return dynamic_cast<TiledGrid3D*>(node->getGrid()); }

    NodeGrid* node = nullptr;
};

// Compares each coordinate to within 0.01 and tags every failure with the case name, so a failing
// axis names its effect.
void expectNear(const Vec3& got, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-2) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2) << what;
    EXPECT_NEAR(got.z, want.z, 1e-2) << what;
}

TEST_F(Effects, VertexEffectsFollowTheirFormulas) {
    const Size four(4, 4);
    struct Case {
        const char* name;
        std::function<GridAction*()> make;
        float time;
        Vec2 vertex;
        Vec3 expected;
    };
    // The expected values are the seeded model's formulas worked at one point. Waves-3D at time
    // 0.25, one wave, amplitude 10, vertex (1, 2) at (240, 320): z = sin(0.25 * 2 * pi + (240 +
    // 320) * 0.01) * 10 = cos(5.6) * 10 = 7.7557. Liquid at 0.5 on (480, 320): a phase of pi gives
    // x = 480 - sin(4.8) * 10 = 489.96 and y = 320 - sin(3.2) * 10 = 320.58.
    const Case cases[] = {
        {"waves-3D lifts z", [&] { return Waves3D::create(1, four, 1, 10); }, 0.25f, Vec2(1, 2),
         Vec3(240, 320, 7.7557f)},
        {"liquid moves x and y", [&] { return Liquid::create(1, four, 1, 10); }, 0.5f, Vec2(2, 2),
         Vec3(489.9616f, 320.5837f, 0)},
        {"liquid keeps the border", [&] { return Liquid::create(1, four, 1, 10); }, 0.5f,
         Vec2(0, 1), Vec3(0, 160, 0)},
        // The horizontal wave reads x after the vertical one has moved it.
        {"waves both ways", [&] { return Waves::create(1, four, 1, 10, true, true); }, 0.5f,
         Vec2(1, 1), Vec3(230.0043f, 152.5432f, 0)},
        {"lens raises inside its radius",
         [&] { return Lens3D::create(1, four, Vec2(480, 320), 200); }, 0.3f, Vec2(2, 3),
         Vec3(480, 480, 45.3784f)},
        {"lens leaves its centre", [&] { return Lens3D::create(1, four, Vec2(480, 320), 200); },
         0.3f, Vec2(2, 2), Vec3(480, 320, 0)},
        {"ripple", [&] { return Ripple3D::create(1, four, Vec2(480, 320), 200, 1, 10); }, 0.25f,
         Vec2(2, 3), Vec3(480, 480, -0.26146f)},
        {"twirl turns about its centre",
         [&] { return Twirl::create(1, four, Vec2(480, 320), 1, 10); }, 0.25f, Vec2(0, 0),
         Vec3(1035.2373f, 476.5618f, 0)},
        {"flip-x at half way", [&] { return FlipX3D::create(1); }, 0.5f, Vec2(0, 0),
         Vec3(281.1775f, 0, 240)},
        // z is the floor of a single-precision sine of pi, just below zero: -1.
        {"flip-x at the end has swapped the sides", [&] { return FlipX3D::create(1); }, 1,
         Vec2(1, 0), Vec3(0, 0, -1)},
        {"flip-y at half way", [&] { return FlipY3D::create(1); }, 0.5f, Vec2(1, 1),
         Vec3(960, 640 - (640 - 640 * 0.70710678f), -160)},
        {"page turn keeps z above the page", [&] { return PageTurn3D::create(1, four); }, 0,
         Vec2(4, 0), Vec3(960, 0, 0.5f)},
    };
    // More worked cases: the lens vertex lies 160 from the centre of a radius-200 lens, and
    // 0.2^0.7 * 200 * 0.7 = 45.38 fits the lens formula with a lens effect of 0.7. The ripple has
    // 40 left to its edge, giving cos(4) * 10 * (40 / 200)^2 = -0.2615.
    for (const Case& c : cases) {
        runAt(c.make(), c.time);
        ASSERT_NE(grid3D(), nullptr) << c.name;
        // Starting an effect is expected to switch its grid on; the stop test below checks that
        // StopGrid switches it off.
        EXPECT_TRUE(grid3D()->isActive()) << c.name;
        // Twirl, for instance: vertex (0, 0) is 2.83 cells from the grid's middle, and at time
        // 0.25 cos(pi / 2 + pi / 2) = -1. It turns by a = -2.83 radians about (480, 320), which
        // sends (0, 0) to about (1035.2, 476.6).
        expectNear(grid3D()->getVertex(c.vertex), c.expected, c.name);
    }
}

TEST_F(Effects, LensConcaveAndShakesStayInRange) {
    auto* lens = Lens3D::create(1, Size(4, 4), Vec2(480, 320), 200);
    lens->setConcave(true);
    runAt(lens, 0.5f);
    // Concave flips only the sign: the vertex raised by 45.38 in the convex case of the first test
    // sinks by as much.
    EXPECT_NEAR(grid3D()->getVertex(Vec2(2, 3)).z, -45.3784f, 1e-2);

    // Range 4 with the z flag set: each coordinate of each vertex may move by at least -4 and by
    // less than 4.
    runAt(Shaky3D::create(1, Size(4, 4), 4, true), 0.5f);
    for (int x = 0; x <= 4; ++x) {
        for (int y = 0; y <= 4; ++y) {
            // Offsets are measured from getOriginalVertex, not from the plain lattice, so the
            // check holds whatever positions the grid started from.
            const Vec3 d =
                grid3D()->getVertex(Vec2(x, y)) - grid3D()->getOriginalVertex(Vec2(x, y));
            EXPECT_TRUE(d.x >= -4 && d.x < 4 && d.y >= -4 && d.y < 4 && d.z >= -4 && d.z < 4);
        }
    }
}

TEST_F(Effects, TileEffectsFollowTheirFormulas) {
    const Size four(4, 4);
    // At time 0.5 on a 4 x 4 grid the fade gives n = (4 + 4) * 0.5 = 4. Tile (1, 2) has (1 + 2) /
    // 4 = 0.75, and 0.75^6 = 0.178 of it is shown, so each corner moves in by half a step times
    // this factor.
    const float shrink = 1 - 0.177978515625f;  // 1 - (3/4)^6
    struct Case {
        const char* name;
        std::function<GridAction*()> make;
        float time;
        Vec2 tile;
        Quad3 expected;
    };
    // Jump tiles at 0.25, with one jump and amplitude 10, lift even tiles by sin(pi / 2) * 10 = 10
    // and odd ones by sin(1.5 * pi) * 10 = -10. Split rows at 0.5 slide each row by 960 * 0.5 =
    // 480; SplitRows and SplitCols build a grid of one column or one row, so a tile is 960 wide or
    // 640 tall.
    const Case cases[] = {
        {"waves tiles lift the whole tile",
         [&] { return WavesTiles3D::create(1, four, 1, 10); },
         0.25f,
         Vec2(1, 2),
         {Vec3(240, 320, 7.7557f), Vec3(480, 320, 7.7557f), Vec3(240, 480, 7.7557f),
          Vec3(480, 480, 7.7557f)}},
        {"jump tiles: even parity up",
         [&] { return JumpTiles3D::create(1, four, 1, 10); },
         0.25f,
         Vec2(0, 0),
         {Vec3(0, 0, 10), Vec3(240, 0, 10), Vec3(0, 160, 10), Vec3(240, 160, 10)}},
        {"jump tiles: odd parity down",
         [&] { return JumpTiles3D::create(1, four, 1, 10); },
         0.25f,
         Vec2(1, 0),
         {Vec3(240, 0, -10), Vec3(480, 0, -10), Vec3(240, 160, -10), Vec3(480, 160, -10)}},
        {"split rows: even rows go left",
         [&] { return SplitRows::create(1, 4); },
         0.5f,
         Vec2(0, 0),
         {Vec3(-480, 0, 0), Vec3(480, 0, 0), Vec3(-480, 160, 0), Vec3(480, 160, 0)}},
        {"split rows: odd rows go right",
         [&] { return SplitRows::create(1, 4); },
         0.5f,
         Vec2(0, 1),
         {Vec3(480, 160, 0), Vec3(1440, 160, 0), Vec3(480, 320, 0), Vec3(1440, 320, 0)}},
        {"split columns: even columns go down",
         [&] { return SplitCols::create(1, 4); },
         0.5f,
         Vec2(0, 0),
         {Vec3(0, -320, 0), Vec3(240, -320, 0), Vec3(0, 320, 0), Vec3(240, 320, 0)}},
        {"fade TR: the corner tile is off", [&] { return FadeOutTRTiles::create(1, four); }, 0.5f,
         Vec2(0, 0), Quad3()},
        {"fade TR: a far tile is whole",
         [&] { return FadeOutTRTiles::create(1, four); },
         0.5f,
         Vec2(3, 3),
         {Vec3(720, 480, 0), Vec3(960, 480, 0), Vec3(720, 640, 0), Vec3(960, 640, 0)}},
        {"fade TR: a tile between shrinks",
         [&] { return FadeOutTRTiles::create(1, four); },
         0.5f,
         Vec2(1, 2),
         {Vec3(240 + 120 * shrink, 320 + 80 * shrink, 0),
          Vec3(480 - 120 * shrink, 320 + 80 * shrink, 0),
          Vec3(240 + 120 * shrink, 480 - 80 * shrink, 0),
          Vec3(480 - 120 * shrink, 480 - 80 * shrink, 0)}},
        {"fade up shrinks only in y",
         [&] { return FadeOutUpTiles::create(1, four); },
         0.5f,
         Vec2(0, 1),
         {Vec3(0, 160 + 80 * (1 - 1.0f / 64), 0), Vec3(240, 160 + 80 * (1 - 1.0f / 64), 0),
          Vec3(0, 320 - 80 * (1 - 1.0f / 64), 0), Vec3(240, 320 - 80 * (1 - 1.0f / 64), 0)}},
    };
    // For the fade cases: corner tile (0, 0) has 0 / 4 = 0 shown, so all its corners collapse to
    // zero. Tile (3, 3) has 6 / 4 = 1.5, at least 1, so it stays whole. Fade-up on row 1 uses n =
    // 4 * 0.5 = 2 and (1 / 2)^6 = 1/64 shown, moving only y.
    for (const Case& c : cases) {
        runAt(c.make(), c.time);
        ASSERT_NE(tiled(), nullptr) << c.name;
        // Each tile is read as its four corners, and each corner is compared on its own, so a
        // failure names the corner.
        const Quad3 got = tiled()->getTile(c.tile);
        expectNear(got.bl, c.expected.bl, std::string(c.name) + " bl");
        expectNear(got.br, c.expected.br, std::string(c.name) + " br");
        expectNear(got.tl, c.expected.tl, std::string(c.name) + " tl");
        expectNear(got.tr, c.expected.tr, std::string(c.name) + " tr");
    }
}

TEST_F(Effects, TurnOffTilesTurnOffTheirShareAndShuffleMovesWholeSteps) {
    // Seed 3 fixes which tiles go first; this part checks only how many are off at each time, not
    // which ones.
    auto* turnOff = TurnOffTiles::create(1, Size(4, 4), 3);
    const struct {
        float time;
        int off;
    } cases[] = {
        {0, 0},
        {0.5f, 8},
        {0.75f, 12},
        {1, 16},
        // eased times beyond 0..1, and none (an elastic ease of period 0)
        {-0.1f, 0},
        {1.5f, 16},
        {1e30f, 16},
        {std::nanf(""), 0},
    };
    // One start and several updates on the same effect: each update sets the count of tiles off
    // from the time given, not from the updates before it, as the fall back to 0 after 16 shows.
    turnOff->startWithTarget(node);
    for (const auto& c : cases) {
        // Worked counts: 0.5 of 16 tiles gives 8 and 0.75 gives 12, while times below 0 or NaN
        // count as none and times above 1 as all 16.
        turnOff->update(c.time);
        int off = 0;
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) off += tiled()->getTile(Vec2(x, y)).tr.x == 0;
        EXPECT_EQ(off, c.off) << "at " << c.time;
    }

    // A 3 x 3 grid on the window makes cells 320 wide and 640 / 3 high.
    auto* shuffle = ShuffleTiles::create(1, Size(3, 3), 9);
    runAt(shuffle, 1);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // At time 1 each tile has gone its whole delta, so its bottom-left corner sits in the
            // cell the delta names. y gets a pixel of tolerance because 640 / 3 is not a whole
            // number.
            const Size d = shuffle->getDelta(Size(x, y));
            const Quad3 tile = tiled()->getTile(Vec2(x, y));
            EXPECT_NEAR(tile.bl.x, (x + d.width) * 320, 1e-3);
            EXPECT_NEAR(tile.bl.y, (y + d.height) * 640 / 3.0f, 1);
        }
    }
}

TEST_F(Effects, StopGridDeactivatesAndReuseGridBuildsOnTheLastEffect) {
    auto* waves = Waves3D::create(1, Size(4, 4), 1, 10);
    runAt(waves, 0.25f);
    GridBase* grid = node->getGrid();
    // ReuseGrid(1) sets a reuse count of 1 on the node's current grid, so it must run while the
    // waved grid is still that grid.
    ReuseGrid::create(1)->startWithTarget(node);
    EXPECT_EQ(grid->getReuseGrid(), 1);
    // The next effect of the same size keeps the grid, taking the waved vertices as originals.
    auto* jump = Waves3D::create(1, Size(4, 4), 1, 0);
    runAt(jump, 0.5f);
    EXPECT_EQ(node->getGrid(), grid);
    // Taking over the grid uses up the one reuse and leaves the count at 0.
    EXPECT_EQ(grid->getReuseGrid(), 0);
    // The reused grid's originals are the vertices the earlier waves left: 7.7557 at (1, 2), the z
    // worked out for the waves-3D case of the first test.
    EXPECT_NEAR(grid3D()->getOriginalVertex(Vec2(1, 2)).z, 7.7557f, 1e-2);

    // StopGrid only switches the grid off; the node still holds it until the next effect replaces
    // it.
    StopGrid::create()->startWithTarget(node);
    EXPECT_FALSE(grid->isActive());
    // A fresh effect gets a fresh grid at the plain positions.
    runAt(Waves3D::create(1, Size(4, 4), 1, 0), 0.5f);
    // With the count at 0 and the grid off, a new effect of the same size gets its own grid, and
    // with amplitude 0 its z is the plain 0.
    EXPECT_NE(node->getGrid(), grid);
    EXPECT_NEAR(grid3D()->getVertex(Vec2(1, 2)).z, 0, 1e-6);

    // A target that is no node grid gets nothing and nothing breaks.
    Node* plain = Node::create();
    auto* lost = Waves3D::create(1, Size(4, 4), 1, 10);
    lost->startWithTarget(plain);
    lost->update(0.5f);
    StopGrid::create()->startWithTarget(plain);
}

// Every grid effect's clone sets the grid as the effect itself does at the same times, and its
// reverse runs it backwards: a sequence of an effect and its reverse ends where the effect starts.
TEST_F(Effects, ClonesRepeatAndReversesUndoEveryEffect) {
    // Width and height differ, so a run yields 5 * 4 vertices of 3 floats each, or 4 * 3 tiles of
    // 12 floats each.
    const Size grid(4, 3);
    const Vec2 centre(480, 320);
    // Each entry is a factory, so every run starts from a new effect that has not been started.
    const std::vector<std::pair<const char*, std::function<GridAction*()>>> effects = {
        {"Waves3D", [&] { return Waves3D::create(1, grid, 2, 30); }},
        {"FlipX3D", [] { return FlipX3D::create(1); }},
        {"FlipY3D", [] { return FlipY3D::create(1); }},
        {"Lens3D", [&] { return Lens3D::create(1, grid, centre, 200); }},
        {"Ripple3D", [&] { return Ripple3D::create(1, grid, centre, 300, 2, 40); }},
        {"Shaky3D", [&] { return Shaky3D::create(1, grid, 5, true); }},
        {"Liquid", [&] { return Liquid::create(1, grid, 2, 20); }},
        {"Waves", [&] { return Waves::create(1, grid, 2, 20, true, false); }},
        {"Twirl", [&] { return Twirl::create(1, grid, centre, 2, 1); }},
        {"PageTurn3D", [&] { return PageTurn3D::create(1, grid); }},
        {"ShakyTiles3D", [&] { return ShakyTiles3D::create(1, grid, 5, false); }},
        {"ShatteredTiles3D", [&] { return ShatteredTiles3D::create(1, grid, 5, true); }},
        {"ShuffleTiles", [&] { return ShuffleTiles::create(1, grid, 9); }},
        {"FadeOutTRTiles", [&] { return FadeOutTRTiles::create(1, grid); }},
        {"FadeOutBLTiles", [&] { return FadeOutBLTiles::create(1, grid); }},
        {"FadeOutUpTiles", [&] { return FadeOutUpTiles::create(1, grid); }},
        {"FadeOutDownTiles", [&] { return FadeOutDownTiles::create(1, grid); }},
        {"TurnOffTiles", [&] { return TurnOffTiles::create(1, grid, 4); }},
        {"WavesTiles3D", [&] { return WavesTiles3D::create(1, grid, 2, 30); }},
        {"JumpTiles3D", [&] { return JumpTiles3D::create(1, grid, 2, 30); }},
        {"SplitRows", [] { return SplitRows::create(1, 3); }},
        {"SplitCols", [] { return SplitCols::create(1, 3); }},
    };
    // The grid's positions after the action ran on a fresh node grid for the time given (the
    // engine's generator seeded alike before each run).
    auto positionsAfter = [](FiniteTimeAction* action, float seconds) {
        // A new node grid per run keeps one run's grid from carrying into the next; it is left to
        // the pool that TearDown clears.
        NodeGrid* target = NodeGrid::create();
        // Seeding right before the start lets a shaking effect and its clone draw the same
        // offsets, so their positions can match.
        random_seed(3);
        action->startWithTarget(target);
        // A zero step comes first, then 0.125 s steps while the sum falls short of the time by
        // more than 1e-4. So 0.375 s takes 3 steps, 1 s takes 8, 2 s takes 16 and 0 s takes none.
        action->step(0);
        for (float t = 0; t < seconds - 1e-4f; t += 0.125f) action->step(0.125f);
        std::vector<float> out;
        // A vertex grid gives (w + 1) * (h + 1) vertices of three coordinates each, and a tiled
        // grid gives w * h tiles of four corners each; a node with neither yields an empty list.
        if (auto* g = dynamic_cast<Grid3D*>(target->getGrid())) {
            for (int x = 0; x <= g->getGridSize().width; ++x)
                for (int y = 0; y <= g->getGridSize().height; ++y)
                    for (float v : {g->getVertex(Vec2(x, y)).x, g->getVertex(Vec2(x, y)).y,
                                    g->getVertex(Vec2(x, y)).z})
                        out.push_back(v);
        } else if (auto* g = dynamic_cast<TiledGrid3D*>(target->getGrid())) {
            for (int x = 0; x < g->getGridSize().width; ++x)
                for (int y = 0; y < g->getGridSize().height; ++y) {
                    const Quad3 q = g->getTile(Vec2(x, y));
                    for (const Vec3& v : {q.bl, q.br, q.tl, q.tr})
                        out.insert(out.end(), {v.x, v.y, v.z});
                }
        }
        return out;
    };
    auto expectSame = [](const std::vector<float>& got, const std::vector<float>& want,
                         const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        // An empty list fails outright, so two runs that both made no grid cannot pass as equal.
        ASSERT_FALSE(got.empty()) << what;
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-2) << what << ", position number " << i;
    };
    for (const auto& [name, make] : effects) {
        SCOPED_TRACE(name);
        GridAction* effect = make();
        // The clone must have the same dynamic type, a duration of 1 and the same grid size before
        // any position is compared.
        FiniteTimeAction* copy = effect->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*effect));
        EXPECT_EQ(copy->getDuration(), 1.0f);
        EXPECT_TRUE(static_cast<GridAction*>(copy)->getGridSize().equals(effect->getGridSize()));
        // Compared midway at 0.375 s and at the end at 1 s, each time against a fresh original
        // stepped the same way.
        for (float at : {0.375f, 1.0f})
            expectSame(positionsAfter(copy, at), positionsAfter(make(), at), "clone");

        ActionInterval* back = effect->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getDuration(), 1.0f);
        // (The shaking effects draw new random offsets at every step.)
        if (std::string(name).find("Sha") == 0) continue;
        // A quarter of the way through the reverse must match three quarters of the forward
        // effect: 0.25 s back equals 0.75 s forward.
        expectSame(positionsAfter(back, 0.25f), positionsAfter(make(), 0.75f), "reverse");
        GridAction* there = make();
        // The sequence runs the effect for 1 s and then its reverse for 1 s; after 2 s the grid
        // must stand where a forward run stands at 0 s.
        expectSame(positionsAfter(Sequence::createWithTwoActions(there, there->reverse()), 2.0f),
                   positionsAfter(make(), 0.0f), "there and back");
    }
    // The reverse of a reverse runs forward again; StopGrid and ReuseGrid are their own reverse.
    ActionInterval* twice = Waves3D::create(1, grid, 2, 30)->reverse()->reverse();
    ASSERT_NE(twice, nullptr);
    // At 0.25 s the twice-reversed effect must match a plain waves-3D at 0.25 s.
    expectSame(positionsAfter(twice, 0.25f), positionsAfter(Waves3D::create(1, grid, 2, 30), 0.25f),
               "reversed twice");
    // For these two only the dynamic type of the reverse is checked.
    EXPECT_NE(dynamic_cast<StopGrid*>(StopGrid::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ReuseGrid*>(ReuseGrid::create(2)->reverse()), nullptr);
}

// A model of every deforming effect's formulas, compared on every vertex or tile of seeded
// random grids, parameters, amplitude rates and times.
struct EffectModel {
    // A fixed seed gives the same grids, parameters and times on every run, so a failing trial
    // number can be run again as it is.
    std::mt19937 random{20261217};
    float uniform(float low, float high) {
        // Draws from [low, high) with a new distribution on each call.
        return std::uniform_real_distribution<float>(low, high)(random);
    }
    // Both ends are included, so whole(0, 1) gives 0 or 1 for the flags.
    int whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
};

TEST_F(Effects, SeededVertexEffectsMatchTheirModelOnEveryVertex) {
    constexpr float pi = 3.14159265358979f;
    EffectModel m;
    enum Kind { kWaves3D, kLens, kRipple, kLiquid, kWaves, kTwirl, kKinds };
    const char* names[] = {"Waves3D", "Lens3D", "Ripple3D", "Liquid", "Waves", "Twirl"};
    // The trials cycle through the 6 kinds in turn, 40 of each.
    for (int trial = 0; trial < 240; ++trial) {
        const Kind kind = Kind(trial % kKinds);
        const Size size(m.whole(1, 8), m.whole(1, 6));
        // Size holds floats, so the steps need not be whole: a width of 7 gives 960 / 7 = 137.14.
        const float stepX = 960 / size.width, stepY = 640 / size.height;
        const float time = m.uniform(0, 1), amplitude = m.uniform(-40, 40);
        // rate scales the amplitude of every kind but the lens; radius sets the lens and ripple
        // circles, and lens sets the lens strength.
        const float rate = m.uniform(0, 2), radius = m.uniform(10, 600), lens = m.uniform(0.1f, 1);
        // Zero waves is allowed; it keeps the phase at 0 at every time.
        const unsigned waves = m.whole(0, 5);
        const Vec2 centre(m.uniform(0, 960), m.uniform(0, 640));
        // concave applies only to the lens, and vertical and horizontal only to Waves.
        const bool concave = m.whole(0, 1), vertical = m.whole(0, 1), horizontal = m.whole(0, 1);
        GridAction* effect = nullptr;
        ActionInterval* withRate = nullptr;
        switch (kind) {
            case kWaves3D:
                withRate = Waves3D::create(1, size, waves, amplitude);
                break;
            case kLens: {
                auto* l = Lens3D::create(1, size, centre, radius);
                l->setLensEffect(lens);
                l->setConcave(concave);
                effect = l;
                break;
            }
            case kRipple:
                withRate = Ripple3D::create(1, size, centre, radius, waves, amplitude);
                break;
            case kLiquid:
                withRate = Liquid::create(1, size, waves, amplitude);
                break;
            case kWaves:
                withRate = Waves::create(1, size, waves, amplitude, horizontal, vertical);
                break;
            default:
                // The twirl is given a quarter of the amplitude, and its model divides the gain by
                // 4 to match, because gain is built from the full amplitude.
                withRate = Twirl::create(1, size, centre, waves, amplitude / 4);
                break;
        }
        // Every kind but the lens comes through withRate and has its rate set; the lens leaves
        // gain at 0, which its model does not read.
        if (withRate) {
            withRate->setAmplitudeRate(rate);
            effect = static_cast<GridAction*>(withRate);
        }
        const float gain = withRate ? amplitude * rate : 0;
        // The phase goes round the given number of waves over the effect: with 2 waves at time
        // 0.25 it is pi.
        const float phase = time * pi * waves * 2;
        runAt(effect, time);
        ASSERT_NE(grid3D(), nullptr);
        for (int i = 0; i <= size.width; ++i) {
            for (int j = 0; j <= size.height; ++j) {
                // The model starts each vertex at its place on the plain lattice, then moves it by
                // the kind's formula.
                Vec3 v(i * stepX, j * stepY, 0);
                // r is the vertex's distance in pixels from the centre, used by the lens and the
                // ripple.
                const float r = centre.distance(Vec2(v.x, v.y));
                switch (kind) {
                    case kWaves3D:
                        v.z += std::sin(phase + (v.x + v.y) * 0.01f) * gain;
                        break;
                    case kLens:
                        if (r < radius) {
                            // The lens raises a vertex by radius * lens * ((radius - r) /
                            // radius)^lens, written through exp and log, with the base kept at
                            // 0.001 or more near the edge. For example r = 160, radius 200 and
                            // lens 0.7 give 0.2^0.7 * 140 = 45.38.
                            const float pre = std::max((radius - r) / radius, 0.001f);
                            v.z +=
                                (concave ? -1 : 1) * std::exp(std::log(pre) * lens) * radius * lens;
                        }
                        break;
                    case kRipple:
                        if (r < radius) {
                            const float left = radius - r;
                            // The ripple fades with the square of the share left to its edge: 40
                            // left of 200 gives 0.04.
                            const float fall = (left / radius) * (left / radius);
                            v.z += std::sin(phase + left * 0.1f) * gain * fall;
                        }
                        break;
                    case kLiquid:
                        // Only inner vertices move, and every vertex on the border stays, as the
                        // liquid case of the first test shows for (0, 1).
                        if (i > 0 && j > 0 && i < size.width && j < size.height) {
                            v.x += std::sin(phase + v.x * 0.01f) * gain;
                            v.y += std::sin(phase + v.y * 0.01f) * gain;
                        }
                        break;
                    case kWaves:
                        if (vertical) v.x += std::sin(phase + v.y * 0.01f) * gain;
                        // This reads the x just moved by the vertical wave, so the two lines must
                        // stay in this order.
                        if (horizontal) v.y += std::sin(phase + v.x * 0.01f) * gain;
                        break;
                    default: {
                        // The twirl's distance is counted in cells from the grid's middle, not in
                        // pixels; width / 2 is a float, so an odd width puts the middle between
                        // vertices.
                        const float away = Vec2(i - size.width / 2, j - size.height / 2).length();
                        const float a = away * std::cos(pi / 2 + phase) * 0.1f * gain / 4;
                        const float dx = v.x - centre.x, dy = v.y - centre.y;
                        // Turns the offset from the centre by a; an a of 0 leaves the vertex where
                        // it was.
                        v.x = centre.x + std::sin(a) * dy + std::cos(a) * dx;
                        v.y = centre.y + std::cos(a) * dy - std::sin(a) * dx;
                    }
                }
                const Vec3 got = grid3D()->getVertex(Vec2(i, j));
                const std::string what = std::string(names[kind]) + " trial " +
                                         std::to_string(trial) + " vertex " + std::to_string(i) +
                                         "," + std::to_string(j);
                // ASSERT stops the test at the first vertex that is off, so one wrong formula does
                // not fill the log with every other vertex.
                ASSERT_NEAR(got.x, v.x, 0.05f) << what;
                ASSERT_NEAR(got.y, v.y, 0.05f) << what;
                ASSERT_NEAR(got.z, v.z, 0.05f) << what;
            }
        }
    }
}

TEST_F(Effects, SeededTileEffectsMatchTheirModelOnEveryTile) {
    constexpr float pi = 3.14159265358979f;
    EffectModel m;
    enum Kind { kWaves, kJump, kRows, kCols, kTR, kBL, kUp, kDown, kKinds };
    const char* names[] = {"WavesTiles3D",   "JumpTiles3D",     "SplitRows",
                           "SplitCols",      "FadeOutTRTiles",  "FadeOutBLTiles",
                           "FadeOutUpTiles", "FadeOutDownTiles"};
    // The trials run 40 of each of the 8 kinds, in turn.
    for (int trial = 0; trial < 320; ++trial) {
        const Kind kind = Kind(trial % kKinds);
        Size size(m.whole(1, 8), m.whole(1, 6));
        const float time = m.uniform(0, 1), amplitude = m.uniform(-40, 40), rate = m.uniform(0, 2);
        const unsigned waves = m.whole(0, 5);
        GridAction* effect = nullptr;
        switch (kind) {
            case kWaves:
                effect = WavesTiles3D::create(1, size, waves, amplitude);
                break;
            case kJump:
                effect = JumpTiles3D::create(1, size, waves, amplitude);
                break;
            case kRows:
                // SplitRows builds a grid one column wide with as many rows as asked, so the
                // model's size is made to match; SplitCols likewise builds a single row.
                size.width = 1;
                effect = SplitRows::create(1, size.height);
                break;
            case kCols:
                size.height = 1;
                effect = SplitCols::create(1, size.width);
                break;
            case kTR:
                effect = FadeOutTRTiles::create(1, size);
                break;
            case kBL:
                effect = FadeOutBLTiles::create(1, size);
                break;
            case kUp:
                effect = FadeOutUpTiles::create(1, size);
                break;
            default:
                effect = FadeOutDownTiles::create(1, size);
                break;
        }
        // Only the waving and jumping tiles take an amplitude rate; the other kinds keep gain at
        // 0.
        if (kind == kWaves || kind == kJump) effect->setAmplitudeRate(rate);
        const float gain = (kind == kWaves || kind == kJump) ? amplitude * rate : 0;
        const float stepX = 960 / size.width, stepY = 640 / size.height;
        runAt(effect, time);
        ASSERT_NE(tiled(), nullptr);
        for (int i = 0; i < size.width; ++i) {
            for (int j = 0; j < size.height; ++j) {
                const float x0 = i * stepX, y0 = j * stepY;
                // The corners are listed bl, br, tl, tr, the order in which they are read back and
                // compared.
                Quad3 q{Vec3(x0, y0, 0), Vec3(x0 + stepX, y0, 0), Vec3(x0, y0 + stepY, 0),
                        Vec3(x0 + stepX, y0 + stepY, 0)};
                Vec3* corners[] = {&q.bl, &q.br, &q.tl, &q.tr};
                // Moves all four corners alike, since waves, jumps and splits shift whole tiles
                // without changing their shape.
                auto shift = [&](float dx, float dy, float dz) {
                    for (Vec3* c : corners) *c += Vec3(dx, dy, dz);
                };
                // The share of a fading tile still shown: 0 off, below 1 shrunk about its middle.
                float shown = 1;
                bool alongX = true;
                switch (kind) {
                    case kWaves:
                        shift(0, 0, std::sin(time * pi * waves * 2 + (x0 + y0) * 0.01f) * gain);
                        break;
                    case kJump:
                        // Tiles with an even i + j jump by sin(2 * pi * time * waves); odd ones
                        // are half a turn out, so they go down while the even ones go up.
                        shift(0, 0,
                              (i + j) % 2 == 0 ? std::sin(pi * time * waves * 2) * gain
                                               : std::sin(pi * (time * waves * 2 + 1)) * gain);
                        break;
                    case kRows:
                        // Even rows slide left and odd rows right, the full window width over the
                        // effect: 480 at time 0.5.
                        shift((j % 2 == 0 ? -1 : 1) * 960 * time, 0, 0);
                        break;
                    case kCols:
                        shift(0, (i % 2 == 0 ? -1 : 1) * 640 * time, 0);
                        break;
                    case kTR: {
                        const float n = (size.width + size.height) * time;
                        // n grows from 0 to width + height over the effect, and a tile keeps ((i +
                        // j) / n)^6, where 1 or more means whole. At time 0, n is 0 and every tile
                        // is whole; on 4 x 4 at 0.5, tile (1, 2) keeps 0.75^6 = 0.178.
                        shown = n == 0 ? 1 : std::pow((i + j) / n, 6.0f);
                        break;
                    }
                    case kBL: {
                        const float n = (size.width + size.height) * (1 - time);
                        // The BL fade runs the other way: n shrinks from width + height to 0, a
                        // tile keeps (n / (i + j))^6, and tile (0, 0) counts as whole.
                        shown = i + j == 0 ? 1 : std::pow(n / (i + j), 6.0f);
                        break;
                    }
                    case kUp: {
                        const float n = size.height * time;
                        // The up fade works by rows only, j / n with n = height * time, so row 0
                        // goes off as soon as the time passes 0.
                        shown = n == 0 ? 1 : std::pow(j / n, 6.0f);
                        alongX = false;
                        break;
                    }
                    default: {
                        const float n = size.height * (1 - time);
                        // The down fade starts from the top: row j keeps (n / j)^6 with n = height
                        // * (1 - time), and row 0 counts as whole.
                        shown = j == 0 ? 1 : std::pow(n / j, 6.0f);
                        alongX = false;
                    }
                }
                // A share of exactly 0 clears the tile to the zero Quad3; a share of 1 or more
                // leaves it as it is.
                if (shown == 0) {
                    q = Quad3();
                } else if (shown < 1) {
                    // A fading tile shrinks about its middle, each corner moving in by half a step
                    // times 1 - share; the up and down fades move only y. With stepY 160 and a
                    // share of 1/64, each corner moves 80 * 63/64 = 78.75.
                    const float inX = alongX ? stepX / 2 * (1 - shown) : 0;
                    const float inY = stepY / 2 * (1 - shown);
                    q.bl += Vec3(inX, inY, 0);
                    q.br += Vec3(-inX, inY, 0);
                    q.tl += Vec3(inX, -inY, 0);
                    q.tr += Vec3(-inX, -inY, 0);
                }
                const Quad3 got = tiled()->getTile(Vec2(i, j));
                const Vec3 gotCorners[] = {got.bl, got.br, got.tl, got.tr};
                // Every corner is checked on its own, and the message names kind, trial, tile,
                // corner and time.
                for (int c = 0; c < 4; ++c) {
                    const std::string what = std::string(names[kind]) + " trial " +
                                             std::to_string(trial) + " tile " + std::to_string(i) +
                                             "," + std::to_string(j) + " corner " +
                                             std::to_string(c) + " at " + std::to_string(time);
                    ASSERT_NEAR(gotCorners[c].x, corners[c]->x, 0.05f) << what;
                    ASSERT_NEAR(gotCorners[c].y, corners[c]->y, 0.05f) << what;
                    ASSERT_NEAR(gotCorners[c].z, corners[c]->z, 0.05f) << what;
                }
            }
        }
    }
}

// The flips and the page turn against their formulas at seeded times and grids, and the shaking
// tile effects with their randomness set aside: whole offsets within their range on every
// corner, z left alone without its flag, a shattered grid kept as it first fell.
TEST_F(Effects, SeededFlipsPageTurnsAndShakingTilesMatchTheirModel) {
    constexpr float pi = 3.14159265358979f;
    EffectModel m;
    for (int trial = 0; trial < 60; ++trial) {
        const float time = m.uniform(0, 1);
        const std::string what = "trial " + std::to_string(trial) + " at " + std::to_string(time);
        // Flips: one cell over the window; the near side folds over the far one.
        const bool alongX = trial % 2 == 0;
        runAt(alongX ? static_cast<GridAction*>(FlipX3D::create(1)) : FlipY3D::create(1), time);
        ASSERT_NE(grid3D(), nullptr);
        const float far = alongX ? 960 : 640;
        // The near edge moves in by far - far * cos(pi * time / 2): at time 0.5 in x, 960 - 960 *
        // 0.7071 = 281.18.
        const float fold = far - far * std::cos(pi * time / 2);
        // The lift is a quarter of far * sin(pi * time), floored and made positive: 240 at time
        // 0.5 in x.
        const float lift = std::fabs(std::floor(far * std::sin(pi * time) / 4));
        for (int i = 0; i <= 1; ++i) {
            for (int j = 0; j <= 1; ++j) {
                Vec3 v(i * 960, j * 640, 0);
                // Side 0 is the edge at 0; it moves to fold and rises by lift, while side 1 comes
                // back by fold and sinks by lift.
                const int side = alongX ? i : j;
                float& along = alongX ? v.x : v.y;
                along = side == 0 ? fold : along - fold;
                v.z = side == 0 ? lift : -lift;
                expectNear(grid3D()->getVertex(Vec2(i, j)), v,
                           what + (alongX ? " flip-x " : " flip-y ") + std::to_string(i) + "," +
                               std::to_string(j));
            }
        }
        // Page turn: every vertex rolled on a cone that turns about the y axis.
        const Size size(m.whole(1, 8), m.whole(1, 6));
        runAt(PageTurn3D::create(1, size), time);
        ASSERT_NE(grid3D(), nullptr);
        // ay stays at -100 until time 0.25 and then falls with the square of the time beyond it:
        // at time 0.75 it is -100 - 0.25 * 500 = -225.
        const float late = std::max(0.0f, time - 0.25f), ay = -100 - late * late * 500;
        const float root = std::sqrt(time);
        // theta is pi / 2 * sqrt(time) once sqrt(time) exceeds 0.5, and pi / 2 * (1 - sqrt(time))
        // before; at time 0.25 both give pi / 4.
        const float theta = root > 0.5f ? pi / 2 * root : pi / 2 * (1 - root);
        // The turn runs from 2 pi at time 0 to pi at time 1.
        const float turn = (2 - time) * pi;
        for (int i = 0; i <= size.width; ++i) {
            for (int j = 0; j <= size.height; ++j) {
                const Vec2 p(i * 960 / size.width, j * 640 / size.height);
                const float big = std::sqrt(p.x * p.x + (p.y - ay) * (p.y - ay));
                const float r = big * std::sin(theta);
                // beta is how far the vertex is carried round the cone; beyond pi the model sets x
                // to 0.
                const float beta = std::asin(p.x / big) / std::sin(theta);
                Vec3 v(beta <= pi ? r * std::sin(beta) : 0,
                       big + ay - r * (1 - std::cos(beta)) * std::sin(theta),
                       r * (1 - std::cos(beta)) * std::cos(theta));
                // Turns the point about the y axis by turn; the next line takes its z from the x
                // already turned here, so the two lines keep this order.
                v.x = v.z * std::sin(turn) + v.x * std::cos(turn);
                v.z = (v.z * std::cos(turn) - v.x * std::sin(turn)) / 7;
                // z is divided by 7 and kept at 0.5 or more, which is why the first test's page
                // turn at time 0 has 0.5 at (4, 0).
                v.z = std::max(v.z, 0.5f);
                const Vec3 got = grid3D()->getVertex(Vec2(i, j));
                ASSERT_NEAR(got.x, v.x, 0.1f) << what << " page turn " << i << "," << j;
                ASSERT_NEAR(got.y, v.y, 0.1f) << what << " page turn " << i << "," << j;
                ASSERT_NEAR(got.z, v.z, 0.1f) << what << " page turn " << i << "," << j;
            }
        }
        // Shaking tiles.
        const int range = m.whole(-2, 6);
        const bool shakeZ = m.whole(0, 1), shattered = trial % 2 == 1;
        TiledGrid3DAction* shake =
            shattered
                ? static_cast<TiledGrid3DAction*>(ShatteredTiles3D::create(1, size, range, shakeZ))
                : ShakyTiles3D::create(1, size, range, shakeZ);
        runAt(shake, time);
        ASSERT_NE(tiled(), nullptr);
        std::vector<Quad3> first;
        for (int again = 0; again < 2; ++again) {
            // The second pass moves the same effect to a new seeded time without starting it
            // again.
            if (again) shake->update(m.uniform(0, 1));
            for (int i = 0; i < size.width; ++i) {
                for (int j = 0; j < size.height; ++j) {
                    const Quad3 got = tiled()->getTile(Vec2(i, j));
                    const Quad3 plain = tiled()->getOriginalTile(Vec2(i, j));
                    const Vec3 g[] = {got.bl, got.br, got.tl, got.tr};
                    const Vec3 o[] = {plain.bl, plain.br, plain.tl, plain.tr};
                    for (int c = 0; c < 4; ++c) {
                        const Vec3 d = g[c] - o[c];
                        // Each offset must be a whole number, at least -range and below range; z
                        // is included only with its flag set.
                        for (float off : {d.x, d.y, shakeZ ? d.z : 0.0f}) {
                            EXPECT_EQ(off, std::round(off)) << what << " shake";
                            EXPECT_TRUE(range <= 0 ? off == 0 : off >= -range && off < range)
                                << what << " shake by " << off << " in range " << range;
                        }
                        if (!shakeZ) {
                            EXPECT_EQ(d.z, 0) << what << " shake";
                        }
                    }
                    if (again == 0)
                        first.push_back(got);
                    else if (shattered) {
                        // first was filled in i-then-j order, so tile (i, j) sits at i * height +
                        // j.
                        const Quad3& was = first[i * size.height + j];
                        // A shattered grid must keep the offsets of its first update; the shaky
                        // one is not compared between passes.
                        EXPECT_TRUE(was.bl == got.bl && was.br == got.br && was.tl == got.tl &&
                                    was.tr == got.tr)
                            << what << " shattered tile " << i << "," << j << " moved again";
                    }
                }
            }
        }
    }
}

// Shuffles and tiles turned off by seed, on seeded grids and times: a shuffle sends every tile
// to a cell of its own, each step of the way its share of the distance in whole pixels; a
// turn-off takes the share of the tiles the time gives, each earlier one staying off; the same
// seed gives the same result.
TEST_F(Effects, SeededShufflesAndTurnOffsMatchTheirModel) {
    EffectModel m;
    for (int trial = 0; trial < 40; ++trial) {
        const Size size(m.whole(1, 7), m.whole(1, 5));
        const unsigned seed = m.whole(0, 1000);
        const float time = m.uniform(0, 1);
        const int cells = size.width * size.height;
        const float stepX = 960 / size.width, stepY = 640 / size.height;
        const std::string what = "trial " + std::to_string(trial);

        // Each tile's delta is where it goes, in cells, by the end of the effect.
        auto* shuffle = ShuffleTiles::create(1, size, seed);
        runAt(shuffle, time);
        std::vector<int> landed(cells, 0);
        for (int i = 0; i < size.width; ++i) {
            for (int j = 0; j < size.height; ++j) {
                const Size d = shuffle->getDelta(Size(i, j));
                // Every destination must lie in the grid, and landed counts how many tiles end in
                // each cell.
                const int x = i + d.width, y = j + d.height;
                ASSERT_TRUE(x >= 0 && x < size.width && y >= 0 && y < size.height) << what;
                ++landed[x * size.height + y];
                const Vec3 bl = tiled()->getTile(Vec2(i, j)).bl;
                // The share of the distance, delta * time * step, is truncated toward zero: a
                // delta of -1 at time 0.31 with a step of 240 moves the corner by -74.
                EXPECT_EQ(bl.x, i * stepX + std::trunc(d.width * time * stepX)) << what;
                EXPECT_EQ(bl.y, j * stepY + std::trunc(d.height * time * stepY)) << what;
                // A second shuffle with the same seed, started on a fresh node grid, must draw the
                // same delta for this tile.
                auto* again = ShuffleTiles::create(1, size, seed);
                again->startWithTarget(NodeGrid::create());
                EXPECT_TRUE(again->getDelta(Size(i, j)).equals(d)) << what << " same seed";
            }
        }
        // Each cell receiving exactly one tile makes the deltas a permutation of the grid.
        EXPECT_EQ(std::count(landed.begin(), landed.end(), 1), cells) << what << " permutation";

        // Each call starts a new turn-off with the same seed on the fixture's node; a tile counts
        // as off when both corners tested are zero.
        auto offAt = [&](float t) {
            auto* turnOff = TurnOffTiles::create(1, size, seed);
            runAt(turnOff, t);
            std::vector<bool> off;
            for (int i = 0; i < size.width; ++i)
                for (int j = 0; j < size.height; ++j) {
                    const Quad3 q = tiled()->getTile(Vec2(i, j));
                    off.push_back(q.tr == Vec3::ZERO && q.bl == Vec3::ZERO);
                }
            return off;
        };
        const float later = m.uniform(time, 1);
        const std::vector<bool> early = offAt(time), late = offAt(later), same = offAt(time);
        // int() truncates, so time 0.5 on 7 cells turns off 3 tiles.
        EXPECT_EQ(std::count(early.begin(), early.end(), true), int(time * cells)) << what;
        EXPECT_EQ(std::count(late.begin(), late.end(), true), int(later * cells)) << what;
        EXPECT_EQ(early, same) << what << " same seed";
        // Every tile off at the earlier time must still be off at the later one.
        for (int k = 0; k < cells; ++k) EXPECT_TRUE(!early[k] || late[k]) << what << " tile " << k;
    }
}

// Seeded chains of waves with ReuseGrid and StopGrid between them: each reuse keeps the grid
// and builds on its vertices until the count runs out; a stopped grid takes no more reuses and
// the next effect gets a fresh grid, from the plain positions.
TEST_F(Effects, SeededReusesBuildOnTheGridUntilTheirCountRunsOut) {
    constexpr float pi = 3.14159265358979f;
    EffectModel m;
    for (int trial = 0; trial < 30; ++trial) {
        const Size size(m.whole(1, 6), m.whole(1, 6));
        const float stepX = 960 / size.width, stepY = 640 / size.height;
        // model holds the expected z of every vertex, indexed i * (height + 1) + j and summed over
        // the effects run on one grid.
        std::vector<float> model((size.width + 1) * (size.height + 1), 0);
        // reuses is the count the grid should hold, and stopped marks a StopGrid since the last
        // effect.
        int reuses = 0, stopped = 0;
        GridBase* last = nullptr;
        for (int link = 0; link < 6; ++link) {
            const std::string what =
                "trial " + std::to_string(trial) + " link " + std::to_string(link);
            // A 0 is a reuse, a 1 a stop, and a 2 or 3 a new waves effect; until a grid exists
            // every draw runs waves.
            const int step = m.whole(0, 3);
            if (step == 0 && last) {
                const int times = m.whole(1, 3);
                ReuseGrid::create(times)->startWithTarget(node);
                // A reuse adds its count only to a grid that is still on; on a stopped grid the
                // expected count stays as it was.
                if (last->isActive()) reuses += times;
                EXPECT_EQ(last->getReuseGrid(), reuses) << what;
                continue;
            }
            if (step == 1 && last) {
                StopGrid::create()->startWithTarget(node);
                EXPECT_FALSE(last->isActive()) << what;
                stopped = 1;
                continue;
            }
            const unsigned waves = m.whole(0, 3);
            const float amplitude = m.uniform(-20, 20), time = m.uniform(0, 1);
            if (last) last->retain();  // held to see what the effect leaves it as
            // Every effect in a trial has the same size, so only the reuse count and the stop
            // decide whether the grid is kept.
            runAt(Waves3D::create(1, size, waves, amplitude), time);
            ASSERT_NE(grid3D(), nullptr) << what;
            // With reuses left and no stop since the last effect, the node must keep the same grid
            // and use up one reuse.
            if (reuses > 0 && stopped == 0) {
                EXPECT_EQ(node->getGrid(), last) << what << " reused";
                --reuses;
            } else {
                // (A stopped grid is no longer reused: the effect shows on a fresh one.)
                EXPECT_NE(node->getGrid(), last) << what << " fresh";
                if (last) {
                    EXPECT_FALSE(last->isActive()) << what << " the grid it replaced";
                }
                // A fresh grid starts from the plain lattice, so the model's sums start again from
                // 0 and no reuses carry over.
                std::fill(model.begin(), model.end(), 0.0f);
                reuses = 0;
            }
            stopped = 0;
            // The old grid is released once it has been checked, balancing the retain above.
            if (last) last->release();
            last = node->getGrid();
            EXPECT_EQ(last->getReuseGrid(), reuses) << what;
            for (int i = 0; i <= size.width; ++i)
                for (int j = 0; j <= size.height; ++j) {
                    float& z = model[i * (size.height + 1) + j];
                    // Each effect adds its own waves to the z it found: with one wave at time 0.25
                    // and amplitude 10, vertex (240, 320) gains 7.76 on top of what the earlier
                    // effects left.
                    z += std::sin(time * pi * waves * 2 + (i * stepX + j * stepY) * 0.01f) *
                         amplitude;
                    ASSERT_NEAR(grid3D()->getVertex(Vec2(i, j)).z, z, 0.05f) << what;
                }
        }
    }
}

TEST_F(Effects, ParticlesMoveByTheirMode) {
    struct Case {
        const char* name;
        // setUp gets the system before its one particle is added, so the settings apply from
        // emission.
        std::function<void(ParticleSystem*)> setUp;
        Vec2 expected;  // after 0.5 s
        float rotation = 0;
    };
    const Case cases[] = {
        {"gravity mode: speed along the angle",
         [](ParticleSystem* p) {
             p->setSpeed(100);
             p->setAngle(0);
         },
         Vec2(50, 0)},
        {"gravity mode: gravity accelerates",
         [](ParticleSystem* p) {
             p->setGravity(Vec2(0, -100));
             p->setAngle(90);
         },
         // Each 0.1 s step adds 10 to the speed and then moves by it: 1 + 2 + 3 + 4 + 5 = 15.
         Vec2(0, -15)},
        // Turned to face its direction when emitted: a quarter turn counter-clockwise for 90.
        {"gravity mode: rotation is the direction",
         [](ParticleSystem* p) {
             p->setSpeed(100);
             p->setAngle(90);
             p->setRotationIsDir(true);
         },
         Vec2(0, 50), -90},
        {"radius mode: on the circle",
         [](ParticleSystem* p) {
             p->setEmitterMode(ParticleSystem::RADIUS);
             p->setStartRadius(100);
             p->setEndRadius(ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS);
             p->setAngle(0);
             p->setRotatePerSecond(180);
         },
         // Half a turn from angle 0 at radius 100: (-cos 90, -sin 90) * 100.
         Vec2(0, -100)},
    };
    for (const Case& c : cases) {
        // One particle with a 10 s life, so five steps of 0.1 s leave it alive at 0.5 s.
        ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
        p->setLife(10);
        c.setUp(p);
        // The assert stops the case if no particle was added, since getParticle(0) is read next.
        ASSERT_TRUE(p->addParticle());
        // Five steps of 0.1 s at 100 per second along angle 0 move the particle 50 in x.
        for (int i = 0; i < 5; ++i) p->update(0.1f);
        EXPECT_NEAR(p->getParticle(0).pos.x, c.expected.x, 1e-2) << c.name;
        EXPECT_NEAR(p->getParticle(0).pos.y, c.expected.y, 1e-2) << c.name;
        // Cases that leave rotation out expect the Case default of 0.
        EXPECT_NEAR(p->getParticle(0).rotation, c.rotation, 1e-3) << c.name;
    }
}

TEST_F(Effects, ParticlesChangeColourAndSizeOverTheirLife) {
    ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(2);
    // With a 1 s life, five 0.1 s steps put every value halfway from start to end: red 1 to 0
    // gives 0.5, size 10 to 30 gives 20, and spin 0 to 90 gives 45.
    p->setLife(1);
    p->setStartColor(Color4F(1, 0, 0, 1));
    p->setEndColor(Color4F(0, 0, 1, 0));
    p->setStartSize(10);
    p->setEndSize(30);
    p->setStartSpin(0);
    p->setEndSpin(90);
    ASSERT_TRUE(p->addParticle());
    for (int i = 0; i < 5; ++i) p->update(0.1f);
    const Particle& q = p->getParticle(0);
    EXPECT_NEAR(q.color.r, 0.5f, 1e-4);
    EXPECT_NEAR(q.color.b, 0.5f, 1e-4);
    EXPECT_NEAR(q.color.a, 0.5f, 1e-4);
    EXPECT_NEAR(q.size, 20, 1e-3);
    EXPECT_NEAR(q.rotation, 45, 1e-3);
    // Five more steps use up the life, and the particle drops out of the count.
    for (int i = 0; i < 5; ++i) p->update(0.1f);
    EXPECT_EQ(p->getParticleCount(), 0u);
    // An end size below zero ends at zero: the size shrinks to it over the whole life.
    ParticleSystemQuad* shrinking = ParticleSystemQuad::createWithTotalParticles(1);
    shrinking->setLife(1);
    shrinking->setStartSize(10);
    shrinking->setEndSize(-10);
    ASSERT_TRUE(shrinking->addParticle());
    for (int i = 0; i < 5; ++i) shrinking->update(0.1f);
    // With half its life gone, 10 toward 0 gives 5.
    EXPECT_NEAR(shrinking->getParticle(0).size, 5, 1e-3);
}

// One particle of seeded random settings (every variance 0) stepped by seeded random steps,
// against the motion worked out in double precision: gravity mode with radial and tangential
// acceleration, radius mode with a shrinking or growing radius, and size, colour and spin moving
// linearly from their start to their end values over the particle's life.
TEST_F(Effects, ParticlesFollowTheirSettingsStepByStep) {
    // A fixed seed makes every trial's settings and step lengths repeat.
    std::mt19937 rng(2026);
    auto between = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    constexpr double kPi = 3.14159265358979323846;
    for (int seed = 0; seed < 200; ++seed) {
        // Odd seeds run radius mode and even ones gravity mode.
        const bool radius = seed % 2 == 1;
        const double life = between(1, 4), angle = between(-180, 180);
        const double speed = between(0, 100), radial = between(-50, 50),
                     tangential = between(-50, 50);
        const Vec2 gravity(static_cast<float>(between(-50, 50)),
                           static_cast<float>(between(-50, 50)));
        const Vec2 source(static_cast<float>(between(-20, 20)),
                          static_cast<float>(between(-20, 20)));
        const double startRadius = between(0, 100), endRadius = between(0, 100),
                     turn = between(-360, 360);
        const double startSize = between(0, 40), endSize = between(0, 40);
        const double startSpin = between(-180, 180), endSpin = between(-180, 180);
        // The colour ends are fixed, and every channel moves, alpha from 1 to 0.
        const Color4F startColor(0.25f, 0.5f, 1, 1), endColor(1, 0, 0.5f, 0);
        ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
        p->setLife(static_cast<float>(life));
        p->setAngle(static_cast<float>(angle));
        p->setSourcePosition(source);
        p->setStartSize(static_cast<float>(startSize));
        p->setEndSize(static_cast<float>(endSize));
        p->setStartSpin(static_cast<float>(startSpin));
        p->setEndSpin(static_cast<float>(endSpin));
        p->setStartColor(startColor);
        p->setEndColor(endColor);
        if (radius) {
            p->setEmitterMode(ParticleSystem::RADIUS);
            p->setStartRadius(static_cast<float>(startRadius));
            p->setEndRadius(static_cast<float>(endRadius));
            p->setRotatePerSecond(static_cast<float>(turn));
        } else {
            p->setSpeed(static_cast<float>(speed));
            p->setRadialAccel(static_cast<float>(radial));
            p->setTangentialAccel(static_cast<float>(tangential));
            p->setGravity(gravity);
        }
        ASSERT_TRUE(p->addParticle());

        // The model starts at the source position, moving along the angle at the speed, in double
        // precision.
        const double a = angle * kPi / 180;
        double x = source.x, y = source.y;
        double dx = std::cos(a) * speed, dy = std::sin(a) * speed;
        double angleNow = a, radiusNow = startRadius, elapsed = 0;
        for (int step = 0; step < 30; ++step) {
            // Steps last from 1/60 to 6/60 s, and there are at most 30 of them.
            const double dt = std::uniform_int_distribution<int>(1, 6)(rng) / 60.0;
            // A step that would come within 1e-3 s of the life is not taken, so the particle is
            // alive for the checks below and elapsed sums only the steps taken.
            if (elapsed + dt >= life - 1e-3) break;  // no step near the end of its life
            p->update(static_cast<float>(dt));
            elapsed += dt;
            if (radius) {
                // In radius mode the angle turns by the degrees per second and the radius moves
                // linearly from start to end over the life, with the signs of the radius case
                // above: angle 0 and radius 100 give (-100, 0).
                angleNow += turn * kPi / 180 * dt;
                radiusNow += (endRadius - startRadius) / life * dt;
                x = -std::cos(angleNow) * radiusNow;
                y = -std::sin(angleNow) * radiusNow;
            } else {
                const double length = std::hypot(x, y);
                // The radial direction is the unit vector of the model's position; at (0, 0) it is
                // taken as none, so neither acceleration acts.
                const double rx = length > 0 ? x / length : 0, ry = length > 0 ? y / length : 0;
                // Acceleration goes into the velocity before the velocity moves the position, the
                // order the gravity case above counts as 1 + 2 + 3 + 4 + 5. The tangential part is
                // the radial direction turned a quarter turn counter-clockwise, (-ry, rx).
                dx += (rx * radial - ry * tangential + gravity.x) * dt;
                dy += (ry * radial + rx * tangential + gravity.y) * dt;
                x += dx * dt;
                y += dy * dt;
            }
        }
        ASSERT_EQ(p->getParticleCount(), 1u) << "seed " << seed;
        const Particle& q = p->getParticle(0);
        // k is the share of the life used, over which size, spin and colour move linearly.
        const double k = elapsed / life;
        const std::string what = "seed " + std::to_string(seed) + (radius ? " radius" : " gravity");
        // The tolerance grows with distance, 1e-3 plus 1e-3 per unit of position, since float
        // steps drift from the double model.
        EXPECT_NEAR(q.pos.x, x, 1e-3 * (1 + std::abs(x))) << what;
        EXPECT_NEAR(q.pos.y, y, 1e-3 * (1 + std::abs(y))) << what;
        EXPECT_NEAR(q.size, startSize + (endSize - startSize) * k, 1e-3) << what;
        EXPECT_NEAR(q.rotation, startSpin + (endSpin - startSpin) * k, 1e-2) << what;
        EXPECT_NEAR(q.color.r, startColor.r + (endColor.r - startColor.r) * k, 1e-4) << what;
        EXPECT_NEAR(q.color.g, startColor.g + (endColor.g - startColor.g) * k, 1e-4) << what;
        EXPECT_NEAR(q.color.b, startColor.b + (endColor.b - startColor.b) * k, 1e-4) << what;
        EXPECT_NEAR(q.color.a, startColor.a + (endColor.a - startColor.a) * k, 1e-4) << what;
        EXPECT_NEAR(q.timeToLive, life - elapsed, 1e-4) << what;
    }
}

// An emitter read from a table whose "yCoordFlipped" is -1 moves its particles mirrored in y, in
// either mode; without the key, or with 1, they move as set.
TEST_F(Effects, ATableFlipsItsParticlesInY) {
    struct Case {
        int mode;
        const char* flip;  // nullptr: no key
        Vec2 expected;     // after 0.5 s
    };
    const Case cases[] = {
        {ParticleSystem::GRAVITY, nullptr, Vec2(0, 50)},
        {ParticleSystem::GRAVITY, "1", Vec2(0, 50)},
        {ParticleSystem::GRAVITY, "-1", Vec2(0, -50)},
        {ParticleSystem::RADIUS, nullptr, Vec2(0, -100)},
        {ParticleSystem::RADIUS, "-1", Vec2(0, 100)},
    };
    for (const Case& c : cases) {
        // Both radii at 100 keep the radius-mode particle on a circle of 100; speed 100 at angle
        // 90 sends the gravity particle up.
        ValueMap table{{"emitterType", Value(c.mode)},  {"maxParticles", Value(1)},
                       {"particleLifespan", Value(10)}, {"angle", Value(90)},
                       {"speed", Value(100)},           {"maxRadius", Value(100)},
                       {"minRadius", Value(100)}};
        // The flag goes in as the string "1" or "-1"; a case with nullptr leaves the key out.
        if (c.flip) table["yCoordFlipped"] = Value(std::string(c.flip));
        ParticleSystemQuad* p = ParticleSystemQuad::create(table);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->addParticle());
        // Radius mode has no turn in the table, so after 0.5 s the particle is still at angle 90:
        // (-cos 90, -sin 90) * 100 = (0, -100), or (0, 100) when flipped.
        for (int i = 0; i < 5; ++i) p->update(0.1f);
        const std::string what =
            std::string(c.mode == ParticleSystem::RADIUS ? "radius" : "gravity") + " flip " +
            (c.flip ? c.flip : "none");
        EXPECT_NEAR(p->getParticle(0).pos.x, c.expected.x, 1e-2) << what;
        EXPECT_NEAR(p->getParticle(0).pos.y, c.expected.y, 1e-2) << what;
    }
}

// Regression: an emitter of a batch that changed its total kept the atlas range it had, so the
// emitters after it overlapped it and its disabled particles reached into theirs. The ones after
// it move now, and each emitter keeps only its own disabled particles.
TEST_F(Effects, ABatchMakesRoomForAnEmitterThatGrows) {
    // The batch is created with a texture; a 4 x 4 all-white RGBA image provides one.
    std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 4, 4, 4, true));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    // autorelease hands the new texture to the pool that TearDown clears.
    texture->autorelease();
    // Capacity 10 holds both emitters, even after the first grows to 5.
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 10);
    ParticleSystemQuad* first = ParticleSystemQuad::createWithTotalParticles(3);
    ParticleSystemQuad* second = ParticleSystemQuad::createWithTotalParticles(2);
    batch->addChild(first, 0);
    // first takes atlas indices 0 to 2, and second takes 3 and 4.
    batch->addChild(second, 1);
    for (int index : {1, 3, 4}) batch->disableParticle(index);  // first's #1, second's #0, #1

    first->setTotalParticles(5);
    // Growing first to 5 moves second to start at 5, and second's disabled #0 and #1 move with it
    // to 5 and 6.
    EXPECT_EQ(second->getAtlasIndex(), 5);
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(batch->isParticleDisabled(index), index == 1 || index == 5 || index == 6)
            << "after growing, atlas index " << index;

    first->setTotalParticles(1);  // first's #1 is gone
    // Shrinking first to 1 moves second to index 1, with its disabled pair now at 1 and 2.
    EXPECT_EQ(second->getAtlasIndex(), 1);
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(batch->isParticleDisabled(index), index == 1 || index == 2)
            << "after shrinking, atlas index " << index;
}

// Regression: a rotated sprite frame, whose texture cannot map onto the particles' quads, was
// ignored without a word; it is refused with a log line, and an unrotated one still applies.
TEST_F(Effects, AnEmitterRefusesARotatedSpriteFrameAloud) {
    // A 16 x 16 white image gives room for an 8 x 16 frame on either half.
    std::vector<unsigned char> pixels(16 * 16 * 4, 255);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 16, 16, 4, true));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    texture->autorelease();
    ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
    // The refusal is logged to standard output, which is captured here so its text can be
    // searched.
    testing::internal::CaptureStdout();
    p->setDisplayFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 16), true, Vec2::ZERO, Size(16, 8)));
    const std::string logged = testing::internal::GetCapturedStdout();
    // The system was made without a texture, so a texture still null shows that the frame was not
    // applied.
    EXPECT_EQ(p->getTexture(), nullptr);
    EXPECT_NE(logged.find("ParticleSystemQuad::setDisplayFrame"), std::string::npos) << logged;
    // An unrotated frame on the right half must set both the texture and its rect.
    p->setDisplayFrame(SpriteFrame::createWithTexture(texture, Rect(8, 0, 8, 16)));
    EXPECT_EQ(p->getTexture(), texture);
    EXPECT_EQ(p->getTextureRect(), Rect(8, 0, 8, 16));
}

}  // namespace
