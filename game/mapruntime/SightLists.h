#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mapruntime {

// Interns unit ids: equal id strings get equal keys, so sight lists compare small integers. Keys
// are dense: 0, 1, 2, ... in order of first appearance.
class UnitIdTable {
public:
    int intern(const std::string& id);
    void clear();

private:
    std::unordered_map<std::string, int> _keys;
};

// A short list of integer keys that lives in one cache line while it holds at most kInline keys
// (sight lists hold a handful) and moves to the heap beyond that. Order is not kept.
class alignas(64) KeyList {
public:
    static constexpr int kInline = 12;  // three vectors of four (see contains)

    KeyList() = default;
    KeyList(KeyList&& other) noexcept { *this = std::move(other); }
    KeyList& operator=(KeyList&& other) noexcept;

    const int* begin() const { return data(); }
    const int* end() const { return data() + _size; }
    int size() const { return _size; }
    bool empty() const { return _size == 0; }
    // A short list is searched whole, without an early exit: whether and where a key is found is
    // close to random, and a branch on it would be mispredicted on most calls.
    [[gnu::always_inline]] bool contains(int key) const {
        if (_capacity > kInline) [[unlikely]]
            return heapContains(key);
        using Four = int __attribute__((vector_size(16)));
        Four keys[3];
        std::memcpy(keys, _inline, sizeof keys);
        const Four wanted = Four{} + key, size = Four{} + _size, place = {0, 1, 2, 3};
        const Four found = ((keys[0] == wanted) & (place < size)) |
                           ((keys[1] == wanted) & (place + 4 < size)) |
                           ((keys[2] == wanted) & (place + 8 < size));
        uint64_t halves[2];
        std::memcpy(halves, &found, sizeof halves);
        return (halves[0] | halves[1]) != 0;
    }
    void push(int key);
    // Removes one occurrence, when there is one.
    void eraseOne(int key);
    void clear() { _size = 0; }

private:
    bool heapContains(int key) const;
    int* data() { return _capacity > kInline ? _heap.get() : _inline; }
    const int* data() const { return _capacity > kInline ? _heap.get() : _inline; }

    int _size = 0;
    int _capacity = kInline;
    std::unique_ptr<int[]> _heap;  // the keys, once more than kInline
    int _inline[kInline] = {};
};

// Per viewer (by unit index) the ids of the units currently in its sight, plus the reverse relation
// (which viewers list an id), so the frame step can find the units that may leave a viewer's sight
// without testing every pair. Each list holds an id at most once.
//
// Lists are kept flat, one cache line each while short: a viewer's list sits in the order it was
// first asked for (the order the frame step walks its viewers), the viewers of an id by id key.
class SightLists {
public:
    using List = KeyList;

    // The viewer's list, created empty when missing. The reference stays valid until the viewer is
    // forgotten or the lists are cleared.
    List& listOf(int viewer);
    static bool contains(const List& list, int idKey) { return list.contains(idKey); }
    void add(List& list, int viewer, int idKey);
    void remove(List& list, int viewer, int idKey);
    // Drops a viewer's list when it is empty (an empty list and no list behave alike).
    void forgetIfEmpty(int viewer);
    void clear();

    // The viewers whose list holds the id, in no particular order. The reference stays valid until
    // the next add or clear.
    const KeyList& viewersOf(int idKey) const {
        const size_t key = static_cast<size_t>(idKey);
        return key < _viewers.size() ? _viewers[key] : kNone;
    }
    // Whether the viewer's list holds the id, answered from the id's (short, often warm) viewer
    // list rather than from the viewer's own.
    bool isListedBy(int idKey, int viewer) const { return viewersOf(idKey).contains(viewer); }

private:
    static const KeyList kNone;
    std::deque<KeyList> _store;                   // the lists, whose places never move
    std::vector<KeyList*> _freePlaces;            // places of forgotten lists, to reuse
    std::unordered_map<int, KeyList*> _byViewer;  // each viewer's list
    // By id key (interned keys are small and dense); an id nobody lists has an empty entry.
    std::vector<KeyList> _viewers;
};

}  // namespace mapruntime
