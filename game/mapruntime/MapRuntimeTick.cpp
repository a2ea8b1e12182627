// The stateless passes: `tick` (sight and fire over a table of units, with the script's own sight
// memory) and `getFireTargets`. Neither touches the cached records.
#include "game/mapruntime/MapRuntimeC.h"

#include "game/mapruntime/UnitTableReader.h"

#include <cstdio>
#include <ctime>
#include <unordered_map>
#include <vector>

using mapruntime::UnitTableReader;
using Key = mapruntime::UnitTableReader::Key;

namespace {

// Event kinds, stored as element 1 of each event table that `tick` appends.
enum TickEvent { kInSight = 1, kLeftSight = 2, kFireTargets = 3, kNoTarget = 4 };

// One unit's fields, read once so that the pairwise loop compares plain numbers; `slot` is the
// 1-based position of the unit table in the scratch array, and `all[i]` has slot i + 1.
struct TickUnit {
    int slot;  // key of the unit table in the scratch array
    float cx, cy, radius;
    double fireVision, fireRange;
    int classIndex, campId, maskId;
    bool collidable, canFire;
};

// The centre is the position plus the radius offset. A unit is collidable only as a fighter that
// is not destroyed, has collision enabled and a collision lock below 1; it can fire only with fire
// enabled, a fire lock below 1 and a positive fire range.
TickUnit readTickUnit(const UnitTableReader& reader, int table, int slot) {
    TickUnit u{};
    u.slot = slot;
    u.cx = reader.number(table, Key::kX) + reader.number(table, Key::kRadiusOffsetX);
    u.cy = reader.number(table, Key::kY) + reader.number(table, Key::kRadiusOffsetY);
    u.radius = reader.number(table, Key::kRadius);
    u.fireVision = reader.wideNumber(table, Key::kFireVision);
    u.fireRange = reader.wideNumber(table, Key::kFireRange);
    u.classIndex = reader.integer(table, Key::kClassIndex);
    u.campId = reader.integer(table, Key::kCampId);
    u.maskId = reader.integer(table, Key::kMaskId);
    u.collidable = u.classIndex == mapruntime::kClassFighter &&
                   !reader.truth(table, Key::kDestroyed) &&
                   reader.truth(table, Key::kCollisionEnabled) &&
                   reader.integer(table, Key::kCollisionLock) < 1;
    u.canFire = reader.truth(table, Key::kFireEnabled) &&
                reader.integer(table, Key::kFireLock) < 1 && u.fireRange > 0;
    return u;
}

// Does u look at o at all (the distance pass of the original design)?
bool watches(const TickUnit& u, const TickUnit& o) {
    // Area objects are watched whatever their camp. Otherwise the other unit must be collidable,
    // and either u has camp 0 or o's camp bits meet u's mask: o.campId 2 with u.maskId 6 gives 2 &
    // 6 = 2, so it is watched.
    if (o.classIndex == mapruntime::kClassArea) return true;
    return o.collidable && (u.campId == 0 || (o.campId & u.maskId) != 0);
}

// Pushes {kind, a, b} or {kind, a} and appends it to the list at `list`.
void appendEvent(lua_State* L, int list, int& count, int kind, int scratch, int slotA, int slotB) {
    // The event reads {kind, table of A, table of B}; slotB 0, as passed for kNoTarget, leaves out
    // element 3.
    lua_createtable(L, 3, 0);
    lua_pushinteger(L, kind);
    lua_rawseti(L, -2, 1);
    lua_rawgeti(L, scratch, slotA);
    lua_rawseti(L, -2, 2);
    if (slotB > 0) {
        lua_rawgeti(L, scratch, slotB);
        lua_rawseti(L, -2, 3);
    }
    // `count` is shared by every append of a tick, so events fill consecutive array positions.
    lua_rawseti(L, list, ++count);
}

}  // namespace

// Builds a scratch array of the unit tables, checks every collidable unit against the others for
// sight and fire, updates the sight memory, and leaves one value on the stack: the array of
// events.
void MapRuntimeC::tick(lua_State* L, int units, int sightMemory, float /*dt*/) {
    // Made absolute because the pushes below would shift relative indices.
    units = mapruntime::absoluteIndex(L, units);
    sightMemory = mapruntime::absoluteIndex(L, sightMemory);
    UnitTableReader reader(L);
    lua_newtable(L);  // scratch array of the unit tables, by slot
    const int scratch = lua_gettop(L);
    std::vector<TickUnit> all;
    // Each value is pushed into scratch at all.size() + 1 before push_back, so that the slot
    // stored in the unit matches its scratch position.
    mapruntime::forEachValue(L, units, [&](int unit) {
        lua_pushvalue(L, unit);
        lua_rawseti(L, scratch, static_cast<int>(all.size()) + 1);
        all.push_back(readTickUnit(reader, unit, static_cast<int>(all.size()) + 1));
    });

    // A unit's distance table is keyed by the other unit tables: a table given under several keys
    // is one other unit. Entry j counts for u when it is the first entry of its table apart from
    // u's own.
    std::vector<int> first(all.size()), second(all.size(), -1);
    {
        // Entries are matched by table identity: first[j] is the first entry holding j's table,
        // and second[f] is its second entry; the loop after this block copies second to every
        // entry of the same table.
        std::unordered_map<const void*, int> firstOf;
        for (int j = 0; j < static_cast<int>(all.size()); ++j) {
            lua_rawgeti(L, scratch, j + 1);
            const auto [at, inserted] = firstOf.try_emplace(lua_topointer(L, -1), j);
            lua_pop(L, 1);
            first[j] = at->second;
            if (!inserted && second[at->second] < 0) second[at->second] = j;
        }
        for (int j = 0; j < static_cast<int>(all.size()); ++j) second[j] = second[first[j]];
    }
    // Tables A, B, A at entries 0, 1, 2 give first = {0, 1, 0} and second = {2, -1, 2}: for u = 0,
    // entries 1 and 2 count (entry 2 because the first A is u's own); for u = 2, entries 0 and 1
    // count.
    auto countsFor = [&](int u, int j) {
        return j != u && j == (first[j] != u ? first[j] : second[j]);
    };

    std::printf("%ld\n", static_cast<long>(std::clock()));
    std::fflush(stdout);

    lua_newtable(L);
    const int events = lua_gettop(L);
    int count = 0;
    for (int ui = 0; ui < static_cast<int>(all.size()); ++ui) {
        const TickUnit& u = all[ui];
        // Units that are not collidable get no sight set and no events, fire events included.
        if (!u.collidable) continue;
        // u's sight set: the sight memory's value for u, made a table when it is not one.
        lua_rawgeti(L, scratch, u.slot);
        lua_rawget(L, sightMemory);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_rawgeti(L, scratch, u.slot);
            lua_pushvalue(L, -2);
            lua_rawset(L, sightMemory);
        }
        const int sightSet = lua_gettop(L);
        int fireList = 0, fireCount = 0;
        for (int oi = 0; oi < static_cast<int>(all.size()); ++oi) {
            const TickUnit& o = all[oi];
            if (!countsFor(ui, oi) || !watches(u, o)) continue;
            const mapruntime::RangeOffset offset{o.cx - u.cx, o.cy - u.cy};
            const float d = mapruntime::centreDistance(offset);
            const bool area = o.classIndex == mapruntime::kClassArea;
            // Area targets are sighted within u's radius, and other targets within its fire
            // vision.
            const double range = area ? u.radius : u.fireVision;
            // The sum of the range and both radii is a cheap reject before the exact ellipse test;
            // written as a negation, it lets a NaN distance through to that test.
            const bool inSight = !(d > range + u.radius + o.radius) &&
                                 mapruntime::insideEllipse(range, offset, d, o.radius);
            lua_rawgeti(L, scratch, o.slot);
            lua_rawget(L, sightSet);
            const bool listed = !lua_isnil(L, -1);
            lua_pop(L, 1);
            // An area in sight gives kInSight on every tick; any other target only when it was not
            // listed yet, and kLeftSight only when it was listed.
            if (inSight && (area || !listed)) {
                lua_rawgeti(L, scratch, o.slot);
                lua_pushboolean(L, 1);
                lua_rawset(L, sightSet);
                appendEvent(L, events, count, kInSight, scratch, u.slot, o.slot);
            } else if (!inSight && listed) {
                lua_rawgeti(L, scratch, o.slot);
                lua_pushnil(L);
                lua_rawset(L, sightSet);
                appendEvent(L, events, count, kLeftSight, scratch, u.slot, o.slot);
            }
            // Fire is checked apart from sight: fighters within the fire range plus the radii and
            // the fire ellipse.
            if (u.canFire && o.classIndex == mapruntime::kClassFighter &&
                !(d > u.radius + u.fireRange + o.radius) &&
                mapruntime::insideEllipse(u.fireRange, offset, d, o.radius)) {
                // The fire list is made only at the first target and stays on the stack above the
                // sight set.
                if (!fireList) {
                    lua_newtable(L);
                    fireList = lua_gettop(L);
                }
                lua_rawgeti(L, scratch, o.slot);
                lua_rawseti(L, fireList, ++fireCount);
            }
        }
        // One kFireTargets event carries the whole target list; a unit that can fire but found
        // none gets kNoTarget instead.
        if (fireList) {
            lua_createtable(L, 3, 0);
            lua_pushinteger(L, kFireTargets);
            lua_rawseti(L, -2, 1);
            lua_rawgeti(L, scratch, u.slot);
            lua_rawseti(L, -2, 2);
            lua_pushvalue(L, fireList);
            lua_rawseti(L, -2, 3);
            lua_rawseti(L, events, ++count);
        } else if (u.canFire) {
            appendEvent(L, events, count, kNoTarget, scratch, u.slot, 0);
        }
        // Drops the sight set and the fire list, keeping the events table on top.
        lua_settop(L, events);
    }
    // Moves the events into the scratch array's place and drops the rest, so the call leaves
    // exactly one value.
    lua_replace(L, scratch);
    lua_settop(L, scratch);
    reader.dropKeys();
}

// Reads positions in double precision, where `tick` uses float, and keeps only fighters that pass
// inFireTargetRange around the shooter's centre.
void MapRuntimeC::getFireTargets(lua_State* L, int shooter, int candidates, int out, double range) {
    shooter = mapruntime::absoluteIndex(L, shooter);
    candidates = mapruntime::absoluteIndex(L, candidates);
    out = mapruntime::absoluteIndex(L, out);
    UnitTableReader reader(L);
    const double sx =
        reader.wideNumber(shooter, Key::kX) + reader.wideNumber(shooter, Key::kRadiusOffsetX);
    const double sy =
        reader.wideNumber(shooter, Key::kY) + reader.wideNumber(shooter, Key::kRadiusOffsetY);
    // Collect first, write afterwards: `out` may be the candidates table itself, and a table must
    // not gain keys while it is traversed.
    lua_newtable(L);
    const int found = lua_gettop(L);
    int count = 0;
    mapruntime::forEachValue(L, candidates, [&](int c) {
        if (reader.integer(c, Key::kClassIndex) != mapruntime::kClassFighter) return;
        const double cx = reader.wideNumber(c, Key::kX) + reader.wideNumber(c, Key::kRadiusOffsetX);
        const double cy = reader.wideNumber(c, Key::kY) + reader.wideNumber(c, Key::kRadiusOffsetY);
        if (mapruntime::inFireTargetRange(range, cx - sx, cy - sy,
                                          reader.wideNumber(c, Key::kRadius))) {
            lua_pushvalue(L, c);
            lua_rawseti(L, found, ++count);
        }
    });
    // Fills out[1..count]; entries of `out` past count keep their values.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, found, i);
        lua_rawseti(L, out, i);
    }
    lua_pop(L, 1);
    reader.dropKeys();
    // Answers the candidates table as the call's one pushed value.
    lua_pushvalue(L, candidates);
}
