/*
 * Wraps std::unordered_map for pointers to Ref objects, so that each stored value carries one
 * retain. That retain is taken on insert or copy and given back on replace, erase, clear,
 * assignment or destruction. Moves hand those references over without touching counts and leave
 * the source empty, so only one map ever releases them.
 */
#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

// A keyed collection of engine objects that holds one reference to each value it contains.
template <class K, class V>
class Map {
    static_assert(std::is_pointer_v<V> && std::is_convertible_v<V, const Ref*>,
                  "Map holds pointers to engine objects");

public:
    using iterator = typename std::unordered_map<K, V>::iterator;
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) { retainAll(); }
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Map& operator=(const Map& other) {
        if (this != &other) {
            // The new values are retained before the old ones are released, so a value held by
            // both maps never drops to zero in between.
            auto old = std::move(_data);
            _data = other._data;
            retainAll();
            for (auto& entry : old) entry.second->release();
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }
    ~Map() { clear(); }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // Stores the object under the key, replacing (and releasing) an earlier one; null is refused.
    void insert(const K& key, V obj) {
        if (!obj) return;
        // Retaining before the old value is released makes reinserting the same object harmless:
        // at count 2, inserting it under its own key goes to 3 and back to 2.
        obj->retain();
        auto it = _data.find(key);
        if (it == _data.end()) {
            _data.emplace(key, obj);
        } else {
            V old = it->second;
            it->second = obj;
            old->release();
        }
    }
    // The object under the key, or null.
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    std::size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        V obj = it->second;
        _data.erase(it);
        obj->release();
        return 1;
    }
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(_data.size());
        for (const auto& entry : _data) out.push_back(entry.first);
        return out;
    }
    void clear() {
        // The entries leave the map before any release runs, so a destructor that reaches back
        // into this map finds it empty.
        auto old = std::move(_data);
        _data.clear();
        for (auto& entry : old) entry.second->release();
    }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    void retainAll() {
        for (auto& entry : _data) entry.second->retain();
    }

    std::unordered_map<K, V> _data;
};

}  // namespace cocos2d
