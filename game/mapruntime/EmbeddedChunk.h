#pragma once

#include <lua.hpp>

#include <cstddef>

namespace mapruntime {

// Pushes the function that an embedded chunk of LuaJIT bytecode answers, made once per Lua state
// and kept in the registry under `registryKey`; pushes false when the chunk fails or answers no
// function (then on every later call too).
void pushEmbeddedFunction(lua_State* L, const char* registryKey, const unsigned char* code,
                          size_t size, const char* chunkName);

}  // namespace mapruntime
