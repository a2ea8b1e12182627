// Lua class "MapRuntimeC": create, clearData, newTick, tick, getFireTargets.
//
// The unit tables are not converted: the bindings hand their stack positions to the map runtime,
// which reads them directly. Before that, every table argument it reads and every unit entry is
// checked to be a table, so a script mistake raises a clear error before any record changes.
#include "game/mapruntime/lua_mapruntimec.h"

#include "bindings/support/class_registration.h"
#include "game/mapruntime/MapRuntimeC.h"
#include "game/mapruntime/EventWriter.h"
#include "game/mapruntime/RefreshBatch.h"
#include "game/mapruntime/UnitListCheck.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_guard.h"
#include "host/tolua/tolua_runtime.h"

#include <cstdio>
#include <initializer_list>

namespace {

using namespace bindings;

constexpr const char* kType = "MapRuntimeC";

// Holds the map runtime for the length of one call. Unit tables may run scripts (metamethods) while
// they are read; those may neither re-enter the runtime nor free it under its feet. The closing
// reference is handed to the autorelease pool, which is safe also while a Lua error unwinds the
// call.
class CallGuard {
public:
    CallGuard(lua_State* L, MapRuntimeC* runtime, const char* luaName) : _runtime(runtime) {
        if (runtime->inCall())
            luaL_error(
                L, "%s: the map runtime is already inside a call (re-entered from a script it ran)",
                luaName);
        runtime->setInCall(true);
        runtime->retain();
    }
    ~CallGuard() {
        _runtime->setInCall(false);
        _runtime->autorelease();
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    MapRuntimeC* _runtime;
};

// Whether every value of the table at `arg` is a table (no error is raised; the caller's walk
// names the first value that is not). The array's values are read by position, a fraction of the
// cost of a walk with lua_next, which then goes on from the array's border; key 0 is read apart.
bool holdsOnlyTables(lua_State* L, int arg) {
    auto isTableOrNil = [&](int key) {
        lua_rawgeti(L, arg, key);
        const int type = lua_type(L, -1);
        lua_pop(L, 1);
        return type == LUA_TTABLE || type == LUA_TNIL;
    };
    const int border = static_cast<int>(lua_objlen(L, arg));
    if (const auto answer = mapruntime::UnitListCheck::onlyTables(L, arg, border);
        answer != mapruntime::UnitListCheck::kNotKnown)
        return answer == mapruntime::UnitListCheck::kYes;
    if (!isTableOrNil(0)) return false;
    for (int key = 1; key <= border; ++key)
        if (!isTableOrNil(key)) return false;
    if (border == 0)
        lua_pushnil(L);
    else
        lua_pushinteger(L, border);
    while (lua_next(L, arg) != 0) {
        const bool table = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!table) {
            lua_pop(L, 1);
            return false;
        }
    }
    return true;
}

// Argument `arg` must be a table; with `entries`, each of its values must be a unit table too.
void checkTable(lua_State* L, int arg, bool entries, const char* luaName) {
    tolua_failure err{};
    if (!tolua_check_table(L, arg, 0, &err)) {
        char head[96];
        std::snprintf(head, sizeof head, "#f%s: a table is needed.", luaName);
        tolua_raise_error(L, head, &err);
    }
    if (!entries || holdsOnlyTables(L, arg)) return;
    lua_pushnil(L);
    while (lua_next(L, arg) != 0) {
        if (!lua_istable(L, -1)) {
            const char* valueType = luaL_typename(L, -1);
            lua_pushvalue(L, -2);
            const char* key = lua_tostring(L, -1);  // converts only the copy of the key
            luaL_error(
                L, "%s: argument #%d holds a %s under the key %s where a unit table is expected",
                luaName, arg, valueType, key ? key : luaL_typename(L, -1));
        }
        lua_pop(L, 1);
    }
}

// The shape of the table-taking methods: `tables` table arguments from index 2, then one number.
struct TableCall {
    const char* bindingName;  // the C name, for conversion errors
    const char* luaName;      // the Lua name, for count errors
    int tables;
    std::initializer_list<int> unitLists;  // the arguments whose values must all be unit tables
    int unread = 0;  // a table argument the native function never looks at: any value is taken
};

// Checks the object, the count, the number (read into *number) and the tables, in this order, so
// the count and conversion errors come first as in every binding. Nothing is read before all checks
// passed.
MapRuntimeC* checkTableCall(lua_State* L, const TableCall& call, double* number) {
    MapRuntimeC* runtime =
        live_member<MapRuntimeC>(L, kType, call.luaName, call.bindingName, call.tables + 1);
    if (!read_number(L, call.tables + 2, number, call.luaName))
        invalid_arguments(L, call.bindingName);
    for (int arg = 2; arg < call.tables + 2; ++arg)
        if (arg != call.unread) checkTable(L, arg, false, call.luaName);
    for (int arg : call.unitLists) checkTable(L, arg, true, call.luaName);
    return runtime;
}

int lua_mapruntimec_MapRuntimeC_create(lua_State* L) {
    return tolua_guard(L, "MapRuntimeC:create", [&] {
        const int argc = argument_count(L);
        if (argc != 0) return wrong_count_static(L, "MapRuntimeC:create", argc, 0);
        return return_owned_object(L, kType, MapRuntimeC::create());
    });
}

int lua_mapruntimec_MapRuntimeC_clearData(lua_State* L) {
    return tolua_guard(L, "MapRuntimeC:clearData", [&] {
        MapRuntimeC* runtime = live_member<MapRuntimeC>(L, kType, "MapRuntimeC:clearData",
                                                        "lua_mapruntimec_MapRuntimeC_clearData", 0);
        CallGuard guard(L, runtime, "MapRuntimeC:clearData");
        runtime->clearData();
        return keep_first(L);
    });
}

int lua_mapruntimec_MapRuntimeC_newTick(lua_State* L) {
    return tolua_guard(L, "MapRuntimeC:newTick", [&] {
        double dt = 0;
        MapRuntimeC* runtime = checkTableCall(
            L, {"lua_mapruntimec_MapRuntimeC_newTick", "MapRuntimeC:newTick", 4, {2, 4, 5}, 3},
            &dt);
        CallGuard guard(L, runtime, "MapRuntimeC:newTick");
        runtime->newTick(L, 2, 3, 4, 5, static_cast<float>(dt));
        return 1;
    });
}

int lua_mapruntimec_MapRuntimeC_tick(lua_State* L) {
    return tolua_guard(L, "MapRuntimeC:tick", [&] {
        double dt = 0;
        MapRuntimeC* runtime = checkTableCall(
            L, {"lua_mapruntimec_MapRuntimeC_tick", "MapRuntimeC:tick", 2, {2}}, &dt);
        lua_settop(L, 3);  // the time step plays no part
        CallGuard guard(L, runtime, "MapRuntimeC:tick");
        runtime->tick(L, 2, 3, static_cast<float>(dt));
        return 1;
    });
}

int lua_mapruntimec_MapRuntimeC_getFireTargets(lua_State* L) {
    return tolua_guard(L, "MapRuntimeC:getFireTargets", [&] {
        double range = 0;
        MapRuntimeC* runtime = checkTableCall(
            L, {"lua_mapruntimec_MapRuntimeC_getFireTargets", "MapRuntimeC:getFireTargets", 3, {3}},
            &range);
        CallGuard guard(L, runtime, "MapRuntimeC:getFireTargets");
        runtime->getFireTargets(L, 2, 3, 4, range);
        return 1;
    });
}

void lua_mapruntimec_MapRuntimeC_register(lua_State* L) {
    static const Function functions[] = {
        {"create", lua_mapruntimec_MapRuntimeC_create},
        {"clearData", lua_mapruntimec_MapRuntimeC_clearData},
        {"newTick", lua_mapruntimec_MapRuntimeC_newTick},
        {"tick", lua_mapruntimec_MapRuntimeC_tick},
        {"getFireTargets", lua_mapruntimec_MapRuntimeC_getFireTargets},
    };
    register_class<MapRuntimeC>(L, "MapRuntimeC", kType, "cc.Node", functions);
    mapruntime::RefreshBatch::prepare(L);
    mapruntime::EventWriter::prepare(L);
    mapruntime::UnitListCheck::prepare(L);
}

}  // namespace

int lua_mapruntimec_register_all(lua_State* L) {
    return register_global_unit(L, lua_mapruntimec_MapRuntimeC_register);
}
