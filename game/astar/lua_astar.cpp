/*
 * Registers the six astar Lua classes, in the listed order, inside one global binding unit.
 */
#include "game/astar/lua_astar.h"

#include "bindings/support/class_registration.h"

int lua_astar_register_all(lua_State* L) {
    return bindings::register_global_unit(L, [](lua_State* L) {
        lua_register_astar_Binary(L);
        lua_register_astar_AStarMathUtil(L);
        lua_register_astar_Ref(L);
        lua_register_astar_AStar(L);
        lua_register_astar_ANode(L);
        lua_register_astar_AStarNodeGrid(L);
    });
}
