#pragma once

// The "astar" binding unit: the global Lua classes "Binary", "AStarMathUtil", "Ref", "AStar",
// "ANode" and "AStarNodeGrid".

#include <lua.hpp>

int lua_astar_register_all(lua_State* L);

int lua_register_astar_Binary(lua_State* L);
int lua_register_astar_AStarMathUtil(lua_State* L);
int lua_register_astar_Ref(lua_State* L);
int lua_register_astar_AStar(lua_State* L);
int lua_register_astar_ANode(lua_State* L);
int lua_register_astar_AStarNodeGrid(lua_State* L);
