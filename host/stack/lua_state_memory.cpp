#include "host/stack/lua_state_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// What the start-up registers fits with room to spare; pages of it never touched cost nothing.
constexpr std::size_t kStartBlockSize = std::size_t{4} << 20;
constexpr std::size_t kAlignment = 16;
// Virtual room for the start-up block and, after it, the scripts' small pieces; pages are taken
// only as pieces are first carved.
constexpr std::size_t kRegionSize = std::size_t{4} << 30;
// The registry's room: the start-up registers about 1,900 entries in it (each type metatable under
// its name and the name under the metatable), which it would otherwise reach by doubling, moving
// every entry each time.
constexpr int kRegistryRoom = 2048;

constexpr std::size_t rounded(std::size_t size) {
    return (size + kAlignment - 1) & ~(kAlignment - 1);
}

// The pieces of one size given back, kept for the next pieces of that size: their addresses in a
// ring apart from the pieces, so that neither giving a piece back nor taking it reads the piece's
// memory, and the piece a few turns ahead can be asked for before its turn (pieces are taken long
// after they were given back, seldom still in the cache).
//
// Pieces are taken in the order they were given back. The collector gives dead objects back in the
// order of its list of objects, the newest first, so the objects made next lie where the dead ones
// lay, in one direction through memory within each size, and so do they in the collector's next
// walk through its list: a walk the processor's prefetcher follows. Taken the last given back
// first, they would be shuffled batch by batch of the collector's incremental steps, a little more
// each cycle, and each object of the walk would wait for a cache miss of its own.
struct FreePieces {
    static constexpr std::size_t kAhead = 4;
    char** items = nullptr;  // a ring of `capacity` places, a power of two
    std::size_t first = 0;   // place of the piece given back first
    std::size_t count = 0;
    std::size_t capacity = 0;

    char* take() {
        if (count == 0) return nullptr;
        char* piece = items[first];
        first = (first + 1) & (capacity - 1);
        --count;
        if (count >= kAhead) __builtin_prefetch(items[(first + kAhead - 1) & (capacity - 1)], 1);
        return piece;
    }
    // False when the ring cannot grow: the piece then stays unused in its region.
    bool keep(char* piece, lua_Alloc alloc, void* allocData) {
        if (count == capacity) {
            const std::size_t grown = capacity ? 2 * capacity : 16;
            auto* moved = static_cast<char**>(alloc(allocData, nullptr, 0, grown * sizeof(char*)));
            if (!moved) return false;
            for (std::size_t at = 0; at < count; ++at)
                moved[at] = items[(first + at) & (capacity - 1)];
            if (items) alloc(allocData, items, capacity * sizeof(char*), 0);
            items = moved;
            first = 0;
            capacity = grown;
        }
        items[(first + count++) & (capacity - 1)] = piece;
        return true;
    }
    void release(lua_Alloc alloc, void* allocData) {
        if (items) alloc(allocData, items, capacity * sizeof(char*), 0);
        *this = {};
    }
};

struct StartBlock {
    lua_State* owner = nullptr;  // an empty state whose LuaJIT allocator takes the rest
    lua_Alloc rest = nullptr;
    void* restData = nullptr;
    char* begin = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    char* last = nullptr;  // the latest piece carved, which may grow or go back in place
    bool open = true;      // new pieces are carved (during registrations)
    bool closing = false;  // the state is being closed: pieces given back are not kept
    // After the registrations, pieces of up to 1 KB (most of what scripts allocate: tables, their
    // small parts, short strings) are carved from this region, and pieces given back are kept for
    // the next of their size. Its pages are never given back while the state lives: a heap that
    // the collector empties and the allocator trims after every cycle would take each page again
    // through a page fault, every cycle. The start-up block is the region's beginning: scripts'
    // pieces follow the registrations' in the huge page those already took (see open_block and
    // close_block).
    char* smallBegin = nullptr;
    char* smallNext = nullptr;
    char* smallEnd = nullptr;

    // Pieces given back, by size (mostly the hash and array parts of tables that grew): one list
    // for each size up to 1 KB, and lists for the first few larger sizes seen.
    static constexpr std::size_t kSmallSizes = 1024 / kAlignment;
    FreePieces small[kSmallSizes + 1] = {};
    struct Large {
        std::size_t size;
        FreePieces pieces;
    };
    Large large[32] = {};

    static bool within(const void* p, const char* from, const char* to) {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        return address >= reinterpret_cast<std::uintptr_t>(from) &&
               address < reinterpret_cast<std::uintptr_t>(to);
    }
    bool holds(const void* p) const {
        return within(p, begin, end) || within(p, smallBegin, smallEnd);
    }

    // Registrations (re)open the block where the small pieces carved so far end; they close it
    // handing the small pieces on from where they ended. No piece stays the one that may grow in
    // place, whose room the other side may have taken.
    void open_block() {
        if (begin == smallBegin && next < smallNext) next = smallNext < end ? smallNext : end;
        last = nullptr;
        open = true;
    }
    void close_block() {
        if (begin == smallBegin && smallNext < next) smallNext = next;
        last = nullptr;
        open = false;
    }

    // The list of pieces of this (rounded) size; null for a larger size without a list, which
    // gets one when `make` is set and a list is still free.
    FreePieces* pieces(std::size_t size, bool make) {
        if (size <= kSmallSizes * kAlignment) return &small[size / kAlignment];
        for (Large& list : large) {
            if (list.size == size) return &list.pieces;
            if (list.size == 0) {
                if (!make) return nullptr;
                list.size = size;
                return &list.pieces;
            }
        }
        return nullptr;
    }

    void* carve(std::size_t size) {
        const std::size_t whole = rounded(size);
        const bool small_piece = whole <= kSmallSizes * kAlignment;
        if (!open && !small_piece) return nullptr;
        if (FreePieces* list = pieces(whole, false)) {
            if (char* piece = list->take()) return piece;
        }
        if (!open) {
            if (static_cast<std::size_t>(smallEnd - smallNext) < whole) return nullptr;
            char* piece = smallNext;
            smallNext += whole;
            return piece;
        }
        if (static_cast<std::size_t>(end - next) < whole) return nullptr;
        last = next;
        next += whole;
        return last;
    }

    void give_back(char* piece, std::size_t size) {
        if (piece == last) {
            next = piece;
            last = nullptr;
        } else if (FreePieces* list = pieces(rounded(size), true)) {
            list->keep(piece, rest, restData);
        }
    }
};

// A block of whole huge pages, aligned to one; null when it cannot be mapped.
char* map_block(std::size_t size) {
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + size + kHugePage - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// Every case of the allocator; allocate below takes the common one itself.
__attribute__((noinline)) void* allocate_any(void* data, void* ptr, std::size_t oldSize,
                                             std::size_t newSize) {
    StartBlock& block = *static_cast<StartBlock*>(data);
    if (!block.holds(ptr)) {
        if (!ptr && newSize > 0) {
            if (void* piece = block.carve(newSize)) return piece;
        }
        return block.rest(block.restData, ptr, oldSize, newSize);
    }
    char* piece = static_cast<char*>(ptr);
    if (newSize == 0) {
        if (!block.closing) block.give_back(piece, oldSize);  // else the whole block goes at once
        return nullptr;
    }
    if (block.open && piece == block.last &&
        static_cast<std::size_t>(block.end - piece) >= rounded(newSize)) {
        block.next = piece + rounded(newSize);
        return piece;
    }
    if (newSize <= oldSize) return piece;
    void* moved = block.carve(newSize);
    if (!moved) moved = block.rest(block.restData, nullptr, 0, newSize);
    if (moved) {
        std::memcpy(moved, piece, oldSize);
        block.give_back(piece, oldSize);
    }
    return moved;
}

// The state's allocator. Most calls ask for a new small piece: carved at once, without the other
// cases' cost.
void* allocate(void* data, void* ptr, std::size_t oldSize, std::size_t newSize) {
    StartBlock& block = *static_cast<StartBlock*>(data);
    if (!ptr && newSize - 1 < StartBlock::kSmallSizes * kAlignment) {
        if (void* piece = block.carve(newSize)) return piece;
    }
    return allocate_any(data, ptr, oldSize, newSize);
}

// The allocator of a state being closed: the collector frees every object, one call each, and a
// piece of the region is then simply dropped (the whole region goes at once after the state);
// anything else takes the usual path (finalizers still run and may allocate).
void* allocate_closing(void* data, void* ptr, std::size_t oldSize, std::size_t newSize) {
    StartBlock& block = *static_cast<StartBlock*>(data);
    if (newSize == 0) {
        if (block.holds(ptr)) return nullptr;
        return block.rest(block.restData, ptr, oldSize, 0);
    }
    return allocate(data, ptr, oldSize, newSize);
}

// Replaces the registry of a new state by a copy made with room for what the start-up registers.
void presize_registry(lua_State* L) {
    lua_createtable(L, 0, kRegistryRoom);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    lua_replace(L, LUA_REGISTRYINDEX);
}

// The block's bookkeeping lives in the owner's memory, like the state it serves: a state that
// stays open until the process ends holds nothing the C library's heap still counts as in use.
void release(StartBlock* block) {
    lua_State* owner = block->owner;
    const lua_Alloc rest = block->rest;
    void* restData = block->restData;
    if (block->smallBegin) {
        munmap(block->smallBegin, kRegionSize);
    } else if (block->begin) {
        munmap(block->begin, kStartBlockSize);
    }
    for (FreePieces& list : block->small) list.release(rest, restData);
    for (StartBlock::Large& list : block->large) list.pieces.release(rest, restData);
    block->~StartBlock();
    rest(restData, block, sizeof(StartBlock), 0);
    lua_close(owner);
}

}  // namespace

lua_State* host_new_lua_state() {
    lua_State* owner = luaL_newstate();
    if (!owner) return nullptr;
    void* restData = nullptr;
    const lua_Alloc rest = lua_getallocf(owner, &restData);
    void* memory = rest(restData, nullptr, 0, sizeof(StartBlock));
    if (!memory) {
        lua_close(owner);
        return nullptr;
    }
    auto* block = new (memory) StartBlock;
    block->owner = owner;
    block->rest = rest;
    block->restData = restData;
    // One region for both; without room for it, the start-up block alone.
    block->smallBegin = map_block(kRegionSize);
    block->smallNext = block->smallBegin;
    block->smallEnd = block->smallBegin ? block->smallBegin + kRegionSize : nullptr;
    block->begin = block->smallBegin ? block->smallBegin : map_block(kStartBlockSize);
    block->next = block->begin;
    block->end = block->begin ? block->begin + kStartBlockSize : nullptr;
    lua_State* L = lua_newstate(allocate, block);
    if (!L) {
        release(block);
        return nullptr;
    }
    // The panic function luaL_newstate installs, taken from the owner.
    lua_atpanic(L, lua_atpanic(owner, nullptr));
    lua_gc(L, LUA_GCSTOP, 0);
    presize_registry(L);
    return L;
}

namespace {

StartBlock* start_block(lua_State* L) {
    void* data = nullptr;
    const lua_Alloc allocator = lua_getallocf(L, &data);
    return allocator == allocate || allocator == allocate_closing ? static_cast<StartBlock*>(data)
                                                                  : nullptr;
}

}  // namespace

void host_lua_begin_registrations(lua_State* L) {
    lua_gc(L, LUA_GCSTOP, 0);
    if (StartBlock* block = start_block(L)) block->open_block();
}

void host_lua_end_registrations(lua_State* L) {
    if (StartBlock* block = start_block(L)) block->close_block();
    lua_gc(L, LUA_GCRESTART, 0);
}

void host_close_lua_state(lua_State* L) {
    void* data = nullptr;
    const lua_Alloc allocator = lua_getallocf(L, &data);
    if (allocator == allocate) {
        static_cast<StartBlock*>(data)->closing = true;
        lua_setallocf(L, allocate_closing, data);
    }
    lua_close(L);
    if (allocator == allocate) release(static_cast<StartBlock*>(data));
}

HostLuaStartBlock host_lua_start_block(lua_State* L) {
    const StartBlock* block = start_block(L);
    if (!block) return {};
    return {static_cast<std::size_t>(block->next - block->begin),
            static_cast<std::size_t>(block->end - block->begin)};
}

HostLuaStartBlock host_lua_small_region(lua_State* L) {
    const StartBlock* block = start_block(L);
    if (!block) return {};
    return {static_cast<std::size_t>(block->smallNext - block->smallBegin),
            static_cast<std::size_t>(block->smallEnd - block->smallBegin)};
}
