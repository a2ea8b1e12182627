#pragma once

#include <lua.hpp>

#include <cstddef>

namespace mapruntime {

// A function that a chunk of LuaJIT bytecode embedded in the program answers, made once per Lua
// state and kept in the registry under `registryKey`.
struct EmbeddedFunction {
    const char* registryKey;
    const unsigned char* code;
    size_t size;
    const char* chunkName;

    // Pushes the function and answers true; pushes nothing and answers false when the chunk failed
    // or answered no function in this state (then on every later call too).
    bool push(lua_State* L) const;
    // Makes the function now, from the library functions as they are before any script runs: a
    // script that later replaces a library function the chunk keeps changes nothing it does.
    void prepare(lua_State* L) const;
};

}  // namespace mapruntime
