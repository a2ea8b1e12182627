#pragma once

#include <lua.hpp>

#include <cstdint>

namespace mapruntime {

// Asks the cache ahead of time for the memory of the unit tables a frame is about to read.
//
// At thousands of units the unit tables no longer stay in the cache from one frame to the next,
// and a read of a unit's fields waits for its table's header and then for the lines of its hash
// part. The reading loop overlaps only the misses of a few units at a time; asking for a whole
// chunk of units first lets all of their misses run at once.
//
// Finding a table's memory needs the Lua build's own layout of tables (header, array part, hash
// part). `available` checks that layout once on tables made for the purpose; where any check fails
// nothing is ever prefetched. A prefetch only hints: it changes no value and cannot fault.
class TablePrefetch {
public:
    // True when this Lua build's tables have the layout read below. Checked on the first call.
    static bool available(lua_State* L);

    // For the tables stored at array positions [first, first + count) of the table `units` (as
    // given by lua_topointer): asks for each one's header line.
    static void headers(const void* units, uint32_t first, uint32_t count);
    // The same, for the lines of each one's hash part; reads the headers.
    static void hashParts(const void* units, uint32_t first, uint32_t count);
};

}  // namespace mapruntime
