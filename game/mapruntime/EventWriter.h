#pragma once

#include "game/mapruntime/IdStrings.h"

#include <lua.hpp>

#include <cstdint>
#include <vector>

namespace mapruntime {

struct UnitRecord;

// Writes the events of one frame into the result table under the keys 1, 2, 3, ... in the order
// they arise.
//
// The passes note each event by its units; `write` then makes all the tables at once, in that
// order, in a small compiled Lua builder: its stores skip the C API's checks, and store an id
// string without reading the string's header, which the C API reads for every store and which
// seldom sits in the cache once battles hold thousands of ids. Where the builder cannot run (the
// JIT off), the tables are made through the C API, alike.
class EventWriter {
public:
    enum Kind { kEnterSight = 1, kLeaveSight = 2, kTargets = 3, kNoTarget = 4 };

    // Ids are pushed through `ids`, the id strings of the records' runtime. The noted records must
    // stay where they are until `write`. Room is made for `expected` events at once.
    EventWriter(lua_State* L, int resultTable, const IdStrings& ids, int expected);

    // {kind, target id, viewer id}
    void vision(Kind kind, const UnitRecord& target, const UnitRecord& viewer);
    // {3, shooter id, {target ids...}}
    void targets(const UnitRecord& shooter, const std::vector<const UnitRecord*>& targets);
    // {4, shooter id}
    void noTarget(const UnitRecord& shooter);

    // Makes the tables of the events noted and stores them in the result table.
    void write();

    // The events noted.
    int count() const { return static_cast<int>(_units.size() / 2); }

    // Makes this state's builder now, from the library functions as they are before any script
    // runs.
    static void prepare(lua_State* L);

private:
    void note(int kind, const UnitRecord& first, const UnitRecord* second, int third);
    // Answers how many events, from the first, the builder made.
    int build();
    // Makes the events from `first` on through the C API.
    void writeFrom(int first);
    void pushId(const UnitRecord& unit) const;
    // The same, asking the cache for the string at once.
    void pushIdAhead(const UnitRecord& unit) const;

    lua_State* _L;
    int _table;
    const IdStrings& _ids;
    // Per event: the kind and two keys in the id-string table (see event_builder.lua).
    std::vector<int32_t> _keys;
    std::vector<int32_t> _targetKeys;
    // Per event: its two units (the second null for kinds 3 and 4); the targets of kind 3 in turn.
    std::vector<const UnitRecord*> _units;
    std::vector<const UnitRecord*> _targetUnits;
};

}  // namespace mapruntime
