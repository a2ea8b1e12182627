#pragma once

#include <lua.hpp>

#include <string>

namespace mapruntime {

// The Lua strings of a map runtime's unit ids, kept by interned id key in a Lua table, so events
// push an id with one array read instead of interning the same string again every frame (a string
// look-up that misses the cache once battles hold thousands of ids).
//
// The tables live in the registry, one per cache serial. A map runtime takes a new serial when it
// is made and whenever its id keys start over; a destroyed runtime only gives its serial up, as its
// destructor may run when no script state is there to touch. Tables of serials given up are
// dropped whenever a new table is made.
class IdStrings {
public:
    // A serial for a new set of id keys.
    static unsigned take();
    // Gives a serial up; its table goes with the next sweep.
    static void giveUp(unsigned serial);

    // Pushes the table of this serial (made, and the tables of serials given up dropped, when
    // missing) and uses it until destroyed. The table stays on the stack: the caller removes it.
    IdStrings(lua_State* L, unsigned serial);

    int stackIndex() const { return _table; }
    // Pushes the string of the id with this key (`id` is its text).
    void push(int key, const std::string& id) const;
    // Makes sure the table holds the string of this key, without pushing it.
    void store(int key, const std::string& id) const {
        push(key, id);
        lua_pop(_L, 1);
    }

private:
    lua_State* _L;
    int _table;
};

}  // namespace mapruntime
