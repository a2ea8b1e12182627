#pragma once
// Library functions replaced by checking or noting wrappers that call the function they replace.

#include <lua.hpp>

// Replaces the function at key of the table on top of the stack with a closure of wrapper whose
// upvalue 1 is the function it replaces; a key without a function stays as it is.
void wrap_table_function(lua_State* L, const char* key, lua_CFunction wrapper);

// For a wrapper: calls the function it replaces (upvalue 1) with all the arguments and leaves all
// its results on the stack; answers their count.
int call_wrapped_function(lua_State* L);
