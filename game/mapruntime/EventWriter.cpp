#include "game/mapruntime/EventWriter.h"

#include "game/mapruntime/UnitRecord.h"

namespace mapruntime {

void EventWriter::pushId(const UnitRecord& unit) const { _ids.push(unit.idKey, unit.id); }

void EventWriter::store() { lua_rawseti(_L, _table, _counter++); }

void EventWriter::pushIdAhead(const UnitRecord& unit) const {
    pushId(unit);
    // Storing a string reads its header, seldom in the cache once battles hold thousands of ids:
    // asked for now, its miss overlaps with the others of the event.
    __builtin_prefetch(lua_topointer(_L, -1));
}

void EventWriter::vision(Kind kind, const UnitRecord& target, const UnitRecord& viewer) {
    pushIdAhead(target);
    pushIdAhead(viewer);
    lua_createtable(_L, 3, 0);
    lua_insert(_L, -3);  // event, target id, viewer id
    lua_rawseti(_L, -3, 3);
    lua_rawseti(_L, -2, 2);
    lua_pushinteger(_L, kind);
    lua_rawseti(_L, -2, 1);
    store();
}

void EventWriter::targets(const UnitRecord& shooter,
                          const std::vector<const UnitRecord*>& targets) {
    lua_createtable(_L, 3, 0);
    lua_pushinteger(_L, kTargets);
    lua_rawseti(_L, -2, 1);
    pushId(shooter);
    lua_rawseti(_L, -2, 2);
    lua_createtable(_L, static_cast<int>(targets.size()), 0);
    int key = 1;
    for (const UnitRecord* target : targets) {
        pushId(*target);
        lua_rawseti(_L, -2, key++);
    }
    lua_rawseti(_L, -2, 3);
    store();
}

void EventWriter::noTarget(const UnitRecord& shooter) {
    pushIdAhead(shooter);
    lua_createtable(_L, 2, 0);
    lua_insert(_L, -2);  // event, shooter id
    lua_rawseti(_L, -2, 2);
    lua_pushinteger(_L, kNoTarget);
    lua_rawseti(_L, -2, 1);
    store();
}

}  // namespace mapruntime
