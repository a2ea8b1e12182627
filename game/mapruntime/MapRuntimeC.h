#pragma once

#include "game/mapruntime/IdStrings.h"
#include "game/mapruntime/KeptPairs.h"
#include "game/mapruntime/PositionIndex.h"
#include "game/mapruntime/ReachGrid.h"
#include "game/mapruntime/RecordStore.h"
#include "game/mapruntime/RefreshBatch.h"
#include "game/mapruntime/SightLists.h"
#include "game/mapruntime/SpatialGrid.h"
#include "game/mapruntime/UnitRecord.h"

#include "2d/Node.h"

#include <lua.hpp>

#include <span>
#include <vector>

namespace mapruntime {
class EventWriter;
class UnitTableReader;
}  // namespace mapruntime

// The game's per-frame unit engine. Scripts hand it their unit tables once per frame; it keeps a
// cached record per unit, moves the units' sprites, tracks who sees whom and who can shoot whom,
// and answers with a table of vision, fire and no-target events.
//
// Every operation works on the Lua stack of the calling thread: the unit tables are given as stack
// positions and the result is left on top of that stack.
class MapRuntimeC : public cocos2d::Node {
public:
    // How the range passes find the pairs to test. Both visit the pairs that can matter in the same
    // order and give identical results; AllPairs is the plain quadratic walk, kept as the
    // reference.
    enum class PairSearch { Grid, AllPairs };

    // A new, initialised, autoreleased map runtime (null when initialisation fails).
    static MapRuntimeC* create();
    ~MapRuntimeC() override;

    // Forgets every record, sight list and candidate list.
    void clearData();

    // The frame step. Reads the unit tables at the stack positions allUnits, addedUnits and
    // removedUnits (secondTable and dt play no part); every value of those tables must be a table.
    // Pushes the result table.
    void newTick(lua_State* L, int allUnits, int secondTable, int addedUnits, int removedUnits,
                 float dt);

    // Stateless sight-and-fire pass over the units table at `units`; the script keeps the sight
    // memory in the table at `sightMemory`. Prints the process clock. Pushes the event list.
    void tick(lua_State* L, int units, int sightMemory, float dt);

    // Writes out[1], out[2], ... with the fighting units of `candidates` inside the shooter's
    // range; pushes the candidates table.
    void getFireTargets(lua_State* L, int shooter, int candidates, int out, double range);

    // Set while a script-facing operation runs: scripts that run inside it (metamethods of unit
    // tables) must not re-enter the map runtime.
    bool inCall() const { return _inCall; }
    void setInCall(bool inCall) { _inCall = inCall; }

    void setPairSearch(PairSearch search) { _pairSearch = search; }

private:
    using UnitRecord = mapruntime::UnitRecord;
    using CandidateList = std::vector<const UnitRecord*>;

    // A group's members that take part in range tests, with the look-ups the grid search needs.
    // The grid search names members by slot: their place in the grid's order, where members near
    // each other on the map lie near each other in memory.
    struct TargetSet {
        std::vector<UnitRecord*> units;  // by position (group order)
        // What the range tests read of a member, in one cache line: a candidate's record is read
        // only where a sight list changes or an event names it.
        struct alignas(32) Member {
            float x, y;  // centre
            float radius;
            int campId, fireVision, idKey, index;
            int position;
        };
        std::vector<Member> members;  // by slot
        std::vector<int> slotOf;      // by position
        // The keys the look-ups are built from, by position.
        std::vector<mapruntime::SpatialGrid::Point> centres;
        std::vector<int> idKeys, indices;
        mapruntime::SpatialGrid grid;
        mapruntime::PositionIndex byIdKey;
        mapruntime::PositionIndex byIndex;
        float maxRadius = 0;
        int maxFireVision = 0;  // among members with a fire vision above the threshold; 0 when none

        // Rebuilds every look-up from `units`.
        void rebuild(double cellHint);
        // Rebuilds only what a search by position needs: the centres, the ids and their index,
        // and the largest radius.
        void indexPositions();
        // The positions of the members the grid finds within `half` of (x, y) on both axes that
        // keep(member) accepts, each once, in no particular order; valid until the next search.
        // Whether a member is kept is close to random, so each one is written and the count moved
        // on only when kept: no branch to miss.
        template <typename Keep>
        std::span<const int> search(double x, double y, double half, Keep&& keep) const {
            // A query finds each slot at most once, so the members' count bounds the answer.
            kept.resize(members.size());
            int* next = kept.data();
            grid.forEachSlotRun(x, y, half, [&](int first, int last) {
                for (int slot = first; slot < last; ++slot) {
                    *next = members[slot].position;
                    next += keep(members[slot]) ? 1 : 0;
                }
            });
            return {kept.data(), next};
        }
        // The same, appended to `out`.
        template <typename Keep>
        void collect(double x, double y, double half, Keep&& keep, std::vector<int>& out) const {
            const std::span<const int> found = search(x, y, half, keep);
            out.insert(out.end(), found.begin(), found.end());
        }
        mutable std::vector<int> kept;  // working list of `search`
        void appendPositionsOfId(int idKey, std::vector<int>& out) const {
            byIdKey.append(idKey, out);
        }
        void appendPositionsOfIndex(int index, std::vector<int>& out) const {
            byIndex.append(index, out);
        }
        int slotAt(int position) const { return slotOf[position]; }
        UnitRecord& unitAt(int slot) const { return *units[members[slot].position]; }
        bool idsRepeat() const { return byIdKey.hasRepeats(); }
        // To the positions of members found near a viewer, adds those a vision update may still act
        // on: members that share an id with a found one, and members whose id the viewer lists
        // (they may leave its sight).
        void appendListedAndNamesakes(const mapruntime::KeyList& listed,
                                      std::vector<int>& found) const;
    };

    MapRuntimeC() = default;

    // Reads the indices of the removed units and the records of the added ones.
    void readChanges(lua_State* L, int removedUnits, int addedUnits,
                     mapruntime::UnitTableReader& reader);
    void removeUnits();
    void addUnits(const mapruntime::IdStrings& ids);
    void refreshUnits(lua_State* L, int allUnits, mapruntime::UnitTableReader& reader);
    // Refreshes the records of the units of the batch's current chunk.
    void refreshChunk(lua_State* L, const mapruntime::RefreshBatch& batch,
                      mapruntime::UnitTableReader& reader);
    // Refreshes the record of one unit from its per-frame fields (see refreshUnits).
    template <typename Fields>
    void refreshRecord(UnitRecord& record, const Fields& unit);
    static void placeSprites(UnitRecord& unit, int oldX, int oldY);
    // Groups the records again when the record list changed, and notes what the refresh reads of
    // each unit.
    void buildGroups();

    // The records of a group lie scattered in memory, and so do their sight lists: while the
    // passes work on group[at], this asks for what they will read of the records a few places on,
    // so that the cache misses overlap.
    void prefetchViewer(const std::vector<UnitRecord*>& group, size_t at) const;
    void spriteUnitPass(mapruntime::EventWriter& events);
    // The camp-2 and camp-1 passes over the pairs kept from the last frames (see KeptPairs).
    void spriteUnitPassKept(mapruntime::EventWriter& events);
    void shooterPassKept();
    void shooterPass();
    void areaPass(mapruntime::EventWriter& events);
    // The area pass over the units kept near each area object (see KeptPairs).
    void areaPassKept(mapruntime::EventWriter& events);
    void reportFire(mapruntime::EventWriter& events);

    void testAttackTargetPair(UnitRecord& unit);
    // The grid search's pair visits, with the candidate in `slot` of the target set.
    void visitSpriteUnitCandidate(UnitRecord& p, bool pLooks, const TargetSet& targets, int slot,
                                  mapruntime::EventWriter& events);
    // The same visit's decisions, kept in _changes instead of made.
    void decideSpriteUnitCandidate(const UnitRecord& p, bool pLooks, const TargetSet& targets,
                                   int position);
    void updateAreaVision(const TargetSet& targets, int position, const UnitRecord& viewer,
                          mapruntime::EventWriter& events);
    // Pairs (place among the live area objects, target position) whose range box holds the target.
    void findAreaPairs(const TargetSet& targets);
    // Lists the target in the viewer's sight (inSight) or takes it off, and writes the event.
    void changeSight(const UnitRecord& target, const UnitRecord& viewer, bool inSight,
                     mapruntime::EventWriter& events);
    void visitSpriteUnitPair(UnitRecord& p, bool pLooks, UnitRecord& q,
                             mapruntime::EventWriter& events);
    void visitShooterPair(UnitRecord& p, const UnitRecord& q);
    void updateVisionPair(const UnitRecord& target, const UnitRecord& viewer, double range,
                          mapruntime::EventWriter& events);
    // The same, with whether the viewer lists the target already known.
    void updateVisionPair(const UnitRecord& target, const UnitRecord& viewer, double range,
                          mapruntime::EventWriter& events, bool listed);
    // The candidate positions collected by the grid search, in group order and without repeats.
    std::vector<int>& sortedCandidates();
    // The shooter's candidate list, made (and the shooter listed for the fire report) when missing.
    CandidateList& candidateListOf(UnitRecord& shooter);

    // The records in order of addition; a unit added while cached is listed once more.
    std::vector<UnitRecord*> _recordList;
    std::vector<UnitRecord*> _refreshed;  // working list of refreshChunk: each entry's record
    mapruntime::RecordStore _records;     // the live record of each cached unit, by index
    std::vector<UnitRecord>
        _removedRecords;               // records removed this frame, released after the additions
    std::vector<int> _removedIndices;  // working list of readChanges
    std::vector<UnitRecord> _addedRecords;  // working list of readChanges
    mapruntime::UnitIdTable _ids;
    unsigned _idStrings = mapruntime::IdStrings::take();  // the serial of the ids' Lua strings
    mapruntime::SightLists _sight;
    // The records that have a candidate list, by ascending index.
    std::vector<std::pair<int, UnitRecord*>> _shooters;
    PairSearch _pairSearch = PairSearch::Grid;
    bool _inCall = false;
    int _lastEventCount = 0;  // the size of the last result table

    // Working groups, in record-list order, made again when the record list changed.
    bool _groupsStale = true;
    unsigned _groupGeneration = 0;  // counts the groupings
    std::vector<UnitRecord*> _group2, _group8, _group1, _group3;
    // By unit index, what the refresh reads of a unit table (empty when the indices are too
    // sparse).
    std::vector<mapruntime::RefreshBatch::Reads> _refreshReads;
    std::vector<UnitRecord*> _recordsByIndex;  // the live records of the same indices
    // The live record of an index, or null: from the grouping's table where it holds the index.
    UnitRecord* recordOf(int index) {
        return static_cast<size_t>(index) < _recordsByIndex.size() ? _recordsByIndex[index]
                                                                   : _records.find(index);
    }
    TargetSet _targets8;  // live, shown members of group 8
    mapruntime::KeptPairs _keptPairs;
    bool _pairsKept = false;  // this frame's passes go over the kept pairs
    TargetSet _targetsAll;    // live members of groups 2, 8 and 1, in that order
    // The area pass's grid over the live area objects (few, with small ranges), in which every
    // target looks itself up, rather than a grid over all the targets made for a few queries.
    std::vector<UnitRecord*> _areaViewers;
    std::vector<mapruntime::ReachGrid::Reach> _areaReaches;
    mapruntime::ReachGrid _areaGrid;
    std::vector<std::pair<int, int>> _areaPairs;
    std::vector<int> _scratch;
    // A sight change the camp-2 pass decided: in the order of the visits, by target position, p's
    // sight of the target first and then the target's sight of p.
    struct SightChange {
        int position;
        bool viewerIsTarget;
        bool inSight;
        bool operator<(const SightChange& other) const {
            return position != other.position ? position < other.position
                                              : viewerIsTarget < other.viewerIsTarget;
        }
    };
    std::vector<SightChange> _changes;
    // Which target positions the current viewer has visited: those stamped with _stamp.
    std::vector<unsigned> _stamps;
    unsigned _stamp = 0;
};
