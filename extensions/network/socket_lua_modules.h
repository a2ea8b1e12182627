#pragma once
// LuaSocket's own Lua modules, compiled to LuaJIT bytecode and embedded when the program is built.

#include <cstddef>

struct SocketLuaModule {
    const char* name;  // module name, as "socket.http"
    const char* text;  // LuaJIT bytecode (or Lua source), NUL-terminated
    std::size_t size;  // bytes, without the NUL
};

// In preload order, ended by a row whose text is null.
extern const SocketLuaModule socket_lua_modules[];
