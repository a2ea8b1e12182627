#pragma once

#include "game/mapruntime/IdStrings.h"

#include <lua.hpp>

#include <vector>

namespace mapruntime {

struct UnitRecord;

// Writes the events of one frame into the result table under the keys 1, 2, 3, ... in the order
// they arise.
class EventWriter {
public:
    enum Kind { kEnterSight = 1, kLeaveSight = 2, kTargets = 3, kNoTarget = 4 };

    // Ids are pushed through `ids`, the id strings of the records' runtime.
    EventWriter(lua_State* L, int resultTable, const IdStrings& ids)
        : _L(L), _table(resultTable), _ids(ids) {}

    // {kind, target id, viewer id}
    void vision(Kind kind, const UnitRecord& target, const UnitRecord& viewer);
    // {3, shooter id, {target ids...}}
    void targets(const UnitRecord& shooter, const std::vector<const UnitRecord*>& targets);
    // {4, shooter id}
    void noTarget(const UnitRecord& shooter);

    int count() const { return _counter - 1; }

private:
    void store();  // stores the record on top under the next key
    void pushId(const UnitRecord& unit) const;
    // The same, asking the cache for the string at once.
    void pushIdAhead(const UnitRecord& unit) const;

    lua_State* _L;
    int _table;
    const IdStrings& _ids;
    int _counter = 1;
};

}  // namespace mapruntime
