#pragma once
// The text of LuaSocket's own Lua modules, embedded when the program is built.

#include <cstddef>

struct SocketLuaModule {
    const char* name;  // module name, as "socket.http"
    const char* text;  // Lua source, NUL-terminated
    std::size_t size;  // bytes of source, without the NUL
};

// In preload order, ended by a row whose text is null.
extern const SocketLuaModule socket_lua_modules[];
