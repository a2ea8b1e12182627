// Lua class "NewAStar" (no base). Scripts own their objects: the collector deletes them.

#include "game/astar/lua_binding_support.h"
#include "game/newastar/NewAStar.h"
#include "game/newastar/lua_newastar.h"

#include <new>

using namespace game_binding;

namespace {

constexpr const char* kType = "NewAStar";

int lua_newastar_NewAStar_constructor(lua_State* L) {
    const int n = argc(L);
    if (n != 0) return wrongCount(L, "NewAStar:NewAStar", n, 0);
    auto* finder = new (std::nothrow) NewAStar();
    if (finder == nullptr) return luaL_error(L, "NewAStar:NewAStar: not enough memory");
    tolua_push_owned_object(L, finder, kType);
    return 1;
}

int convertToIndex(lua_State* L, const char* luaName, const char* cName, int (*convert)(int)) {
    member<NewAStar>(L, kType, luaName, cName, 1);
    int v = 0;
    if (!luaval_to_int32(L, 2, &v, luaName)) return invalidArguments(L, cName);
    return pushNumber(L, convert(v));
}

int lua_newastar_NewAStar_clickPosConvertToIndex(lua_State* L) {
    return convertToIndex(L, "NewAStar:clickPosConvertToIndex", "lua_newastar_NewAStar_clickPosConvertToIndex",
                          &NewAStar::clickPosConvertToIndex);
}

int lua_newastar_NewAStar_roadConvertToIndex(lua_State* L) {
    return convertToIndex(L, "NewAStar:roadConvertToIndex", "lua_newastar_NewAStar_roadConvertToIndex",
                          &NewAStar::roadConvertToIndex);
}

int lua_newastar_NewAStar_initData(lua_State* L) {
    member<NewAStar>(L, kType, "NewAStar:initData", "lua_newastar_NewAStar_initData", 0)->initData();
    return returnSelf(L);
}

int lua_newastar_NewAStar_initMap(lua_State* L) {
    member<NewAStar>(L, kType, "NewAStar:initMap", "lua_newastar_NewAStar_initMap", 0);
    NewAStar::initMap();
    return returnSelf(L);
}

int lua_newastar_NewAStar_resetMap(lua_State* L) {
    member<NewAStar>(L, kType, "NewAStar:resetMap", "lua_newastar_NewAStar_resetMap", 0);
    NewAStar::resetMap();
    return returnSelf(L);
}

// Returns the road table, or its last argument when there is no road.
int lua_newastar_NewAStar_selectRoad(lua_State* L) {
    NewAStar* finder = member<NewAStar>(L, kType, "NewAStar:selectRoad", "lua_newastar_NewAStar_selectRoad", 4);
    int v[4] = {};
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok &= luaval_to_int32(L, 2 + i, &v[i], "NewAStar:selectRoad");
    if (!ok) return invalidArguments(L, "lua_newastar_NewAStar_selectRoad");
    switch (finder->findRoad(v[0], v[1], v[2], v[3])) {
        case NewAStar::Road::Found:
            finder->pushRoad(L);
            return 1;
        case NewAStar::Road::None:
            lua_pushvalue(L, 5);
            return 1;
        case NewAStar::Road::StartOutside:
            return luaL_error(L, "NewAStar:selectRoad: the start (%d, %d) lies outside the road grid", v[0], v[1]);
        case NewAStar::Road::GoalOutside:
            return luaL_error(L, "NewAStar:selectRoad: the goal (%d, %d) lies outside the road grid", v[2], v[3]);
    }
    return 0;
}

int lua_newastar_NewAStar_setGridNums(lua_State* L) {
    NewAStar* finder = member<NewAStar>(L, kType, "NewAStar:setGridNums", "lua_newastar_NewAStar_setGridNums", 2);
    int rows = 0, columns = 0;
    bool ok = luaval_to_int32(L, 2, &rows, "NewAStar:setGridNums");
    ok &= luaval_to_int32(L, 3, &columns, "NewAStar:setGridNums");
    if (!ok) return invalidArguments(L, "lua_newastar_NewAStar_setGridNums");
    finder->setGridNums(rows, columns);
    return returnSelf(L);
}

int lua_newastar_NewAStar_setWalkableGrid(lua_State* L) {
    member<NewAStar>(L, kType, "NewAStar:setWalkableGrid", "lua_newastar_NewAStar_setWalkableGrid", 2);
    if (!lua_istable(L, 2)) return invalidArguments(L, "lua_newastar_NewAStar_setWalkableGrid");
    NewAStar::setWalkableGrid(L, toluafix_arg_table(L, 2, 0));
    return returnSelf(L);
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
    registerClass<NewAStar>(L, "NewAStar", kType, "", functions, &tolua_delete_collector<NewAStar>);
    return 1;
}

int lua_newastar_register_all(lua_State* L) {
    return registerUnit(L, [](lua_State* L) { lua_register_newastar_NewAStar(L); });
}
