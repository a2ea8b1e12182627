#pragma once

#include <lua.hpp>

namespace mapruntime {

// Whether every value of a table of units is a table, as the bindings check before a frame step
// reads anything: thousands of values a frame, which a small compiled Lua loop reads in a fraction
// of the C API's time.
class UnitListCheck {
public:
    enum Answer { kNotKnown = -1, kNo = 0, kYes = 1 };

    // For the table at `table` whose length is `border`: kNotKnown where the loop cannot run in
    // this state (no JIT, or the JIT off); the caller then walks the table itself.
    static Answer onlyTables(lua_State* L, int table, int border);

    // Makes this state's loop now, from the library functions as they are before any script runs.
    static void prepare(lua_State* L);
};

}  // namespace mapruntime
