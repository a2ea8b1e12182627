// Lua class "NewAStar" (no base). Scripts own their objects: the collector deletes them.

#include "bindings/support/class_registration.h"
#include "game/newastar/NewAStar.h"
#include "game/newastar/lua_newastar.h"
#include "host/tolua/toluafix.h"

#include <new>

using namespace bindings;

namespace {

constexpr const char* kType = "NewAStar";

// Any argument is refused with a count error. The object is pushed as owned by Lua, so the
// collector given at registration deletes it.
int lua_newastar_NewAStar_constructor(lua_State* L) {
    const int n = argument_count(L);
    if (n != 0) return wrong_count_member(L, "NewAStar:NewAStar", n, 0);
    // nothrow new turns an allocation failure into a Lua error instead of a thrown exception.
    auto* finder = new (std::nothrow) NewAStar();
    if (finder == nullptr) return luaL_error(L, "NewAStar:NewAStar: not enough memory");
    tolua_push_owned_object(L, finder, kType);
    return 1;
}

// This is the shared body of both index converters. It checks the object with one argument, reads
// argument 2 as an integer and returns convert's result as a number. For 100,
// clickPosConvertToIndex answers 7 and roadConvertToIndex answers 6.
int convertToIndex(lua_State* L, const char* luaName, const char* cName, int (*convert)(int)) {
    live_member<NewAStar>(L, kType, luaName, cName, 1);
    int v = 0;
    if (!read_integer(L, 2, &v, luaName)) return invalid_arguments(L, cName);
    return return_number(L, convert(v));
}

int lua_newastar_NewAStar_clickPosConvertToIndex(lua_State* L) {
    return convertToIndex(L, "NewAStar:clickPosConvertToIndex",
                          "lua_newastar_NewAStar_clickPosConvertToIndex",
                          &NewAStar::clickPosConvertToIndex);
}

int lua_newastar_NewAStar_roadConvertToIndex(lua_State* L) {
    return convertToIndex(L, "NewAStar:roadConvertToIndex",
                          "lua_newastar_NewAStar_roadConvertToIndex",
                          &NewAStar::roadConvertToIndex);
}

int lua_newastar_NewAStar_initData(lua_State* L) {
    live_member<NewAStar>(L, kType, "NewAStar:initData", "lua_newastar_NewAStar_initData", 0)
        ->initData();
    return keep_first(L);
}

// initMap and resetMap act on the process-wide grid, so the object only has to be live, and every
// NewAStar sees the change.
int lua_newastar_NewAStar_initMap(lua_State* L) {
    live_member<NewAStar>(L, kType, "NewAStar:initMap", "lua_newastar_NewAStar_initMap", 0);
    NewAStar::initMap();
    return keep_first(L);
}

int lua_newastar_NewAStar_resetMap(lua_State* L) {
    live_member<NewAStar>(L, kType, "NewAStar:resetMap", "lua_newastar_NewAStar_resetMap", 0);
    NewAStar::resetMap();
    return keep_first(L);
}

// Returns the road table; without a road (a goal outside the grid has none) the last argument,
// as it was given. A start outside the grid is refused with an error.
int lua_newastar_NewAStar_selectRoad(lua_State* L) {
    NewAStar* finder = live_member<NewAStar>(L, kType, "NewAStar:selectRoad",
                                             "lua_newastar_NewAStar_selectRoad", 4);
    int v[4] = {};
    bool ok = true;
    // All four are read before giving up, so ok ends false if any of arguments 2 to 5 is not an
    // integer.
    for (int i = 0; i < 4; ++i) ok &= read_integer(L, 2 + i, &v[i], "NewAStar:selectRoad");
    if (!ok) return invalid_arguments(L, "lua_newastar_NewAStar_selectRoad");
    // On Found, a new table of pixel pairs is pushed, goal first. On GoalOutside and None,
    // argument 5 (the goal's y) is pushed, so a script can tell that outcome from a road only by
    // the value's type.
    switch (finder->findRoad(v[0], v[1], v[2], v[3])) {
        case NewAStar::Road::Found:
            finder->pushRoad(L);
            return 1;
        case NewAStar::Road::None:
        case NewAStar::Road::GoalOutside:
            lua_pushvalue(L, 5);
            return 1;
        case NewAStar::Road::StartOutside:
            return luaL_error(L,
                              "NewAStar:selectRoad: the start (%d, %d) lies outside the road grid",
                              v[0], v[1]);
    }
    return 0;
}

int lua_newastar_NewAStar_setGridNums(lua_State* L) {
    NewAStar* finder = live_member<NewAStar>(L, kType, "NewAStar:setGridNums",
                                             "lua_newastar_NewAStar_setGridNums", 2);
    // Both values must be integers even though the grid keeps its size. The call blocks every
    // cell, so setWalkableGrid has to come after it.
    int rows = 0, columns = 0;
    bool ok = read_integer(L, 2, &rows, "NewAStar:setGridNums");
    ok &= read_integer(L, 3, &columns, "NewAStar:setGridNums");
    if (!ok) return invalid_arguments(L, "lua_newastar_NewAStar_setGridNums");
    finder->setGridNums(rows, columns);
    return keep_first(L);
}

int lua_newastar_NewAStar_setWalkableGrid(lua_State* L) {
    live_member<NewAStar>(L, kType, "NewAStar:setWalkableGrid",
                          "lua_newastar_NewAStar_setWalkableGrid", 2);
    // Checked here so that a non-table gets the binding's argument error before
    // NewAStar::setWalkableGrid's own type check.
    if (!lua_istable(L, 2)) return invalid_arguments(L, "lua_newastar_NewAStar_setWalkableGrid");
    NewAStar::setWalkableGrid(L, toluafix_arg_table(L, 2, 0));
    return keep_first(L);
}

}  // namespace

int lua_register_newastar_NewAStar(lua_State* L) {
    static const Function functions[] = {
        {"new", lua_newastar_NewAStar_constructor},
        {"clickPosConvertToIndex", lua_newastar_NewAStar_clickPosConvertToIndex},
        {"initData", lua_newastar_NewAStar_initData},
        {"initMap", lua_newastar_NewAStar_initMap},
        {"resetMap", lua_newastar_NewAStar_resetMap},
        {"roadConvertToIndex", lua_newastar_NewAStar_roadConvertToIndex},
        {"selectRoad", lua_newastar_NewAStar_selectRoad},
        {"setGridNums", lua_newastar_NewAStar_setGridNums},
        {"setWalkableGrid", lua_newastar_NewAStar_setWalkableGrid},
    };
    // Lua owns every NewAStar it makes; the collector runs the destructor.
    register_class<NewAStar>(L, "NewAStar", kType, "", functions,
                             &tolua_delete_collector<NewAStar>);
    return 1;
}

int lua_newastar_register_all(lua_State* L) {
    // The lambda drops the value returned by lua_register_newastar_NewAStar; the result comes from
    // register_global_unit.
    return register_global_unit(L, [](lua_State* L) { lua_register_newastar_NewAStar(L); });
}
