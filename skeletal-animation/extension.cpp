/*
 * Routes every runtime allocation through optional hooks held in three globals, falling back to
 * malloc and free.
 */
#include "skeletal-animation/extension.h"

#include <cstdlib>
#include <cstring>

namespace {
spAllocHook g_alloc = nullptr;
spFreeHook g_free = nullptr;
spDebugAllocHook g_debugAlloc = nullptr;
}  // namespace

void* spAlloc(size_t size, const char* file, int line) {
    // A zero request becomes one byte, so null means only failure.
    if (size == 0) size = 1;
    if (g_debugAlloc) return g_debugAlloc(size, file, line);
    return g_alloc ? g_alloc(size) : std::malloc(size);
}

void* spAllocZeroed(size_t count, size_t size, const char* file, int line) {
    // Example: count 3, size 8 asks for 24 bytes; a product past the size_t range returns null
    // before allocating.
    if (size != 0 && count > (size_t)-1 / size) return nullptr;
    size_t total = count * size;
    void* block = spAlloc(total, file, line);
    if (block) std::memset(block, 0, total == 0 ? 1 : total);
    return block;
}

void spFree(void* block) {
    // The current free hook is used whichever hook allocated the block.
    if (g_free)
        g_free(block);
    else
        std::free(block);
}

void spSetAlloc(spAllocHook hook) { g_alloc = hook; }
void spSetFree(spFreeHook hook) { g_free = hook; }
void spSetDebugAlloc(spDebugAllocHook hook) { g_debugAlloc = hook; }

char* spCopyTextN(const char* text, size_t length, const char* file, int line) {
    // One byte more for the terminator; zero bytes inside the first length are copied too.
    char* copy = (char*)spAlloc(length + 1, file, line);
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char* spCopyText(const char* text, const char* file, int line) {
    if (!text) return nullptr;
    return spCopyTextN(text, std::strlen(text), file, line);
}
