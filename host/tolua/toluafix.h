#pragma once

// Identity of engine objects in scripts (one rooted box per object until the engine reports it
// destroyed) and handler ids (integers standing for Lua functions held by the host).

#include <lua.hpp>

#include "host/tolua/tolua_runtime.h"

// Sets the three identity tables of the registry to new empty tables.
void toluafix_install_tables(lua_State* L);

// Pushes an engine object (a cocos2d::Ref, passed by its own address) under the Lua type of its
// dynamic class, else under type; the first push sets *luaId to objectId (or, when that is 0 or
// still another object's, to the next id free) and records the object.
// Pushes nil and answers -1 for a null object or slot; else 0.
int toluafix_push_ref_object(lua_State* L, int objectId, int* luaId, void* object,
                             const char* type);
// Detaches the box of a destroyed engine object: 0, or -1 (id 0 / no type row), -2 (unknown id),
// -3 (no box).
int toluafix_forget_object(lua_State* L, int luaId);

// Keeps the function at index under a new handler id (from 1, not reused before the counter has
// gone round the whole int range, and then never one that still holds a function); 0 for a
// non-function.
int toluafix_store_function(lua_State* L, int index);
// Sets the process-wide counter of handler ids (the last id given), for tests of its wrapping.
void toluafix_set_last_handler_id(int handler);
// Pushes the function of a handler id, nil when the id holds none.
void toluafix_push_function(lua_State* L, int handler);
void toluafix_forget_function(lua_State* L, int handler);

// Handlers of objects that scripts own through a box. A handler that refers to its own object's
// box (the common `x:registerScriptHandler(function() ... x ... end)`) would keep that box alive
// for good if the host held it; tied to the box, it is held by the box alone and goes with it.
// Ties the function of a handler id to the box at index (nothing for another value or an id
// that holds no function).
void toluafix_tie_function(lua_State* L, int handler, int box);
// While the object works on without scripts holding its box (a transfer in flight), the host
// holds a tied handler itself; hold false gives it back to its box. Nothing for an untied id.
void toluafix_hold_function(lua_State* L, int handler, bool hold);

int toluafix_arg_table(lua_State* L, int index, int def);
int toluafix_check_table(lua_State* L, int index, int optional, tolua_failure* err);
int toluafix_check_function(lua_State* L, int index, const char* type, int optional,
                            tolua_failure* err);
void toluafix_print_stack(lua_State* L, const char* label);
