#pragma once

#include <lua.hpp>

#include <cstddef>

// The memory of the script stack's Lua state. What the registrations allocate at start-up (about
// 1.3 MB that live as long as the state) is carved from one block mapped at once and asked for as
// huge pages, so the start-up does not fault in its heap one small page at a time, and the
// collector does not run over a heap that is only growing. After the registrations, small pieces
// (up to 1 KB) come from the rest of the same region, right after the registrations' pieces (so
// the first frames fill the huge page the start-up took before faulting in another); its pages
// stay with the state: the collector frees a frame's garbage in bursts, and an allocator that gave
// those pages back would fault them in again in every cycle. Everything else (larger pieces, and
// what the region cannot hold) goes to LuaJIT's own allocator, as in a state made by
// luaL_newstate. Pieces given back are kept for the next pieces of their size.

// A new Lua state on that memory, with luaL_newstate's panic function, in registrations (see
// below); null when it cannot be made.
lua_State* host_new_lua_state();

// Registrations begin: the collector stops, and new memory comes from the start-up block while it
// has room. They end: new memory comes from the small region or LuaJIT's allocator, and the
// collector restarts.
// On a state of another allocator only the collector stops and restarts.
void host_lua_begin_registrations(lua_State* L);
void host_lua_end_registrations(lua_State* L);

// Closes a state made by host_new_lua_state and gives back all of its memory.
void host_close_lua_state(lua_State* L);

// Bytes of the start-up block handed out so far and its size (both 0 for a state of another
// allocator).
struct HostLuaStartBlock {
    std::size_t used = 0;
    std::size_t size = 0;
};
HostLuaStartBlock host_lua_start_block(lua_State* L);

// Bytes of the small-piece region carved so far (the registrations' block, at its beginning,
// included) and its size (both 0 for a state of another allocator, or when the region could not
// be mapped).
HostLuaStartBlock host_lua_small_region(lua_State* L);
