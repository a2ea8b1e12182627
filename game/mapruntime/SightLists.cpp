/*
 * Implements id interning, the short key list and the two-way sight lists. Places for lists come
 * from a deque and forgotten ones are reused. add and remove update a viewer's list and the id's
 * viewer list together, so the two relations stay mirror images.
 */
#include "game/mapruntime/SightLists.h"

#include <algorithm>

namespace mapruntime {

int UnitIdTable::intern(const std::string& id) {
    // The new key is the table's size taken before the insert: with three ids interned, a new one
    // gets 3 and a known one keeps its own.
    return _keys.try_emplace(id, static_cast<int>(_keys.size())).first->second;
}

void UnitIdTable::clear() { _keys.clear(); }

KeyList& KeyList::operator=(KeyList&& other) noexcept {
    if (this == &other) return *this;
    _size = other._size;
    _capacity = other._capacity;
    _heap = std::move(other._heap);
    // A heap list hands over only its pointer; an inline one copies its live keys.
    if (_capacity <= kInline) std::copy(other._inline, other._inline + _size, _inline);
    other._size = 0;
    other._capacity = kInline;
    return *this;
}

void KeyList::push(int key) {
    // On the first growth data() still points at _inline, which is why _capacity changes only
    // after the copy: 12 keys move into a 24-slot heap array.
    if (_size == _capacity) {
        const int capacity = _capacity * 2;
        auto grown = std::make_unique<int[]>(static_cast<size_t>(capacity));
        std::copy(data(), data() + _size, grown.get());
        _heap = std::move(grown);
        _capacity = capacity;
    }
    data()[_size++] = key;
}

bool KeyList::heapContains(int key) const { return std::find(begin(), end(), key) != end(); }

void KeyList::eraseOne(int key) {
    int* keys = data();
    for (int i = 0; i < _size; ++i) {
        if (keys[i] == key) {
            // The last key fills the gap, so order is not kept.
            keys[i] = keys[--_size];
            return;
        }
    }
}

const KeyList SightLists::kNone{};

SightLists::List& SightLists::listOf(int viewer) {
    auto [it, made] = _byViewer.try_emplace(viewer, nullptr);
    if (made) {
        if (_freePlaces.empty()) {
            // A deque keeps the places of earlier lists fixed as it grows.
            it->second = &_store.emplace_back();
        } else {
            it->second = _freePlaces.back();
            _freePlaces.pop_back();
        }
    }
    return *it->second;
}

void SightLists::add(List& list, int viewer, int idKey) {
    list.push(idKey);
    const size_t key = static_cast<size_t>(idKey);
    // Resizing may move every viewer list, which is why viewersOf references last only until the
    // next add.
    if (key >= _viewers.size()) _viewers.resize(key + 1);
    _viewers[key].push(viewer);
}

void SightLists::remove(List& list, int viewer, int idKey) {
    list.eraseOne(idKey);
    const size_t key = static_cast<size_t>(idKey);
    if (key < _viewers.size()) _viewers[key].eraseOne(viewer);
}

void SightLists::forgetIfEmpty(int viewer) {
    auto it = _byViewer.find(viewer);
    if (it == _byViewer.end() || !it->second->empty()) return;
    // An emptied list may still hold its heap keys: start the place afresh.
    *it->second = KeyList();
    _freePlaces.push_back(it->second);
    _byViewer.erase(it);
}

void SightLists::clear() {
    _byViewer.clear();
    _freePlaces.clear();
    _store.clear();
    _viewers.clear();
}

}  // namespace mapruntime
