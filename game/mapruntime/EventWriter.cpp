/*
 * Collects a frame's events as flat integer keys and unit pointers, then stores their tables in
 * the result table at keys 1, 2, 3 and on. write first hands the keys to the compiled builder,
 * which answers how many events from the front it stored. writeFrom then makes the rest through
 * the C API from that event on, so both paths fill the same slots in the same order.
 */
#include "game/mapruntime/EventWriter.h"

#include "event_builder_bc.h"  // luaJIT_BC_event_builder, made from event_builder.lua
#include "game/mapruntime/EmbeddedFunction.h"
#include "game/mapruntime/UnitRecord.h"

#include <algorithm>

namespace mapruntime {

namespace {

constexpr EmbeddedFunction kBuilder{"MapRuntimeC event builder", luaJIT_BC_event_builder,
                                    luaJIT_BC_event_builder_SIZE, "=MapRuntimeC events"};

// The key of a unit's id string in the id-string table.
int32_t stringKey(const UnitRecord& unit) { return unit.idKey + 1; }

}  // namespace

EventWriter::EventWriter(lua_State* L, int resultTable, const IdStrings& ids, int expected)
    : _L(L), _table(resultTable), _ids(ids) {
    // A negative expectation counts as none; note adds three keys and two pointers per event.
    const auto events = static_cast<size_t>(std::max(expected, 0));
    _keys.reserve(3 * events);
    _units.reserve(2 * events);
}

void EventWriter::prepare(lua_State* L) { kBuilder.prepare(L); }

// The fixed three keys and two pointers per event put event i at _keys[3i] and _units[2i], which
// count, the builder and writeFrom all rely on.
void EventWriter::note(int kind, const UnitRecord& first, const UnitRecord* second, int third) {
    _keys.insert(_keys.end(), {kind, stringKey(first), third});
    _units.insert(_units.end(), {&first, second});
}

void EventWriter::vision(Kind kind, const UnitRecord& target, const UnitRecord& viewer) {
    note(kind, target, &viewer, stringKey(viewer));
}

void EventWriter::targets(const UnitRecord& shooter,
                          const std::vector<const UnitRecord*>& targets) {
    note(kTargets, shooter, nullptr, static_cast<int>(targets.size()));
    // Target keys and units are appended flat in event order; the event's third key says how many
    // of them belong to it.
    for (const UnitRecord* target : targets) _targetKeys.push_back(stringKey(*target));
    _targetUnits.insert(_targetUnits.end(), targets.begin(), targets.end());
}

void EventWriter::noTarget(const UnitRecord& shooter) { note(kNoTarget, shooter, nullptr, 0); }

void EventWriter::write() {
    if (count() > 0) writeFrom(build());
}

int EventWriter::build() {
    luaL_checkstack(_L, 8, "map runtime events");
    // With no builder, no events are built and writeFrom makes them all.
    if (!kBuilder.push(_L)) return 0;
    lua_pushvalue(_L, _table);
    lua_pushvalue(_L, _ids.stackIndex());
    // The builder reads the vectors' storage directly; nothing changes them during the call.
    lua_pushlightuserdata(_L, _keys.data());
    lua_pushinteger(_L, count());
    lua_pushlightuserdata(_L, _targetKeys.data());
    lua_call(_L, 5, 1);
    // For example, 7 of 10 events built: writeFrom(7) then makes events 7 to 9 at keys 8 to 10.
    const int built = static_cast<int>(lua_tointeger(_L, -1));
    lua_pop(_L, 1);
    return built;
}

void EventWriter::pushId(const UnitRecord& unit) const { _ids.push(unit.idKey, unit.id); }

void EventWriter::pushIdAhead(const UnitRecord& unit) const {
    pushId(unit);
    // Storing a string reads its header: asked for now, its miss overlaps with the others of the
    // event.
    __builtin_prefetch(lua_topointer(_L, -1));
}

void EventWriter::writeFrom(int first) {
    // Skips the target units of events already built: if kind-3 events 0 and 2 hold 3 and 2
    // targets and first is 3, writing starts at target 5.
    size_t target = 0;
    for (int i = 0; i < first; ++i)
        if (_keys[3 * i] == kTargets) target += static_cast<size_t>(_keys[3 * i + 2]);
    for (int i = first; i < count(); ++i) {
        const int kind = _keys[3 * i];
        const UnitRecord& unit = *_units[2 * i];
        if (kind == kTargets) {
            const int n = _keys[3 * i + 2];
            lua_createtable(_L, 3, 0);
            lua_pushinteger(_L, kTargets);
            lua_rawseti(_L, -2, 1);
            pushId(unit);
            lua_rawseti(_L, -2, 2);
            lua_createtable(_L, n, 0);
            for (int key = 1; key <= n; ++key) {
                pushId(*_targetUnits[target++]);
                lua_rawseti(_L, -2, key);
            }
            lua_rawseti(_L, -2, 3);
        } else if (kind == kNoTarget) {
            pushIdAhead(unit);
            lua_createtable(_L, 2, 0);
            lua_insert(_L, -2);  // event, shooter id
            lua_rawseti(_L, -2, 2);
            lua_pushinteger(_L, kNoTarget);
            lua_rawseti(_L, -2, 1);
        } else {
            pushIdAhead(unit);
            pushIdAhead(*_units[2 * i + 1]);
            lua_createtable(_L, 3, 0);
            lua_insert(_L, -3);  // event, target id, viewer id
            lua_rawseti(_L, -3, 3);
            lua_rawseti(_L, -2, 2);
            lua_pushinteger(_L, kind);
            lua_rawseti(_L, -2, 1);
        }
        // _table is read after pushes, so it must be an absolute stack index.
        lua_rawseti(_L, _table, i + 1);
    }
}

}  // namespace mapruntime
