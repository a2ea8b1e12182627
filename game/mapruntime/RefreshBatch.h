#pragma once

#include <lua.hpp>

#include <cstdint>

namespace mapruntime {

// The per-frame fields of every unit table, read chunk by chunk by a small compiled Lua loop.
//
// Reading a field through the C API costs a handful of calls and a string-keyed look-up each; at
// thousands of units per frame those reads dominated the frame step. The loop instead runs under
// the JIT, where a field read is a few instructions and the reads of many tables overlap their
// cache misses, and writes plain numbers into a buffer the frame step then walks. The loop runs in
// a coroutine of its own and yields each time the buffer holds a chunk of units, so the buffer
// stays small and in the cache between the loop's writes and the frame step's reads, whatever the
// number of units.
//
// Only plain unit tables are read there: without a metatable a read has no side effects, so the
// loop may read them in any order, and it reads only the fields the refresh of the unit's cached
// record needs (`Reads`, looked up by unit index). A unit table with a metatable, or with a value
// that is neither a number nor nil in a field read, is left to the C reader (`isDeferred`), which
// reads exactly the fields the frame step needs, metamethods and string conversions included.
class RefreshBatch {
public:
    // Slots of one entry; numbers as read, truth values as 0 or 1. An entry holds the slots its
    // unit's reads need, and always kDeferred and kIndex.
    enum Slot {
        kDeferred,  // 0 for a read entry, else the key of its unit table in the deferred table
        kIndex,
        kMainId,
        kFireRange,
        kCurState,
        kX,
        kY,
        kAiMode,
        kWalkLayer,
        kWillNearAttackIndex,
        kDestroyed,
        kIsHide,
        kSlotCount
    };

    // What the refresh reads of a unit, by the camp and class of its cached record. Units whose
    // index has no entry in the table given to `gather` are read whole.
    enum Reads : uint8_t {
        kReadsNothing,     // no record, or a record the refresh leaves alone
        kReadsShooter,     // camp 1: "mainID_", "fireRange_", "curState", "isHide"
        kReadsSpriteUnit,  // camps 2 and 8: "destroyed_" to "_willNearAttackIndex"
        kReadsArea,        // an area object of another camp: "x_", "y_"
    };

    RefreshBatch() = default;
    ~RefreshBatch();
    RefreshBatch(const RefreshBatch&) = delete;
    RefreshBatch& operator=(const RefreshBatch&) = delete;

    // Reads the first chunk of the values of the table at `units` (absolute index), in table order;
    // readsByIndex[i] tells what to read of a unit whose "index_" is i (0 <= i < indexCount), and a
    // unit that reads nothing gets no entry. Leaves two values on the stack (the loop's coroutine
    // and the chunk's deferred table) until `release`. Answers false, with nothing left on the
    // stack, when the loop cannot run in this state (no FFI, or the JIT off); the caller then reads
    // every unit itself.
    bool gather(lua_State* L, int units, const Reads* readsByIndex, int indexCount);
    // Reads the next chunk; false when every unit has been read.
    bool next();
    // After the last chunk: whether its deferred units' reads may have put units after the last
    // key the loop walked; that key then lies on top of the stack, for the caller to walk on from.
    bool continues() const { return _continues; }
    void release();

    // Makes this state's loop now, from the library functions as they are before any script runs:
    // a script that later replaces "rawget", "next" or "require" changes nothing the loop reads.
    // Checks the table layout the prefetch reads as well.
    static void prepare(lua_State* L);

    int count() const { return _count; }
    const double* entry(int position) const { return _data + position * kSlotCount; }
    bool isDeferred(int position) const { return entry(position)[kDeferred] != 0; }
    // Asks the cache for what the next chunk will read of its unit at this position; called for
    // each entry of the current chunk while it is refreshed, so the misses spread over that work.
    void prefetchAhead(int position) const;
    // Pushes the unit table of a deferred entry of the current chunk.
    void pushDeferred(int position) const;

private:
    // Runs the loop until it yields a chunk or ends; raises its error, if any, on the frame's
    // state.
    bool resume(int arguments);

    lua_State* _L = nullptr;
    const void* _units = nullptr;  // the units table, when its tables may be prefetched
    uint32_t _nextPosition = 0;    // array position of the next chunk's first unit, or 0
    lua_State* _loop = nullptr;    // the coroutine, held at stack index _deferred - 1 of _L
    int _deferred = 0;             // stack index of the chunk's deferred table
    bool _ended = false;
    bool _continues = false;
    bool _running = false;  // counted among the refreshes under way (until destroyed)
    const double* _data = nullptr;
    int _count = 0;
};

}  // namespace mapruntime
