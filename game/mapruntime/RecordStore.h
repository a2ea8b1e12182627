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
// Indices go to the slot of their own value, so the frames' walks in index order read the table in
// order; once indices crowd some slots (an insert or a look-up passes a long run of taken slots),
// the table mixes their bits until it is cleared.
class RecordStore {
public:
    // The record of this unit index, or null. A look-up that meets crowded slots mixes the index.
    UnitRecord* find(int index);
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
        const auto key = static_cast<uint32_t>(index);
        if (!_mixed) return key & (_slots.size() - 1);
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> _shift);
    }
    void rebuild(size_t size);
    void mix() {
        _mixed = true;
        rebuild(_slots.size());
    }
    // Answers the number of taken slots passed on the way.
    size_t place(int index, UnitRecord* record);

    std::vector<Slot> _slots;  // a power of two long, at most half full
    unsigned _shift = 63;      // 64 - log2(_slots.size())
    bool _mixed = false;
    size_t _count = 0;
    std::deque<UnitRecord> _pool;
    std::vector<UnitRecord*> _freePlaces;
};

}  // namespace mapruntime
