// The elliptic range test and the spatial grid that finds the pairs worth testing.
#include "game/mapruntime/EllipticRange.h"
#include "game/mapruntime/KeptPairs.h"
#include "game/mapruntime/PositionIndex.h"
#include "game/mapruntime/ReachGrid.h"
#include "game/mapruntime/RecordStore.h"
#include "game/mapruntime/SightLists.h"
#include "game/mapruntime/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace {

using mapruntime::inEllipticRange;
using mapruntime::inFireTargetRange;

TEST(EllipticRange, DecidesByTheEllipseAroundTheOwner) {
    struct Case {
        double range;
        float dx, dy, radius;
        bool inRange;
    } cases[] = {
        {100, 90, 0, 0, true},   // horizontal semi-axis 100
        {100, 0, 85, 0, false},  // vertical semi-axis 80
        {100, 0, 75, 0, true},
        {100, 0, -80, 0, true},  // on the border
        // Right at the border, where computing R² dy² / d² in double precision would answer
        // otherwise.
        {164, 36, 128, 0, false},
        {261, 189, 144, 0, true},
        {218, 182, 96, 0, true},
        {100, 100, 0, 0, true},
        {100, 101, 0, 0, false},  // bounding test
        {100, 101, 0, 2, true},   // the radius widens both tests
        {100, 70, 60, 0, false},  // a corner of the box outside the ellipse
        {100, 0, 0, 0, false},    // same centre: 0/0 is never in range
        {100, 0, 0, 50, false},
        {0, 1, 0, 5, false},  // range 0: undefined, not in range
        {50, std::numeric_limits<float>::quiet_NaN(), 0, 0, false},
        {50, 10, 0, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inEllipticRange(c.range, {c.dx, c.dy}, c.radius), c.inRange)
            << "R " << c.range << " at (" << c.dx << ", " << c.dy << ") radius " << c.radius;
}

TEST(EllipticRange, FireTargetVariantHasNoBoundingTestAndAcceptsTheCentre) {
    struct Case {
        double range, dx, dy, radius;
        bool inRange;
    } cases[] = {
        {50, 0, 0, 0, true},  // infinite ellipse radius at the centre
        {0, 0, 0, 0, false},  // 0/0
        {0, 10, 0, 0, false}, {50, 45, 0, 0, true},  {50, 0, 45, 0, false},
        {50, 0, 45, 5, true}, {50, 60, 0, 20, true},  // would fail a bounding test with the radius
                                                      // counted once
    };
    for (const Case& c : cases)
        EXPECT_EQ(inFireTargetRange(c.range, c.dx, c.dy, c.radius), c.inRange)
            << "R " << c.range << " at (" << c.dx << ", " << c.dy << ") radius " << c.radius;
}

// The range test as the exact arithmetic alone answers it.
bool exactlyInRange(double range, mapruntime::RangeOffset offset, float radius) {
    return mapruntime::inRangeBox(range, offset, radius) &&
           mapruntime::insideEllipse(range, offset, mapruntime::centreDistance(offset), radius);
}

// Counts the cases where the range test, and the quick answer when it has one, differ from the
// exact arithmetic; and the cases the quick answer decided.
struct QuickAnswerCheck {
    long cases = 0, decided = 0, wrong = 0;

    void check(double range, float dx, float dy, float radius) {
        const mapruntime::RangeOffset offset{dx, dy};
        const bool exact = exactlyInRange(range, offset, radius);
        ++cases;
        bool agrees = mapruntime::inEllipticRange(range, offset, radius) == exact;
        if (mapruntime::inRangeBox(range, offset, radius)) {
            const auto answer = mapruntime::quickEllipseAnswer(range, dx * dx + dy * dy, radius);
            if (answer != mapruntime::EllipseAnswer::kUndecided) {
                ++decided;
                agrees = agrees && (answer == mapruntime::EllipseAnswer::kIn) == exact;
            }
        }
        if (!agrees && ++wrong <= 5)
            ADD_FAILURE() << "R " << range << " at (" << dx << ", " << dy << ") radius " << radius
                          << ": exact answer " << exact;
    }
    // Points along the direction `angle` at `distance`, and at the neighbouring floats.
    void checkAlong(double range, double angle, double distance, float radius) {
        const float dx = static_cast<float>(distance * std::cos(angle));
        const float dy = static_cast<float>(distance * std::sin(angle));
        for (float x : {std::nextafter(dx, -1e38f), dx, std::nextafter(dx, 1e38f)})
            for (float y : {std::nextafter(dy, -1e38f), dy, std::nextafter(dy, 1e38f)})
                check(range, x, y, radius);
    }
};

TEST(EllipticRange, QuickAnswersAgreeWithTheExactArithmetic) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    QuickAnswerCheck c;
    const double kPi = std::acos(-1.0);
    // Hard cases: the ellipse's border, and the distances where the quick answer gives way to the
    // exact arithmetic (tightest on the axes), for tiny to huge ranges and radii, some beyond the
    // quick answer's bounds.
    for (double range : {1e-4, 1e-3, 0.5, 1.0, 7.0, 90.0, 100.0, 150.0, 200.0, 1234.5, 1e5, 1e6,
                         1.5e6, 1e10, -100.0}) {
        for (float radius : {0.0f, 1e-7f, 0.5f, 5.0f, 20.0f, -3.0f, -200.0f, 1e3f, 1e12f}) {
            const double r = std::fabs(range), margin = 1e-4 * (r + std::fabs(radius));
            for (int step = 0; step <= 48; ++step) {
                const double angle = step * kPi / 24 + (step % 5 == 4 ? 0.0123 : 0.0);
                const double c2 = std::cos(angle) * std::cos(angle);
                const double border =
                    0.8 * r / std::sqrt(0.64 * c2 + (1.0 - c2)) + static_cast<double>(radius);
                for (double distance : {border, 0.8 * r + radius - margin, r + radius + margin}) {
                    for (double nudge : {-1e-3, -1e-4, -2e-5, -1e-5, -3e-6, -1e-6, -1e-7, 0.0, 1e-7,
                                         1e-6, 3e-6, 1e-5, 2e-5, 1e-4, 1e-3})
                        c.checkAlong(range, angle, distance * (1.0 + nudge), radius);
                }
            }
        }
    }
    // Values the exact arithmetic meets as 0/0, infinity or NaN, and tiny offsets.
    for (double range : {0.0, 1e-300, 100.0, 1e30, static_cast<double>(kInf), std::nan("")})
        for (float radius : {0.0f, 10.0f, -10.0f, kInf, -kInf, kNaN})
            for (float dx : {0.0f, -0.0f, 1e-40f, 1e-20f, 1e-6f, 50.0f, 1e20f, kInf, kNaN})
                for (float dy : {0.0f, 1e-40f, 1e-7f, 79.0f, -1e20f, -kInf, kNaN})
                    c.check(range, dx, dy, radius);
    // A random sweep over every scale, half of it close to the border.
    std::mt19937 random(51);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 400000; ++i) {
        const double range =
            std::pow(10.0, -4.0 + 12.0 * unit(random)) * (unit(random) < 0.05 ? -1 : 1);
        const float radius =
            static_cast<float>(unit(random) < 0.3 ? 0.0 : (unit(random) - 0.2) * std::fabs(range));
        const double angle = 2 * kPi * unit(random);
        const double c2 = std::cos(angle) * std::cos(angle);
        const double border = 0.8 * std::fabs(range) / std::sqrt(0.64 * c2 + (1.0 - c2)) +
                              static_cast<double>(radius);
        const double distance = i % 2 ? border * (1.0 + 1e-4 * (unit(random) - 0.5))
                                      : (std::fabs(range) + std::fabs(radius)) * 1.5 * unit(random);
        c.check(range, static_cast<float>(distance * std::cos(angle)),
                static_cast<float>(distance * std::sin(angle)), radius);
    }
    EXPECT_EQ(c.wrong, 0) << "of " << c.cases;
    // And it pays: a battle's pairs inside the bounding box are mostly decided without the exact
    // arithmetic.
    QuickAnswerCheck battle;
    for (int i = 0; i < 100000; ++i) {
        const double range = 90 + 110 * unit(random);
        const float radius = static_cast<float>(5 + 15 * unit(random));
        const double half = range + radius;
        battle.check(range, static_cast<float>(half * (2 * unit(random) - 1)),
                     static_cast<float>(half * (2 * unit(random) - 1)), radius);
    }
    EXPECT_EQ(battle.wrong, 0);
    EXPECT_GT(battle.decided, battle.cases * 6 / 10);
}

// A kept answer must be the one the range test gives anywhere within its reach: offsets near the
// ellipse's border and the quick answer's bounds, moved as far as the reach allows (as the kept
// pairs compare the move, in single precision) towards and away from the centre and around it.
TEST(EllipticRange, CertainReachKeepsTheAnswerWithinIt) {
    std::mt19937 random(83);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double kPi = std::acos(-1.0);
    long checked = 0, kept = 0, wrong = 0;
    for (int i = 0; i < 200000; ++i) {
        const double range = i % 50 == 0 ? 1.0 + 1e5 * unit(random) : 81 + 140 * unit(random);
        const float radius = static_cast<float>(i % 7 == 0 ? 0.0 : 25 * unit(random));
        const double angle = 2 * kPi * unit(random);
        const double c2 = std::cos(angle) * std::cos(angle);
        const double border = 0.8 * range / std::sqrt(0.64 * c2 + (1.0 - c2)) + radius;
        // Half of them within a few pixels of the border, the rest anywhere up to twice the range.
        const double distance =
            i % 2 ? border + 8 * (unit(random) - 0.5) : 2 * (range + radius) * unit(random);
        const mapruntime::RangeOffset from{static_cast<float>(distance * std::cos(angle)),
                                           static_cast<float>(distance * std::sin(angle))};
        const bool answer = mapruntime::inEllipticRange(range, from, radius);
        const double reach = mapruntime::certainReach(range, from, radius);
        ASSERT_GE(reach, 0.0);
        if (reach == 0) continue;
        ++kept;
        const float limit = mapruntime::KeptPairs::reachOf(reach);
        for (int move = 0; move < 12; ++move) {
            // Radial moves first (the worst for the distance), then random directions.
            const double towards =
                move < 2 ? std::atan2(from.dy, from.dx) + move * kPi : 2 * kPi * unit(random);
            const double length = limit * (move % 3 == 0 ? 0.99999 : unit(random));
            const mapruntime::RangeOffset to{
                static_cast<float>(from.dx + length * std::cos(towards)),
                static_cast<float>(from.dy + length * std::sin(towards))};
            mapruntime::KeptPairs::Entry entry{0, from.dx, from.dy, limit, answer, false};
            if (!mapruntime::KeptPairs::holds(entry, to.dx, to.dy)) continue;
            ++checked;
            if (mapruntime::inEllipticRange(range, to, radius) != answer && ++wrong <= 5)
                ADD_FAILURE() << "R " << range << " radius " << radius << " from (" << from.dx
                              << ", " << from.dy << ") reach " << reach << " to (" << to.dx << ", "
                              << to.dy << ")";
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
    EXPECT_GT(kept, 150000) << "most offsets have a reach, border ones included";
    // No reach where the answer may change at once, or outside the proven ranges.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [range, dx, dy, radius] : {std::tuple{100.0, 0.0f, 0.0f, 0.0f},
                                                {100.0, 1e-4f, 0.0f, 5.0f},
                                                {0.5, 10.0f, 0.0f, 0.0f},
                                                {-100.0, 10.0f, 0.0f, 50.0f},
                                                {2e5, 10.0f, 0.0f, 0.0f},
                                                {100.0, 10.0f, 0.0f, -1.0f},
                                                {100.0, 10.0f, 0.0f, 2e4f},
                                                {100.0, 2e6f, 0.0f, 0.0f},
                                                {100.0, kNaN, 0.0f, 0.0f},
                                                {100.0, 10.0f, 0.0f, kNaN},
                                                {std::nan(""), 10.0f, 0.0f, 0.0f}})
        EXPECT_EQ(mapruntime::certainReach(range, {dx, dy}, radius), 0.0)
            << "R " << range << " at (" << dx << ", " << dy << ") radius " << radius;
}

// The reach near the ellipse's border rests on kBorderSlope bounding how fast the margin
// F = d - r - radius changes as the offset moves (at least kNearestShare R from the centre). A
// slope set below the true one lets a move within the reach cross the border.
TEST(EllipticRange, BorderSlopeBoundsHowFastTheMarginChanges) {
    const double kPi = std::acos(-1.0);
    const double range = 150, h = 1e-6;
    auto margin = [&](double x, double y) {
        const double d = std::hypot(x, y);
        return d - 0.8 * range * d / std::sqrt(0.64 * x * x + y * y);
    };
    auto gradient = [&](double x, double y) {
        return std::pair{(margin(x + h, y) - margin(x - h, y)) / (2 * h),
                         (margin(x, y + h) - margin(x, y - h)) / (2 * h)};
    };
    // The steepest slope, found where it is largest: nearest the centre.
    double steepest = 0, worstAngle = 0;
    for (int step = 1; step < 4000; ++step) {
        const double angle = step * kPi / 8000;
        const double d = mapruntime::kNearestShare * range;
        const auto [gx, gy] = gradient(d * std::cos(angle), d * std::sin(angle));
        if (std::hypot(gx, gy) > steepest) steepest = std::hypot(gx, gy), worstAngle = angle;
    }
    EXPECT_GT(steepest, 1.08);
    EXPECT_LE(steepest, mapruntime::kBorderSlope);
    // From just inside or outside the border in the steepest directions, moving along the
    // gradient by nearly the whole reach keeps the answer. (With a slope of 1 these moves cross.)
    for (double angle : {worstAngle, kPi - worstAngle, kPi + worstAngle}) {
        for (double away : {-12.0, -6.0, 6.0, 12.0}) {
            const double c2 = std::cos(angle) * std::cos(angle);
            const double d = 0.8 * range / std::sqrt(0.64 * c2 + (1.0 - c2)) + away;
            const mapruntime::RangeOffset from{static_cast<float>(d * std::cos(angle)),
                                               static_cast<float>(d * std::sin(angle))};
            const bool answer = inEllipticRange(range, from, 0.0f);
            const double reach = mapruntime::certainReach(range, from, 0.0f);
            auto [gx, gy] = gradient(from.dx, from.dy);
            const double toBorder = (away < 0 ? 1 : -1) * 0.99999 / std::hypot(gx, gy);
            const mapruntime::RangeOffset to{static_cast<float>(from.dx + reach * toBorder * gx),
                                             static_cast<float>(from.dy + reach * toBorder * gy)};
            EXPECT_EQ(inEllipticRange(range, to, 0.0f), answer)
                << "angle " << angle << " from " << away << " px, reach " << reach;
        }
    }
}

// A pair set aside when the lists are made must answer "out" for any move below the skin (the
// lists are made again before the viewer and the target together move that far): tested from
// offsets a pair may have moved to since its last test, moving straight towards the centre (which
// changes the margin fastest) and in random directions.
TEST(KeptPairs, PairsSetAsideStayOutWhileTheyMoveLessThanTheSkin) {
    using Pairs = mapruntime::KeptPairs;
    std::mt19937 random(19);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double kPi = std::acos(-1.0), skin = Pairs::kSkin;
    long parked = 0, closest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int range = 50 + static_cast<int>(150 * unit(random));
        const float radius = static_cast<float>(20 * unit(random));
        const double angle = 2 * kPi * unit(random);
        const double c2 = std::cos(angle) * std::cos(angle);
        const double border = 0.8 * range / std::sqrt(0.64 * c2 + (1.0 - c2)) + radius;
        const double distance = border + skin * (0.8 + 2 * unit(random));
        const float dx = static_cast<float>(distance * std::cos(angle));
        const float dy = static_cast<float>(distance * std::sin(angle));
        Pairs::Entry e{0, 0, 0, 0, false, false};
        Pairs::testRange(e, range, {0, 0, radius, 0, 0, 0, 0, true, 0}, dx, dy);
        // Where the pair is when the lists are made: up to 10 px on.
        const double drift = 10 * unit(random), towards = 2 * kPi * unit(random);
        const float fromX = static_cast<float>(dx + drift * std::cos(towards));
        const float fromY = static_cast<float>(dy + drift * std::sin(towards));
        if (!Pairs::holds(e, fromX, fromY) || !Pairs::outWithinSkin(e, fromX, fromY)) continue;
        ++parked;
        const double centre = std::atan2(fromY, fromX) + kPi;
        for (int move = 0; move < 6; ++move) {
            const double heading = move == 0 ? centre : 2 * kPi * unit(random);
            const double length = skin * (move == 0 ? 0.99999 : unit(random));
            const mapruntime::RangeOffset to{
                static_cast<float>(fromX + length * std::cos(heading)),
                static_cast<float>(fromY + length * std::sin(heading))};
            EXPECT_FALSE(inEllipticRange(range, to, radius))
                << "R " << range << " radius " << radius << " from (" << fromX << ", " << fromY
                << ") to (" << to.dx << ", " << to.dy << ")";
            if (move == 0 && std::hypot(to.dx, to.dy) < border + 0.25 * skin) ++closest;
        }
    }
    EXPECT_GT(parked, 20000);
    EXPECT_GT(closest, 1000) << "set aside as close to the border as the reach allows";
}

// A viewer's list is made again, alone, before its own move and the largest target move add up to
// the skin: a target that comes into sight is then always among its pairs. The target starts just
// beyond the widened box, moves part of the way, then the viewer walks towards it in small steps;
// a list made again a pixel or more late misses it.
TEST(KeptPairs, AViewerThatMovesFarHasItsListMadeAgainBeforeATargetComesIntoSight) {
    using Pairs = mapruntime::KeptPairs;
    for (const double targetMove : {0.0, 10.0, 23.0}) {
        mapruntime::UnitRecord viewer, target;
        viewer.campId = mapruntime::kCampSpriteUnit, viewer.maskId = mapruntime::kCampTarget;
        viewer.fireVision = 100, viewer.index = 1, viewer.idKey = 0;
        target.campId = mapruntime::kCampTarget, target.maskId = mapruntime::kCampSpriteUnit;
        target.index = 2, target.idKey = 1;
        for (auto* u : {&viewer, &target}) u->collisionEnabled = true;
        target.x = static_cast<float>(100 + Pairs::kSkin + 1 + 0.01);
        const std::vector<mapruntime::UnitRecord*> viewers{&viewer}, targets{&target}, none;
        Pairs pairs;
        bool seen = false;
        for (int frame = 0; frame < 200 && !seen; ++frame) {
            if (frame > 0 && frame <= targetMove)
                target.x -= 1;
            else if (frame > targetMove)
                viewer.x += 0.25f;
            ASSERT_TRUE(pairs.refresh(1, viewers, targets, none, none));
            const std::span<Pairs::Entry> listed = pairs.viewerPairs(0);
            seen = mapruntime::inEllipticRange(viewer.fireVision,
                                               {target.x - viewer.x, target.y - viewer.y}, 0);
            if (seen) {
                EXPECT_EQ(listed.size(), 1u)
                    << "target moved " << targetMove << ", viewer " << viewer.x;
            }
        }
        EXPECT_TRUE(seen) << "target moved " << targetMove;
    }
}

TEST(SpatialGrid, AnswersASupersetOfTheBoxIncludingPointsItCannotPlace) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-500, 500);
    std::vector<mapruntime::SpatialGrid::Point> points;
    for (int i = 0; i < 400; ++i) points.push_back({coordinate(random), coordinate(random)});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0});
    points.push_back({1e30f, -1e30f});  // far away: must not blow up the cell count
    points.push_back({std::numeric_limits<float>::infinity(), 0});
    mapruntime::SpatialGrid grid;
    grid.build(points, 40);
    for (int q = 0; q < 200; ++q) {
        const double x = coordinate(random), y = coordinate(random), half = q % 7 * 30.0;
        std::vector<int> found;
        grid.query(x, y, half, found);
        std::sort(found.begin(), found.end());
        EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end())
            << "no point twice";
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            const bool inBox =
                std::fabs(points[i].x - x) <= half && std::fabs(points[i].y - y) <= half;
            const bool unplaced = !std::isfinite(points[i].x) || !std::isfinite(points[i].y);
            if (inBox || unplaced) {
                EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i))
                    << "point " << i << " missed";
            }
        }
    }
    std::vector<int> all;
    grid.query(0, 0, std::numeric_limits<double>::infinity(), all);
    EXPECT_EQ(all.size(), points.size()) << "an unbounded query returns every point";
}

// Lists long enough to leave their cache line, and viewer lists moved as more ids come.
TEST(SightLists, KeepLongListsWhole) {
    mapruntime::SightLists sight;
    mapruntime::KeyList& list = sight.listOf(1);
    for (int id = 0; id < 40; ++id) sight.add(list, 1, id);
    for (int viewer = 2; viewer < 30; ++viewer) sight.add(sight.listOf(viewer), viewer, 0);
    for (int id = 0; id < 40; id += 3) sight.remove(list, 1, id);
    EXPECT_EQ(&sight.listOf(1), &list) << "a list stays where it is";
    EXPECT_EQ(list.size(), 40 - 14);
    for (int id = 0; id < 40; ++id) {
        EXPECT_EQ(list.contains(id), id % 3 != 0) << id;
        EXPECT_EQ(sight.isListedBy(id, 1), id % 3 != 0) << id;
    }
    for (int viewer = 2; viewer < 30; ++viewer) EXPECT_TRUE(sight.isListedBy(0, viewer));
    EXPECT_EQ(sight.viewersOf(0).size(), 28);
    EXPECT_TRUE(sight.viewersOf(99).empty()) << "an id nobody lists";

    // A forgotten list comes back empty; a list that still holds ids is kept.
    mapruntime::KeyList& other = sight.listOf(2);
    sight.remove(other, 2, 0);
    sight.forgetIfEmpty(2);
    sight.forgetIfEmpty(1);
    EXPECT_TRUE(sight.listOf(2).empty());
    EXPECT_EQ(sight.listOf(1).size(), 26);
    sight.clear();
    EXPECT_TRUE(sight.listOf(1).empty());
    EXPECT_TRUE(sight.viewersOf(0).empty());
}

// A short list is searched whole: the keys it held before a removal or a clear still lie in its
// line beyond its size, and must not be found.
TEST(SightLists, ShortListsFindOnlyTheKeysTheyHold) {
    mapruntime::KeyList list;
    for (int key = 1; key <= mapruntime::KeyList::kInline; ++key) list.push(key * 10);
    for (int key = 1; key <= mapruntime::KeyList::kInline; ++key)
        EXPECT_TRUE(list.contains(key * 10)) << key;
    list.eraseOne(120);
    list.eraseOne(10);  // the last key moves into its place
    EXPECT_FALSE(list.contains(120));
    EXPECT_FALSE(list.contains(10));
    EXPECT_TRUE(list.contains(110));
    EXPECT_FALSE(list.contains(0)) << "the places never written";
    list.clear();
    for (int key = 1; key <= mapruntime::KeyList::kInline; ++key)
        EXPECT_FALSE(list.contains(key * 10)) << key;
    list.push(-7);
    EXPECT_TRUE(list.contains(-7));
    EXPECT_FALSE(list.contains(20));
}

TEST(PositionIndex, FindsEveryPositionOfAKeyInOrder) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool repeats;
    } cases[] = {
        {"compact keys", {5, 3, 5, 9, 3, 5}, true},
        {"keys far apart", {-2000000000, 7, 2000000000, 7, 123456}, true},
        {"all distinct", {1, 2, 3}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        mapruntime::PositionIndex index;
        index.build(c.keys);
        EXPECT_EQ(index.hasRepeats(), c.repeats) << c.name;
        for (int probe : {5, 3, 9, 7, -2000000000, 2000000000, 123456, 1, 4, -1}) {
            std::vector<int> expected, found;
            for (int pos = 0; pos < static_cast<int>(c.keys.size()); ++pos)
                if (c.keys[pos] == probe) expected.push_back(pos);
            index.append(probe, found);
            EXPECT_EQ(found, expected) << c.name << ", key " << probe;
        }
    }
}

// Random inserts and removals over keys that crowd a few slots (multiples of a large power of two
// share their home slot), checked against an ordered map: every live record stays findable at the
// address it was given, removed ones are gone, and a second insert keeps the first record.
TEST(RecordStore, KeepsEveryRecordFindableThroughInsertsAndRemovals) {
    std::mt19937 random(11);
    mapruntime::RecordStore store;
    std::map<int, std::pair<mapruntime::UnitRecord*, int>> live;  // index -> (address, mark)
    for (int step = 0; step < 20000; ++step) {
        const int index = static_cast<int>(random() % 300) * ((step % 3 == 0) ? 1 << 20 : 1) -
                          static_cast<int>(random() % 2) * 5;
        if (random() % 3 != 0) {
            mapruntime::UnitRecord record;
            record.index = index;
            record.fireRange = step;
            mapruntime::UnitRecord* kept = store.insert(std::move(record));
            auto [it, added] = live.try_emplace(index, kept, step);
            ASSERT_EQ(kept, it->second.first) << "step " << step;
            ASSERT_EQ(kept->fireRange, it->second.second) << "a cached record stays unchanged";
        } else {
            std::optional<mapruntime::UnitRecord> taken = store.extract(index);
            auto it = live.find(index);
            ASSERT_EQ(taken.has_value(), it != live.end()) << "step " << step;
            if (taken) {
                EXPECT_EQ(taken->fireRange, it->second.second);
                live.erase(it);
            }
            ASSERT_EQ(store.find(index), nullptr);
        }
        if (step % 1000 == 999) {
            for (const auto& [key, entry] : live) {
                ASSERT_EQ(store.find(key), entry.first) << "key " << key << " at step " << step;
                ASSERT_EQ(entry.first->index, key);
            }
        }
    }
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.find(0), nullptr);

    // Consecutive indices fill one long run of slots; looking up absent indices that land inside it
    // reorganises the index, which must keep every record where it was.
    std::vector<mapruntime::UnitRecord*> kept;
    for (int index = 1; index <= 400; ++index) {
        mapruntime::UnitRecord record;
        record.index = index;
        kept.push_back(store.insert(std::move(record)));
    }
    for (int absent = 1 << 16; absent < (1 << 16) + 400; absent += 37)
        EXPECT_EQ(store.find(absent), nullptr) << "absent " << absent;
    for (int index = 1; index <= 400; ++index)
        ASSERT_EQ(store.find(index), kept[index - 1]) << "index " << index;
}

// The area pass finds the area objects near a target through a grid of their reaches: every reach
// whose square holds the point must come back, also for reaches and points that are not finite.
TEST(ReachGrid, FindsEveryReachHoldingAPoint) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        const double field = (round % 4 == 0) ? 1e38 : 2000.0;
        std::vector<mapruntime::ReachGrid::Reach> reaches;
        for (int i = 0; i < 1 + round; ++i) {
            const double odd = unit(random);
            reaches.push_back({odd < 0.05 ? nan : unit(random) * field,
                               odd > 0.95 ? -inf : unit(random) * field,
                               odd > 0.9 && odd <= 0.95 ? inf : unit(random) * field * 0.05});
        }
        mapruntime::ReachGrid grid;
        grid.build(reaches);
        for (int k = 0; k < 300; ++k) {
            const double x = (k % 50 == 0) ? nan : (unit(random) * 1.2 - 0.1) * field;
            const double y = (k % 70 == 0) ? inf : (unit(random) * 1.2 - 0.1) * field;
            std::vector<bool> found(reaches.size(), false);
            grid.forEachReachAt(x, y, [&](int r) { found[r] = true; });
            for (size_t r = 0; r < reaches.size(); ++r) {
                const auto& reach = reaches[r];
                const bool holds = !(std::fabs(x - reach.x) > reach.half) &&
                                   !(std::fabs(y - reach.y) > reach.half);
                if (holds && !found[r])
                    ADD_FAILURE() << "round " << round << ": reach " << r << " at (" << reach.x
                                  << ", " << reach.y << ") half " << reach.half << " missed for ("
                                  << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
