#pragma once

#include "game/mapruntime/EllipticRange.h"
#include "game/mapruntime/PositionIndex.h"
#include "game/mapruntime/ReachGrid.h"
#include "game/mapruntime/SpatialGrid.h"
#include "game/mapruntime/UnitRecord.h"

#include <algorithm>
#include <span>
#include <vector>

namespace mapruntime {

// The pairs of the camp-2 and camp-1 passes kept from frame to frame. For each camp-2 viewer: the
// camp-8 units within a skin of the bounding box of a sight test in either direction; for each
// camp-1 shooter: those within a skin of its fire range's box. Each pair keeps its last answers and
// how far its offset may move with them kept (certainReach). A viewer's list is made again, alone,
// once its own move and the largest move of a target since they were made add up to the skin, and
// every list once the largest target move reaches kTargetShare: until then every pair left out
// stays outside the boxes, and a pair answering "out" with a reach beyond the skin stays out, so it
// is left out too. (Camp-1 units do not move while cached; a shooter whose fire range changed is
// searched afresh.)
//
// For the area pass, each area object (group 3) keeps the units of groups 2, 8 and 1 within a skin
// of its range box; these are made again with the others, and also once the largest move of an
// area object and the largest move of a unit add up to the skin.
//
// Units are named by their place in group 2, group 8 and group 1; the lists are made again when
// the groups change.
class KeptPairs {
public:
    // The pixels a pair may move before its list must be made again.
    static constexpr double kSkin = 32.0;
    // The largest target move before every list is made again; until then a viewer whose own move
    // added to it reaches the skin has its list made again alone.
    static constexpr double kTargetShare = 24.0;

    // What the tests read of a camp-8 unit, refreshed every frame, by place in group 8.
    struct Target {
        float x, y;  // centre
        float radius;
        int campId, fireVision, idKey, index;
        bool shown;         // live and not hidden: a member of the passes' targets
        signed char layer;  // the walk layer where it is 1 or 3, else 0 (see reachesLayer)
    };
    // A kept pair: the target's place, the offset (target centre less the other's centre) when
    // last tested, how far the offset may move from there with the answers kept, and the answers.
    struct Entry {
        int target;
        float dx, dy;
        float reach;
        bool first;   // camp 2: the target in the viewer's sight; camp 1: the target in range
        bool second;  // camp 2: the viewer in the target's sight
    };

    // Reads the groups' centres and the targets for this frame. Answers false when the lists
    // cannot serve this frame (a centre that is not finite or beyond 1e6, a radius outside 0 to
    // 1e4, an id or index twice among the targets).
    bool refresh(unsigned groupGeneration, const std::vector<UnitRecord*>& viewers,
                 const std::vector<UnitRecord*>& targets, const std::vector<UnitRecord*>& shooters,
                 const std::vector<UnitRecord*>& areaObjects);

    // A unit's pairs that may change before the lists are made again (see outWithinSkin).
    std::span<Entry> viewerPairs(int viewer) { return slice(_viewerStart, _viewerActive, viewer); }
    std::span<Entry> shooterPairs(int shooter) {
        return slice(_shooterStart, _shooterActive, shooter);
    }
    // The fire range the shooter's pairs were found for.
    int shooterRange(int shooter) const { return _shooterRange[shooter]; }
    // Calls fn(target) for the targets that may lie within `half` of (x, y) on both axes, each
    // once, in no particular order.
    template <typename Fn>
    void forEachTargetNear(double x, double y, double half, Fn&& fn) const {
        _grid.forEachSlotRun(x, y, half + kSkin + 1.0, [&](int first, int last) {
            for (int slot = first; slot < last; ++slot) fn(_grid.order()[slot]);
        });
    }
    float largestTargetRadius() const { return _maxRadius; }

    // The area pass's units: groups 2, 8 and 1 in that order, by place; the places of an area
    // object's (by place in group 3) kept units, ascending; the places by id key.
    const std::vector<UnitRecord*>& areaTargets() const { return _areaTargets; }
    std::span<const int> areaPairs(int areaObject) const {
        return {_areaPairs.data() + _areaStart[areaObject],
                _areaPairs.data() + _areaStart[areaObject + 1]};
    }
    const PositionIndex& areaTargetsByIdKey() const { return _areaByIdKey; }

    const std::vector<Target>& targets() const { return _targets; }
    const PositionIndex& byIdKey() const { return _byIdKey; }
    const PositionIndex& byIndex() const { return _byIndex; }

    // Whether an entry's answers still hold at the offset (dx, dy), and the entry's reach for the
    // certain distance of a new test.
    static bool holds(const Entry& e, float dx, float dy) {
        const float mx = dx - e.dx, my = dy - e.dy;
        return mx * mx + my * my < e.reach * e.reach;
    }
    static float reachOf(double certain) { return static_cast<float>(certain * (1 - 1e-5)); }
    // Test a pair again at the offset (dx, dy) of the target from the other's centre: a camp-2
    // viewer p (centre px, py; `looks` when its vision is above the threshold) and a camp-1
    // shooter.
    static void testSight(Entry& e, const UnitRecord& p, bool looks, float px, float py,
                          const Target& q, float dx, float dy);
    static void testRange(Entry& e, int range, const Target& q, float dx, float dy);
    // Whether a pair answering "out" every way keeps its answers while the offset moves from
    // (dx, dy) by less than the skin: then it needs no test until the lists are made again.
    static bool outWithinSkin(const Entry& e, float dx, float dy);

private:
    std::span<Entry> slice(const std::vector<int>& start, const std::vector<int>& active, int at) {
        return {_entries.data() + start[at], _entries.data() + active[at]};
    }
    void index(const std::vector<UnitRecord*>& viewers, const std::vector<UnitRecord*>& targets,
               const std::vector<UnitRecord*>& shooters,
               const std::vector<UnitRecord*>& areaObjects);
    void build(const std::vector<UnitRecord*>& viewers, const std::vector<UnitRecord*>& shooters,
               const std::vector<UnitRecord*>& areaObjects);
    // Appends viewer v's pairs around its anchor: those that may change to `out`, those that stay
    // out to _parked. `old` holds its pairs before, whose answers a pair found again takes over.
    void listViewer(size_t v, const UnitRecord& p, std::span<const Entry> old,
                    std::vector<Entry>& out);
    // Makes viewer v's list again around its centre, in its place; false when it does not fit.
    bool relistViewer(size_t v, const UnitRecord& p);
    template <typename Test>
    void keep(int target, float dx, float dy, std::span<const Entry> old, std::vector<Entry>& out,
              Test&& test);
    // Points _oldAt at the targets' places in `old` (or back at -1).
    void markOld(std::span<const Entry> old, bool on);
    void anchorAreaUnits();
    void buildAreaPairs(const std::vector<UnitRecord*>& areaObjects);

    bool _indexed = false;   // the look-ups below are those of _generation
    bool _ordinary = false;  // radii in bounds and every target's id and index once
    bool _built = false;     // the lists hold for the anchors
    bool _listed = false;    // _entries are pairs of this grouping (their answers stay true)
    unsigned _generation = 0;
    std::vector<Target> _targets;
    std::vector<SpatialGrid::Point> _viewerCentres, _viewerAnchors, _targetCentres, _targetAnchors;
    std::vector<float> _viewerMoves;  // squared, from the anchors
    int _maxVision = 0;               // the targets' largest vision above the threshold
    std::vector<Entry> _entries;
    // Into _entries: each unit's place, one more than the units; the end of its pairs that may
    // change, after which come those that stay out until its list is made again; for viewers, the
    // end of those, after which the place has room to spare.
    std::vector<int> _viewerStart, _shooterStart;
    std::vector<int> _viewerActive, _shooterActive, _viewerEnd;
    std::vector<Entry> _parked;                // working list: a unit's pairs that stay out
    std::vector<Entry> _relistOld, _relisted;  // working lists of relistViewer
    std::vector<int> _shooterRange;
    float _maxRadius = 0;
    PositionIndex _byIdKey, _byIndex;  // the targets' places by id key and by unit index
    SpatialGrid _grid;                 // over the targets' anchors
    // The lists before the last build, whose answers a pair found again takes over.
    std::vector<Entry> _oldEntries;
    std::vector<int> _oldViewerStart, _oldViewerEnd, _oldShooterStart, _oldShooterRange;
    std::vector<int> _oldAt;  // by target: the place of its entry in the unit's old list
    // The area pass's lists: its units and their look-ups (made with the groups), the area objects'
    // centres and anchors, and each area object's kept places.
    std::vector<UnitRecord*> _areaTargets;
    PositionIndex _areaByIdKey;
    std::vector<SpatialGrid::Point> _shooterCentres, _areaCentres, _areaAnchors;
    // Groups 2, 8 and 1 where the area lists were made (they are made again apart from the rest).
    std::vector<SpatialGrid::Point> _areaUnitAnchors;
    float _maxAreaTargetRadius = 0;
    std::vector<int> _areaStart, _areaPairs;
    std::vector<std::pair<int, int>> _areaFound;  // working list: (area object, place)
    std::vector<ReachGrid::Reach> _areaReaches;
    ReachGrid _areaGrid;
};

}  // namespace mapruntime
