#include "game/mapruntime/TablePrefetch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mapruntime {

namespace {

// The table layout of a 64-bit LuaJIT build with 64-bit GC references: the header's fields at
// these byte offsets; values as 64-bit words, a table being its address with the type in the top 17
// bits; hash nodes of 24 bytes, the value first.
constexpr size_t kArrayAt = 16, kNodeAt = 40, kArraySizeAt = 48, kHashMaskAt = 52;
constexpr size_t kNodeSize = 24;
constexpr int kTypeShift = 47;
constexpr int64_t kTableType = -12;        // the top bits of a table value, sign-extended
constexpr uint32_t kLargestHashMask = 63;  // larger hash parts are not prefetched

template <typename T>
T fieldOf(const void* table, size_t at) {
    T value;
    std::memcpy(&value, static_cast<const char*>(table) + at, sizeof value);
    return value;
}

// The table a value word holds, or null.
const void* tableIn(uint64_t value) {
    if ((static_cast<int64_t>(value) >> kTypeShift) != kTableType) return nullptr;
    return reinterpret_cast<const void*>(value & ((uint64_t{1} << kTypeShift) - 1));
}

// The table at array position i of `table`, or null.
const void* tableAt(const void* table, uint32_t i) {
    if (i >= fieldOf<uint32_t>(table, kArraySizeAt)) return nullptr;
    return tableIn(fieldOf<const uint64_t*>(table, kArrayAt)[i]);
}

// A non-null, aligned address within 4 GB of `table`.
bool nearby(const void* address, const void* table) {
    const auto at = reinterpret_cast<uintptr_t>(address), self = reinterpret_cast<uintptr_t>(table);
    return at != 0 && at % alignof(uint64_t) == 0 &&
           (at > self ? at - self : self - at) < (uintptr_t{1} << 32);
}

// Makes a table with four array values and four hash values, all tables, and checks that the layout
// above finds each of them.
bool layoutHolds(lua_State* L) {
    constexpr int kValues = 4;
    if (!lua_checkstack(L, 3)) return false;
    lua_createtable(L, kValues, kValues);
    const int t = lua_gettop(L);
    std::array<const void*, kValues> inArray{}, inHash{};
    for (int i = 0; i < kValues; ++i) {
        lua_newtable(L);
        inArray[i] = lua_topointer(L, -1);
        lua_rawseti(L, t, i + 1);
        lua_pushfstring(L, "key%d", i);
        lua_newtable(L);
        inHash[i] = lua_topointer(L, -1);
        lua_rawset(L, t);
    }
    const void* table = lua_topointer(L, t);
    // Sizes first: only a header that answers exactly these is read further.
    bool holds = fieldOf<uint32_t>(table, kArraySizeAt) == kValues + 1 &&
                 fieldOf<uint32_t>(table, kHashMaskAt) == kValues - 1;
    // The parts are read only where their addresses look like ones of the same heap.
    holds = holds && nearby(fieldOf<const void*>(table, kArrayAt), table);
    for (int i = 0; holds && i < kValues; ++i) holds = tableAt(table, i + 1) == inArray[i];
    const auto* nodes = fieldOf<const char*>(table, kNodeAt);
    holds = holds && nearby(nodes, table);
    for (int i = 0; holds && i < kValues; ++i) {
        bool found = false;
        for (int n = 0; n < kValues; ++n)
            found = found || tableIn(fieldOf<uint64_t>(nodes + n * kNodeSize, 0)) == inHash[i];
        holds = found;
    }
    lua_settop(L, t - 1);
    return holds;
}

}  // namespace

bool TablePrefetch::available(lua_State* L) {
    static const bool holds = layoutHolds(L);
    return holds;
}

void TablePrefetch::headers(const void* units, uint32_t first, uint32_t count) {
    for (uint32_t i = first; i < first + count; ++i)
        if (const void* table = tableAt(units, i)) __builtin_prefetch(table);
}

void TablePrefetch::hashParts(const void* units, uint32_t first, uint32_t count) {
    for (uint32_t i = first; i < first + count; ++i) {
        const void* table = tableAt(units, i);
        if (!table) continue;
        const uint32_t mask = fieldOf<uint32_t>(table, kHashMaskAt);
        if (mask > kLargestHashMask) continue;
        const auto* nodes = fieldOf<const char*>(table, kNodeAt);
        const size_t bytes = (size_t{mask} + 1) * kNodeSize;
        for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(nodes + at);
        __builtin_prefetch(nodes + bytes - 1);
    }
}

}  // namespace mapruntime
