/*
 * Stores records in a pool and finds them through a linear-probing table whose length is a power
 * of two, kept at most half full. A record is placed at its index's low bits until a probe run of
 * 24 taken slots appears, after which `mix` switches to a multiplicative hash and rebuilds.
 * Removal shifts later run members back instead of leaving tombstones.
 */
#include "game/mapruntime/RecordStore.h"

#include <algorithm>
#include <utility>

namespace mapruntime {

namespace {

// A run of taken slots this long on the way means the indices crowd.
constexpr size_t kCrowdedRun = 24;

}  // namespace

UnitRecord* RecordStore::find(int index) {
    // With no records the slot vector may be empty, and the mask below would then index nothing.
    if (_count == 0) return nullptr;
    const size_t mask = _slots.size() - 1;
    size_t passed = 0;
    for (size_t at = home(index);; at = (at + 1) & mask, ++passed) {
        const Slot& slot = _slots[at];
        if (slot.record && slot.index == index) return slot.record;
        if (!slot.record) break;
    }
    // A long miss run also triggers the mix; the answer stays null.
    if (passed >= kCrowdedRun && !_mixed) mix();
    return nullptr;
}

size_t RecordStore::place(int index, UnitRecord* record) {
    const size_t mask = _slots.size() - 1;
    size_t at = home(index), passed = 0;
    // Needs a free slot, which the half-full rule guarantees.
    for (; _slots[at].record; at = (at + 1) & mask) ++passed;
    _slots[at] = {index, record};
    return passed;
}

void RecordStore::rebuild(size_t size) {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(size, Slot{});
    _shift = 64;
    // 64 slots give shift 58, so the hash keeps its top 6 bits.
    for (size_t s = size; s > 1; s >>= 1) --_shift;
    size_t longest = 0;
    for (const Slot& slot : old)
        if (slot.record) longest = std::max(longest, place(slot.index, slot.record));
    if (longest >= kCrowdedRun && !_mixed) mix();
}

UnitRecord* RecordStore::insert(UnitRecord&& record) {
    if (UnitRecord* kept = find(record.index)) return kept;
    // Keeps the table at most half full: with 64 slots, the 33rd record doubles it to 128.
    if (2 * (_count + 1) > _slots.size()) rebuild(_slots.empty() ? 64 : _slots.size() * 2);
    UnitRecord* at;
    if (_freePlaces.empty()) {
        at = &_pool.emplace_back(std::move(record));
    } else {
        at = _freePlaces.back();
        _freePlaces.pop_back();
        *at = std::move(record);
    }
    ++_count;
    if (place(at->index, at) >= kCrowdedRun && !_mixed) mix();
    return at;
}

std::optional<UnitRecord> RecordStore::extract(int index) {
    if (_count == 0) return std::nullopt;
    const size_t mask = _slots.size() - 1;
    size_t at = home(index);
    while (_slots[at].record && _slots[at].index != index) at = (at + 1) & mask;
    if (!_slots[at].record) return std::nullopt;
    UnitRecord* record = _slots[at].record;
    // Backward-shift deletion: pull later members of the probe run into the hole, so every key
    // stays reachable from its home slot without tombstones.
    size_t hole = at;
    for (size_t next = (hole + 1) & mask; _slots[next].record; next = (next + 1) & mask) {
        const size_t want = home(_slots[next].index);
        // Move the entry when its home does not lie cyclically within (hole, next].
        if (((next - want) & mask) >= ((next - hole) & mask)) {
            _slots[hole] = _slots[next];
            hole = next;
        }
    }
    _slots[hole] = Slot{};
    --_count;
    std::optional<UnitRecord> taken(std::move(*record));
    *record = UnitRecord{};
    _freePlaces.push_back(record);
    return taken;
}

// Drops the pool, so no record pointer from earlier calls stays valid.
void RecordStore::clear() {
    _slots.clear();
    _shift = 63;
    _mixed = false;
    _count = 0;
    _pool.clear();
    _freePlaces.clear();
}

}  // namespace mapruntime
