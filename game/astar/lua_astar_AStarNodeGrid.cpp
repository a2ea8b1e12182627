// Lua class "AStarNodeGrid" (base "cc.Ref").

#include "base/Array.h"
#include "bindings/support/class_registration.h"
#include "game/astar/AStarNodeGrid.h"
#include "game/astar/lua_astar.h"

using namespace bindings;

namespace {

// Exposes the native AStarNodeGrid to Lua as a class whose base is cc.Ref. Its member functions
// check the grid box at index 1 and the argument count, convert integers, numbers, booleans or
// ANode and CCArray arguments, call the native method and push the result or return through
// keep_first. readPair is shared by create, getNode and the three two-integer setters; only create
// and setSize ask it for the kMaxCells size limit. setPair folds the three setters into one path
// through a pointer to member. getNodesUnderPoint is the one function that counts its arguments
// itself, because it accepts two or three.
constexpr const char* kType = "AStarNodeGrid";
// Far above any map, far below what would exhaust memory (each cell is one node object).
constexpr long long kMaxCells = 1LL << 22;

// Reads the two integers at 2 and 3; raises the conversion error, or a size error when
// `isSize` and the grid would be too large.
void readPair(lua_State* L, const char* luaName, const char* cName, int* a, int* b, bool isSize) {
    // &= does not short-circuit, so both integers are always read, even when the first conversion
    // fails.
    bool ok = read_integer(L, 2, a, luaName);
    ok &= read_integer(L, 3, b, luaName);
    if (!ok) invalid_arguments(L, cName);
    // The product is taken in long long so two large ints cannot overflow. For example, 2048 x
    // 2048 is exactly 4194304, equal to kMaxCells, and passes, while 2048 x 2049 raises the error.
    // A zero or negative side skips the check and reaches the caller unchanged.
    if (isSize && *a > 0 && *b > 0 && static_cast<long long>(*a) * *b > kMaxCells) {
        luaL_error(L, "%s: %d x %d cells is more than the %d a grid may hold", luaName, *a, *b,
                   static_cast<int>(kMaxCells));
    }
}

int lua_astar_AStarNodeGrid_create(lua_State* L) {
    const int n = argument_count(L);
    // With no arguments the default create is used; with two, columns and rows pass the size check
    // first; any other count raises through wrong_count_chain naming 2.
    if (n == 0) return return_owned_object(L, kType, AStarNodeGrid::create());
    if (n != 2) return wrong_count_chain(L, "AStarNodeGrid:create", n, 2);
    int columns = 0, rows = 0;
    readPair(L, "AStarNodeGrid:create", "lua_astar_AStarNodeGrid_create", &columns, &rows, true);
    return return_owned_object(L, kType, AStarNodeGrid::create(columns, rows));
}

int lua_astar_AStarNodeGrid_calculateBuriedDepth(lua_State* L) {
    live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:calculateBuriedDepth",
                               "lua_astar_AStarNodeGrid_calculateBuriedDepth", 0)
        ->calculateBuriedDepth();
    // calculateBuriedDepth takes no arguments and pushes nothing of its own.
    return keep_first(L);
}

int lua_astar_AStarNodeGrid_findReplacer(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:findReplacer",
                                                     "lua_astar_AStarNodeGrid_findReplacer", 2);
    ANode *from = nullptr, *to = nullptr;
    // Both nodes are read through read_live_object before ok is tested.
    bool ok = read_live_object(L, 2, "ANode", &from);
    ok &= read_live_object(L, 3, "ANode", &to);
    if (!ok) return invalid_arguments(L, "lua_astar_AStarNodeGrid_findReplacer");
    return return_object(L, "ANode", grid->findReplacer(from, to));
}

int lua_astar_AStarNodeGrid_getEndNode(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:getEndNode",
                                                     "lua_astar_AStarNodeGrid_getEndNode", 0);
    return return_object(L, "ANode", grid->getEndNode());
}

int lua_astar_AStarNodeGrid_getStartNode(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:getStartNode",
                                                     "lua_astar_AStarNodeGrid_getStartNode", 0);
    return return_object(L, "ANode", grid->getStartNode());
}

int lua_astar_AStarNodeGrid_getNode(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:getNode",
                                                     "lua_astar_AStarNodeGrid_getNode", 2);
    int x = 0, y = 0;
    readPair(L, "AStarNodeGrid:getNode", "lua_astar_AStarNodeGrid_getNode", &x, &y, false);
    return return_object(L, "ANode", grid->getNode(x, y));
}

int lua_astar_AStarNodeGrid_getNodesUnderPoint(lua_State* L) {
    AStarNodeGrid* grid =
        live_self<AStarNodeGrid>(L, kType, "lua_astar_AStarNodeGrid_getNodesUnderPoint");
    // live_self takes only the box because the count here may be 2 or 3; the wrong-count text
    // still names 2 as expected.
    const int n = argument_count(L);
    if (n != 2 && n != 3) return wrong_count_member(L, "AStarNodeGrid:getNodesUnderPoint", n, 2);
    double x = 0, y = 0;
    cocos2d::__Array* except = nullptr;
    // x and y are read as Lua numbers into doubles and narrowed to float only for the native call.
    bool ok = read_number(L, 2, &x, "AStarNodeGrid:getNodesUnderPoint");
    ok &= read_number(L, 3, &y, "AStarNodeGrid:getNodesUnderPoint");
    // Index 4 is read only when a third argument was given; otherwise except stays null and is
    // passed as null.
    if (n == 3) ok &= read_object(L, 4, "CCArray", &except);
    if (!ok) return invalid_arguments(L, "lua_astar_AStarNodeGrid_getNodesUnderPoint");
    // The caller keeps the array (scripts hold it past the frame without a retain): its box
    // owns it.
    return return_owned_object(
        L, "CCArray",
        grid->getNodesUnderPoint(static_cast<float>(x), static_cast<float>(y), except));
}

int lua_astar_AStarNodeGrid_getNumCols(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:getNumCols",
                                                     "lua_astar_AStarNodeGrid_getNumCols", 0);
    return return_number(L, grid->getNumCols());
}

int lua_astar_AStarNodeGrid_getNumRows(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:getNumRows",
                                                     "lua_astar_AStarNodeGrid_getNumRows", 0);
    return return_number(L, grid->getNumRows());
}

int lua_astar_AStarNodeGrid_hasBarrier(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:hasBarrier",
                                                     "lua_astar_AStarNodeGrid_hasBarrier", 4);
    int v[4] = {};
    bool ok = true;
    // The four integers come from indices 2 to 5 in order and are passed positionally as v[0] to
    // v[3]; all four are read even after a failure.
    for (int i = 0; i < 4; ++i) ok &= read_integer(L, 2 + i, &v[i], "AStarNodeGrid:hasBarrier");
    if (!ok) return invalid_arguments(L, "lua_astar_AStarNodeGrid_hasBarrier");
    return return_boolean(L, grid->hasBarrier(v[0], v[1], v[2], v[3]));
}

int lua_astar_AStarNodeGrid_init(lua_State* L) {
    return return_boolean(L, live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:init",
                                                        "lua_astar_AStarNodeGrid_init", 0)
                                 ->init());
}

// A member that takes two integers and returns its object.
int setPair(lua_State* L, const char* luaName, const char* cName,
            void (AStarNodeGrid::*set)(int, int), bool isSize) {
    // Self and the count of exactly two are checked before either integer is read, and the member
    // runs only once readPair has returned.
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, luaName, cName, 2);
    int a = 0, b = 0;
    readPair(L, luaName, cName, &a, &b, isSize);
    (grid->*set)(a, b);
    return keep_first(L);
}

int lua_astar_AStarNodeGrid_setEndNode(lua_State* L) {
    // Start and end pass isSize false, so their coordinates are not bounded by kMaxCells.
    return setPair(L, "AStarNodeGrid:setEndNode", "lua_astar_AStarNodeGrid_setEndNode",
                   &AStarNodeGrid::setEndNode, false);
}

int lua_astar_AStarNodeGrid_setStartNode(lua_State* L) {
    return setPair(L, "AStarNodeGrid:setStartNode", "lua_astar_AStarNodeGrid_setStartNode",
                   &AStarNodeGrid::setStartNode, false);
}

int lua_astar_AStarNodeGrid_setSize(lua_State* L) {
    // Only setSize asks readPair for the kMaxCells check, the same one create applies.
    return setPair(L, "AStarNodeGrid:setSize", "lua_astar_AStarNodeGrid_setSize",
                   &AStarNodeGrid::setSize, true);
}

int lua_astar_AStarNodeGrid_setWalkable(lua_State* L) {
    AStarNodeGrid* grid = live_member<AStarNodeGrid>(L, kType, "AStarNodeGrid:setWalkable",
                                                     "lua_astar_AStarNodeGrid_setWalkable", 3);
    int x = 0, y = 0;
    bool walkable = false;
    bool ok = read_integer(L, 2, &x, "AStarNodeGrid:setWalkable");
    ok &= read_integer(L, 3, &y, "AStarNodeGrid:setWalkable");
    // The third argument, at index 4, must convert through read_boolean.
    ok &= read_boolean(L, 4, &walkable, "AStarNodeGrid:setWalkable");
    if (!ok) return invalid_arguments(L, "lua_astar_AStarNodeGrid_setWalkable");
    grid->setWalkable(x, y, walkable);
    return keep_first(L);
}

}  // namespace

int lua_register_astar_AStarNodeGrid(lua_State* L) {
    static const Function functions[] = {
        {"create", lua_astar_AStarNodeGrid_create},
        {"calculateBuriedDepth", lua_astar_AStarNodeGrid_calculateBuriedDepth},
        {"findReplacer", lua_astar_AStarNodeGrid_findReplacer},
        {"getEndNode", lua_astar_AStarNodeGrid_getEndNode},
        {"getStartNode", lua_astar_AStarNodeGrid_getStartNode},
        {"getNode", lua_astar_AStarNodeGrid_getNode},
        {"getNodesUnderPoint", lua_astar_AStarNodeGrid_getNodesUnderPoint},
        {"getNumCols", lua_astar_AStarNodeGrid_getNumCols},
        {"getNumRows", lua_astar_AStarNodeGrid_getNumRows},
        {"hasBarrier", lua_astar_AStarNodeGrid_hasBarrier},
        {"init", lua_astar_AStarNodeGrid_init},
        {"setEndNode", lua_astar_AStarNodeGrid_setEndNode},
        {"setStartNode", lua_astar_AStarNodeGrid_setStartNode},
        {"setSize", lua_astar_AStarNodeGrid_setSize},
        {"setWalkable", lua_astar_AStarNodeGrid_setWalkable},
    };
    // The base cc.Ref is the type that lua_register_astar_Ref registers.
    register_class<AStarNodeGrid>(L, "AStarNodeGrid", kType, "cc.Ref", functions);
    return 1;
}
