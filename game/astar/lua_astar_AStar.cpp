// Lua class "AStar" (base "cc.CCObject", which nothing declares).

#include "base/Array.h"
#include "bindings/support/class_registration.h"
#include "game/astar/AStar.h"
#include "game/astar/lua_astar.h"

using namespace bindings;

namespace {

// Exposes the native AStar path finder to Lua as a class. Each member function checks the AStar
// box at index 1 and the argument count, converts any argument, calls the matching native method
// and pushes its result. create is the only static entry and takes no arguments. Methods with no
// value to give back, such as floyd, return through keep_first instead of pushing one.
// lua_register_astar_AStar binds the eight names under the type name held in kType.
constexpr const char* kType = "AStar";

int lua_astar_AStar_create(lua_State* L) {
    const int n = argument_count(L);
    if (n != 0) return wrong_count_static(L, "AStar:create", n, 0);
    return return_object(L, kType, AStar::create());
}

int lua_astar_AStar_findPath(lua_State* L) {
    // The last argument of live_member is the number of script arguments after self. findPath
    // takes exactly one, the grid read from index 2.
    AStar* astar = live_member<AStar>(L, kType, "AStar:findPath", "lua_astar_AStar_findPath", 1);
    AStarNodeGrid* grid = nullptr;
    // On a failed conversion the call ends here and no path search runs.
    if (!read_object(L, 2, "AStarNodeGrid", &grid))
        return invalid_arguments(L, "lua_astar_AStar_findPath");
    return return_boolean(L, astar->findPath(grid));
}

int lua_astar_AStar_floyd(lua_State* L) {
    // The value of floyd, if any, is not pushed; the call hands back through keep_first.
    live_member<AStar>(L, kType, "AStar:floyd", "lua_astar_AStar_floyd", 0)->floyd();
    return keep_first(L);
}

int lua_astar_AStar_getCount(lua_State* L) {
    return return_number(
        L,
        live_member<AStar>(L, kType, "AStar:getCount", "lua_astar_AStar_getCount", 0)->getCount());
}

int lua_astar_AStar_getFloydPath(lua_State* L) {
    AStar* astar =
        live_member<AStar>(L, kType, "AStar:getFloydPath", "lua_astar_AStar_getFloydPath", 0);
    return return_object(L, "CCArray", astar->getFloydPath());
}

int lua_astar_AStar_getNodeAtIndex(lua_State* L) {
    AStar* astar =
        live_member<AStar>(L, kType, "AStar:getNodeAtIndex", "lua_astar_AStar_getNodeAtIndex", 1);
    int index = 0;
    // No range check happens here; the integer goes straight to getNodeAtIndex.
    if (!read_integer(L, 2, &index, "AStar:getNodeAtIndex"))
        return invalid_arguments(L, "lua_astar_AStar_getNodeAtIndex");
    return return_object(L, "ANode", astar->getNodeAtIndex(index));
}

int lua_astar_AStar_init(lua_State* L) {
    return return_boolean(
        L, live_member<AStar>(L, kType, "AStar:init", "lua_astar_AStar_init", 0)->init());
}

int lua_astar_AStar_search(lua_State* L) {
    return return_boolean(
        L, live_member<AStar>(L, kType, "AStar:search", "lua_astar_AStar_search", 0)->search());
}

}  // namespace

int lua_register_astar_AStar(lua_State* L) {
    static const Function functions[] = {
        {"create", lua_astar_AStar_create},
        {"findPath", lua_astar_AStar_findPath},
        {"floyd", lua_astar_AStar_floyd},
        {"getCount", lua_astar_AStar_getCount},
        {"getFloydPath", lua_astar_AStar_getFloydPath},
        {"getNodeAtIndex", lua_astar_AStar_getNodeAtIndex},
        {"init", lua_astar_AStar_init},
        {"search", lua_astar_AStar_search},
    };
    // The class name and the type name are the same string; the base is given as cc.CCObject.
    register_class<AStar>(L, "AStar", kType, "cc.CCObject", functions);
    return 1;
}
