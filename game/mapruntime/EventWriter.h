#pragma once

#include <lua.hpp>

#include <string>
#include <vector>

namespace mapruntime {

struct UnitRecord;

// Writes the events of one frame into the result table under the keys 1, 2, 3, ... in the order
// they arise.
class EventWriter {
public:
    enum Kind { kEnterSight = 1, kLeaveSight = 2, kTargets = 3, kNoTarget = 4 };

    EventWriter(lua_State* L, int resultTable) : _L(L), _table(resultTable) {}

    // {kind, target id, viewer id}
    void vision(Kind kind, const std::string& targetId, const std::string& viewerId);
    // {3, shooter id, {target ids...}}
    void targets(const std::string& shooterId, const std::vector<const UnitRecord*>& targets);
    // {4, shooter id}
    void noTarget(const std::string& shooterId);

private:
    void store();  // stores the record on top under the next key

    lua_State* _L;
    int _table;
    int _counter = 1;
};

}  // namespace mapruntime
