#include "game/mapruntime/EventWriter.h"

#include "game/mapruntime/UnitRecord.h"

namespace mapruntime {

namespace {

void pushText(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
}

}  // namespace

void EventWriter::store() {
    lua_pushinteger(_L, _counter++);
    lua_insert(_L, -2);
    lua_rawset(_L, _table);
}

void EventWriter::vision(Kind kind, const std::string& targetId, const std::string& viewerId) {
    lua_createtable(_L, 3, 0);
    lua_pushinteger(_L, kind);
    lua_rawseti(_L, -2, 1);
    pushText(_L, targetId);
    lua_rawseti(_L, -2, 2);
    pushText(_L, viewerId);
    lua_rawseti(_L, -2, 3);
    store();
}

void EventWriter::targets(const std::string& shooterId,
                          const std::vector<const UnitRecord*>& targets) {
    lua_createtable(_L, 3, 0);
    lua_pushinteger(_L, kTargets);
    lua_rawseti(_L, -2, 1);
    pushText(_L, shooterId);
    lua_rawseti(_L, -2, 2);
    lua_createtable(_L, static_cast<int>(targets.size()), 0);
    int key = 1;
    for (const UnitRecord* target : targets) {
        pushText(_L, target->id);
        lua_rawseti(_L, -2, key++);
    }
    lua_rawseti(_L, -2, 3);
    store();
}

void EventWriter::noTarget(const std::string& shooterId) {
    lua_createtable(_L, 2, 0);
    lua_pushinteger(_L, kNoTarget);
    lua_rawseti(_L, -2, 1);
    pushText(_L, shooterId);
    lua_rawseti(_L, -2, 2);
    store();
}

}  // namespace mapruntime
