// Lua class "MapRuntimeC": create, clearData, newTick, tick, getFireTargets.
//
// The unit tables are not converted: the bindings hand their stack positions to the map runtime, which
// reads them directly. Before that, every table argument and every unit entry is checked to be a table,
// so a script mistake raises a clear error before any record changes.
#include "game/mapruntime/lua_mapruntimec.h"

#include "game/mapruntime/MapRuntimeC.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/conversions/object_conversions.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_guard.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_runtime.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr const char* kType = "MapRuntimeC";
constexpr const char* kMethodCountError = "%s has wrong number of arguments: %d, was expecting %d \n";
constexpr const char* kStaticCountError = "%s has wrong number of arguments: %d, was expecting %d\n ";

int argumentCount(lua_State* L)
{
    return lua_gettop(L) - 1;
}

// The map runtime at index 1; a value that is no live map runtime raises an error naming the binding.
MapRuntimeC* self(lua_State* L, const char* bindingName)
{
    MapRuntimeC* runtime = nullptr;
    if (tolua_is_object_of(L, 1, kType))
        runtime = static_cast<MapRuntimeC*>(tolua_arg_object(L, 1, nullptr));
    if (!runtime)
        luaL_error(L, "invalid 'cobj' in function '%s'", bindingName);
    return runtime;
}

// Holds the map runtime for the length of one call. Unit tables may run scripts (metamethods) while they are
// read; those may neither re-enter the runtime nor free it under its feet. The closing reference is handed
// to the autorelease pool, which is safe also while a Lua error unwinds the call.
class CallGuard {
public:
    CallGuard(lua_State* L, MapRuntimeC* runtime, const char* luaName) : _runtime(runtime)
    {
        if (runtime->inCall())
            luaL_error(L, "%s: the map runtime is already inside a call (re-entered from a script it ran)", luaName);
        runtime->setInCall(true);
        runtime->retain();
    }
    ~CallGuard()
    {
        _runtime->setInCall(false);
        _runtime->autorelease();
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    MapRuntimeC* _runtime;
};

void raiseInvalidArguments(lua_State* L, const char* bindingName)
{
    char message[128];
    std::snprintf(message, sizeof message, "invalid arguments in function '%s'", bindingName);
    tolua_raise_error(L, message, nullptr);
}

// Argument `arg` must be a table; with `entries`, each of its values must be a unit table too.
void checkTable(lua_State* L, int arg, bool entries, const char* luaName)
{
    tolua_failure err{};
    if (!tolua_check_table(L, arg, 0, &err)) {
        char head[96];
        std::snprintf(head, sizeof head, "#f%s: a table is needed.", luaName);
        tolua_raise_error(L, head, &err);
    }
    if (!entries)
        return;
    lua_pushnil(L);
    while (lua_next(L, arg) != 0) {
        if (!lua_istable(L, -1)) {
            const char* valueType = luaL_typename(L, -1);
            lua_pushvalue(L, -2);
            const char* key = lua_tostring(L, -1);  // converts only the copy of the key
            luaL_error(L, "%s: argument #%d holds a %s under the key %s where a unit table is expected", luaName,
                       arg, valueType, key ? key : luaL_typename(L, -2));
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
};

// Checks the object, the count, the number (read into *number) and the tables, in this order, so the
// count and conversion errors come first as in every binding. Nothing is read before all checks passed.
MapRuntimeC* checkTableCall(lua_State* L, const TableCall& call, double* number)
{
    MapRuntimeC* runtime = self(L, call.bindingName);
    const int argc = argumentCount(L);
    if (argc != call.tables + 1)
        luaL_error(L, kMethodCountError, call.luaName, argc, call.tables + 1);
    if (!luaval_to_number(L, call.tables + 2, number, call.luaName))
        raiseInvalidArguments(L, call.bindingName);
    for (int arg = 2; arg < call.tables + 2; ++arg)
        checkTable(L, arg, false, call.luaName);
    for (int arg : call.unitLists)
        checkTable(L, arg, true, call.luaName);
    return runtime;
}

int lua_mapruntimec_MapRuntimeC_create(lua_State* L)
{
    return tolua_guard(L, "MapRuntimeC:create", [&] {
        const int argc = argumentCount(L);
        if (argc != 0)
            return luaL_error(L, kStaticCountError, "MapRuntimeC:create", argc, 0);
        MapRuntimeC* runtime = MapRuntimeC::create();
        object_to_luaval<MapRuntimeC>(L, kType, runtime);
        return 1;
    });
}

int lua_mapruntimec_MapRuntimeC_clearData(lua_State* L)
{
    return tolua_guard(L, "MapRuntimeC:clearData", [&] {
        MapRuntimeC* runtime = self(L, "lua_mapruntimec_MapRuntimeC_clearData");
        const int argc = argumentCount(L);
        if (argc != 0)
            return luaL_error(L, kMethodCountError, "MapRuntimeC:clearData", argc, 0);
        CallGuard guard(L, runtime, "MapRuntimeC:clearData");
        runtime->clearData();
        lua_settop(L, 1);
        return 1;
    });
}

int lua_mapruntimec_MapRuntimeC_newTick(lua_State* L)
{
    return tolua_guard(L, "MapRuntimeC:newTick", [&] {
        double dt = 0;
        MapRuntimeC* runtime =
            checkTableCall(L, {"lua_mapruntimec_MapRuntimeC_newTick", "MapRuntimeC:newTick", 4, {2, 4, 5}}, &dt);
        CallGuard guard(L, runtime, "MapRuntimeC:newTick");
        runtime->newTick(L, 2, 3, 4, 5, static_cast<float>(dt));
        return 1;
    });
}

int lua_mapruntimec_MapRuntimeC_tick(lua_State* L)
{
    return tolua_guard(L, "MapRuntimeC:tick", [&] {
        double dt = 0;
        MapRuntimeC* runtime = checkTableCall(L, {"lua_mapruntimec_MapRuntimeC_tick", "MapRuntimeC:tick", 2, {2}}, &dt);
        lua_settop(L, 3);  // the time step plays no part
        CallGuard guard(L, runtime, "MapRuntimeC:tick");
        runtime->tick(L, 2, 3, static_cast<float>(dt));
        return 1;
    });
}

int lua_mapruntimec_MapRuntimeC_getFireTargets(lua_State* L)
{
    return tolua_guard(L, "MapRuntimeC:getFireTargets", [&] {
        double range = 0;
        MapRuntimeC* runtime = checkTableCall(
            L, {"lua_mapruntimec_MapRuntimeC_getFireTargets", "MapRuntimeC:getFireTargets", 3, {3}}, &range);
        CallGuard guard(L, runtime, "MapRuntimeC:getFireTargets");
        runtime->getFireTargets(L, 2, 3, 4, range);
        return 1;
    });
}

void lua_mapruntimec_MapRuntimeC_register(lua_State* L)
{
    tolua_declare_type(L, kType);
    tolua_declare_class(L, "MapRuntimeC", kType, "cc.Node", nullptr);
    tolua_enter_module(L, "MapRuntimeC");
    tolua_add_function(L, "create", lua_mapruntimec_MapRuntimeC_create);
    tolua_add_function(L, "clearData", lua_mapruntimec_MapRuntimeC_clearData);
    tolua_add_function(L, "newTick", lua_mapruntimec_MapRuntimeC_newTick);
    tolua_add_function(L, "tick", lua_mapruntimec_MapRuntimeC_tick);
    tolua_add_function(L, "getFireTargets", lua_mapruntimec_MapRuntimeC_getFireTargets);
    tolua_leave_module(L);
    lua_register_type_rows<MapRuntimeC>("MapRuntimeC", kType);
}

}  // namespace

int lua_mapruntimec_register_all(lua_State* L)
{
    tolua_install_runtime(L);
    tolua_declare_module(L, nullptr, 0);
    tolua_enter_module(L, nullptr);
    lua_mapruntimec_MapRuntimeC_register(L);
    tolua_leave_module(L);
    return 1;
}
