#pragma once

#include "game/mapruntime/UnitRecord.h"

#include "base/NumberTruncation.h"

#include <lua.hpp>

#include <string>

namespace mapruntime {

// Reads the fields of Lua unit tables by their key names. The key strings are pushed once onto the
// Lua stack when the reader is made, so a frame over thousands of units does not intern the same
// strings again and again; `dropKeys` takes them off again. Reads answer what an index from Lua
// would: a missing key goes through the table's metamethods.
class UnitTableReader {
public:
    enum Key {
        kId,
        kMainId,
        kIndex,
        kClassIndex,
        kDestroyed,
        kCollisionEnabled,
        kCollisionLock,
        kRadius,
        kX,
        kY,
        kRadiusOffsetX,
        kRadiusOffsetY,
        kFireVision,
        kFireRange,
        kCampId,
        kMaskId,
        kCurState,
        kWillNearAttackIndex,
        kSprite,
        kHpOutlineSprite,
        kTimeLineOutSprite,
        kOffsetX,
        kOffsetY,
        kHpDiffX,
        kHpDiffY,
        kAiMode,
        kWalkLayer,
        kIsHide,
        kFireEnabled,
        kFireLock,
        kKeyCount
    };

    explicit UnitTableReader(lua_State* L);
    // Removes the pushed key strings, keeping whatever was pushed above them.
    void dropKeys();

    // Readers of one field of the table at absolute stack index `table`. A missing key reads as 0,
    // false, an empty string or null. Integers are truncated toward zero (not a number: 0; NaN or
    // beyond 32 bits: -2147483648).
    int integer(int table, Key key) const;
    float number(int table, Key key) const;
    double wideNumber(int table, Key key) const;
    bool truth(int table, Key key) const;
    std::string text(int table, Key key) const;
    // A boxed engine node, or null for anything else (also for boxes of other engine classes).
    cocos2d::Node* node(int table, Key key) const;

    // Every cached field of a newly added unit (attack target 0; sprites only where the unit
    // carries them).
    void readNewRecord(int table, UnitRecord& record) const;

    lua_State* state() const { return _L; }

private:
    void push(int table, Key key) const;

    lua_State* _L;
    int _keyBase;
};

// lua_absindex for the Lua 5.1 API.
inline int absoluteIndex(lua_State* L, int index) {
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

// Raises the error of a unit entry that is not a table (the value on top of the stack).
[[noreturn]] void raiseNotAUnitTable(lua_State* L);

// Calls fn(valueIndex) for every value of the table at `table` (absolute index), in table order. fn
// must leave the stack as it found it. The bindings check the entries before, but fn may run a
// script (a metamethod) that puts another value into the table: such a value raises an error.
// This one walks on from the key on top of the stack, which it takes.
template <typename Fn>
void forEachValueAfterTopKey(lua_State* L, int table, Fn&& fn) {
    while (lua_next(L, table) != 0) {
        if (!lua_istable(L, -1)) raiseNotAUnitTable(L);
        fn(lua_gettop(L));
        lua_pop(L, 1);
    }
}

// The same from the first value.
template <typename Fn>
void forEachValue(lua_State* L, int table, Fn&& fn) {
    lua_pushnil(L);
    forEachValueAfterTopKey(L, table, fn);
}

// Truncation toward zero into an int (NaN or values beyond 32 bits give -2147483648) and the
// nearest float, as every number the engine reads from scripts.
using cocos2d::narrowToFloat;
inline int truncateToInt(double value) { return cocos2d::truncateToInt32(value); }

}  // namespace mapruntime
