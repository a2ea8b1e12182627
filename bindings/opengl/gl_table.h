#pragma once
// The entries of the global table "gl", added into the module table that is current.

#include <lua.hpp>

#include <cstddef>

void register_gl_table(lua_State* L);
std::size_t gl_table_entry_count();
