#pragma once

#include "game/mapruntime/UnitRecord.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace mapruntime {

// The live records of a map runtime, found by unit index. Records sit in a pool that keeps their
// addresses for as long as they live (the frame's groups and candidate lists point at them) and
// reuses the places of removed ones, so records added together stay close in memory. The index is
// an open-addressing table of (unit index, record) pairs: a look-up reads one slot, seldom two.
class RecordStore {
public:
    // The record of this unit index, or null.
    UnitRecord* find(int index) const;
    // Stores the record under its index unless that index has one already; answers the record
    // kept under the index either way.
    UnitRecord* insert(UnitRecord&& record);
    // Takes the record of this index out of the store, when there is one.
    std::optional<UnitRecord> extract(int index);
    void clear();
    bool empty() const { return _count == 0; }

private:
    struct Slot {
        int index = 0;
        UnitRecord* record = nullptr;  // null: the slot is free
    };

    size_t home(int index) const {
        return static_cast<size_t>(
            (static_cast<uint64_t>(static_cast<uint32_t>(index)) * 0x9E3779B97F4A7C15ull) >>
            _shift);
    }
    void grow();
    void place(int index, UnitRecord* record);

    std::vector<Slot> _slots;  // a power of two long, at most half full
    unsigned _shift = 63;
    size_t _count = 0;
    std::deque<UnitRecord> _pool;
    std::vector<UnitRecord*> _freePlaces;
};

}  // namespace mapruntime
