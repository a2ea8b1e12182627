// Allocator hooks of the skeleton runtime. Every block the runtime (and its engine-side callers)
// allocates goes through spAlloc / spAllocZeroed and is released with spFree.
#pragma once

#include <cstddef>

typedef void* (*spAllocHook)(size_t size);
typedef void (*spFreeHook)(void* block);
typedef void* (*spDebugAllocHook)(size_t size, const char* file, int line);

// A block from the debug hook when one is set, else from the plain hook (default malloc). Null on
// failure.
void* spAlloc(size_t size, const char* file, int line);
// count * size bytes, zero-filled; null on failure or when count * size overflows. Never asks for 0
// bytes.
void* spAllocZeroed(size_t count, size_t size, const char* file, int line);
void spFree(void* block);

// Null restores the default.
void spSetAlloc(spAllocHook hook);
void spSetFree(spFreeHook hook);
void spSetDebugAlloc(spDebugAllocHook hook);

// An owned copy of text (null for null text or when the allocation fails).
char* spCopyText(const char* text, const char* file, int line);
// An owned copy of the first length bytes of text, zero-terminated (null when the allocation
// fails).
char* spCopyTextN(const char* text, size_t length, const char* file, int line);

// A zero-filled record of type T whose name holds a copy of name; null when out of memory.
template <typename T>
T* spNewNamed(const char* name, const char* file, int line) {
    T* record = (T*)spAllocZeroed(1, sizeof(T), file, line);
    if (!record) return nullptr;
    record->name = spCopyText(name, file, line);
    if (!record->name) {
        spFree(record);
        return nullptr;
    }
    return record;
}

#define SP_NEW_NAMED(TYPE, NAME) spNewNamed<TYPE>((NAME), __FILE__, __LINE__)
#define SP_NEW(TYPE) ((TYPE*)spAllocZeroed(1, sizeof(TYPE), __FILE__, __LINE__))
#define SP_NEW_ARRAY(TYPE, COUNT) \
    ((TYPE*)spAllocZeroed((size_t)(COUNT), sizeof(TYPE), __FILE__, __LINE__))
#define SP_COPY_TEXT(TEXT) spCopyText((TEXT), __FILE__, __LINE__)
