// An open-addressed hash table of values (list indices or entry pointers) whose keys the caller
// knows how to hash and compare. Lookups by name over long lists (bones, slots, skin entries) go
// through it instead of walking the list. Its memory comes from the runtime's allocator; when that
// fails the table reports it and the caller falls back to its list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "skeletal-animation/extension.h"

namespace sp_index {

// FNV-1a over a zero-terminated text, mixed with a seed (a slot index, say).
inline uint32_t hashText(const char* text, uint32_t seed = 0) {
    uint32_t hash = 2166136261u ^ seed;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

inline uint32_t hashPointer(const void* pointer) {
    uint64_t value = (uint64_t)(uintptr_t)pointer;
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdull;
    value ^= value >> 33;
    return (uint32_t)value;
}

// Value is trivially copyable; Empty marks a free place and is never stored.
template <typename Value, Value Empty>
class HashIndex {
public:
    HashIndex() = default;
    HashIndex(const HashIndex&) = delete;
    HashIndex& operator=(const HashIndex&) = delete;
    ~HashIndex() { spFree(places_); }

    // Room for count values without growing. False when out of memory.
    bool reserve(int count) {
        size_t wanted = 16;
        while (wanted < (size_t)count * 2) wanted *= 2;
        return wanted <= capacity_ || rehash(wanted);
    }

    // The value whose key matches (same hash, same(value) true), or Empty.
    template <typename Same>
    Value find(uint32_t hash, Same same) const {
        if (!capacity_) return Empty;
        for (size_t i = hash & (capacity_ - 1);; i = (i + 1) & (capacity_ - 1)) {
            Value value = places_[i].value;
            if (value == Empty) return Empty;
            if (places_[i].hash == hash && same(value)) return value;
        }
    }

    // Stores value under its key. A value already stored under the key is kept (keepFirst) or
    // replaced. False when out of memory (the table is then unchanged).
    template <typename Same>
    bool put(uint32_t hash, Value value, Same same, bool keepFirst) {
        if ((size_ + 1) * 2 > capacity_ && !rehash(capacity_ ? capacity_ * 2 : 16)) return false;
        for (size_t i = hash & (capacity_ - 1);; i = (i + 1) & (capacity_ - 1)) {
            Place& place = places_[i];
            if (place.value == Empty) {
                place.hash = hash;
                place.value = value;
                ++size_;
                return true;
            }
            if (place.hash == hash && same(place.value)) {
                if (!keepFirst) place.value = value;
                return true;
            }
        }
    }

private:
    struct Place {
        uint32_t hash;
        Value value;
    };

    bool rehash(size_t capacity) {
        auto* places = (Place*)spAlloc(sizeof(Place) * capacity, __FILE__, __LINE__);
        if (!places) return false;
        for (size_t i = 0; i < capacity; ++i) places[i].value = Empty;
        for (size_t i = 0; i < capacity_; ++i) {
            if (places_[i].value == Empty) continue;
            size_t j = places_[i].hash & (capacity - 1);
            while (places[j].value != Empty) j = (j + 1) & (capacity - 1);
            places[j] = places_[i];
        }
        spFree(places_);
        places_ = places;
        capacity_ = capacity;
        return true;
    }

    Place* places_ = nullptr;
    size_t capacity_ = 0;  // a power of two, or 0
    size_t size_ = 0;
};

// First index of a list whose name matches, as a linear search from index 0 would find it.
// NameOf(i) gives the name of list entry i.
class NameIndex {
public:
    bool reserve(int count) { return table_.reserve(count); }

    template <typename NameOf>
    bool add(int index, NameOf nameOf) {
        const char* name = nameOf(index);
        return !name || table_.put(
                            hashText(name), index,
                            [&](int other) { return std::strcmp(nameOf(other), name) == 0; }, true);
    }

    template <typename NameOf>
    int find(const char* name, NameOf nameOf) const {
        if (!name) return -1;
        return table_.find(hashText(name),
                           [&](int index) { return std::strcmp(nameOf(index), name) == 0; });
    }

private:
    HashIndex<int, -1> table_;
};

}  // namespace sp_index
