/*
 * Defines __Dictionary, an insertion-ordered map from text or integer keys to retained Ref
 * objects. The elements live in one std::list that fixes the iteration order. Two hash maps, one
 * for each key kind, point into that list by iterator, and a list iterator stays valid while other
 * elements are added or removed. The set, find and remove templates work on either map, so both
 * key kinds share one path. Each stored object holds one retain, which is released on removal, on
 * replacement or when the dictionary is destroyed.
 */
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "base/BoxedScalars.h"

namespace cocos2d {

// One entry of a __Dictionary: a text key (empty for integer-keyed entries) or an integer key.
class DictElement {
public:
    DictElement(std::string strKey, std::intptr_t intKey, Ref* object)
        : _strKey(std::move(strKey)), _intKey(intKey), _object(object) {}
    const std::string& getStrKey() const { return _strKey; }
    std::intptr_t getIntKey() const { return _intKey; }
    Ref* getObject() const { return _object; }

private:
    friend class __Dictionary;
    std::string _strKey;
    std::intptr_t _intKey;
    Ref* _object;
};

// The older engine object dictionary: holds a reference to each element; iteration follows the
// order in which keys were first set.
class __Dictionary : public Ref {
public:
    __Dictionary() = default;
    ~__Dictionary() override { removeAllObjects(); }
    static __Dictionary* create() { return detail::createAutoreleased<__Dictionary>(); }

    std::size_t count() const { return _elements.size(); }

    // Setting null removes nothing and stores nothing.
    void setObject(Ref* object, const std::string& key) { set(object, _byString, key, key, 0); }
    // An integer-keyed entry keeps an empty text key; the two key kinds are indexed apart, so the
    // key "1" and the key 1 can both be set.
    void setObject(Ref* object, std::intptr_t key) { set(object, _byInt, key, std::string(), key); }
    Ref* objectForKey(const std::string& key) const { return find(_byString, key); }
    Ref* objectForKey(std::intptr_t key) const { return find(_byInt, key); }
    void removeObjectForKey(const std::string& key) { remove(_byString, key); }
    void removeObjectForKey(std::intptr_t key) { remove(_byInt, key); }
    void removeAllObjects() {
        // The list is moved out and both indexes are emptied before any release, so code that a
        // release runs sees an empty dictionary; clear() makes sure the moved-from list is empty.
        auto old = std::move(_elements);
        _elements.clear();
        _byString.clear();
        _byInt.clear();
        for (auto& e : old) e._object->release();
    }

    std::list<DictElement>::const_iterator begin() const { return _elements.begin(); }
    std::list<DictElement>::const_iterator end() const { return _elements.end(); }

private:
    using Position = std::list<DictElement>::iterator;

    template <class Index, class Key>
    void set(Ref* object, Index& index, const Key& key, std::string strKey, std::intptr_t intKey) {
        // The new object is retained before the old one is released, so setting the object already
        // stored under the key never drops its count to zero on the way.
        if (!object) return;
        object->retain();
        auto it = index.find(key);
        if (it != index.end()) {
            Ref* old = it->second->_object;
            // A replaced key keeps its original place in the iteration order.
            it->second->_object = object;
            old->release();
            return;
        }
        _elements.emplace_back(std::move(strKey), intKey, object);
        // std::prev of end() is the element just appended.
        index.emplace(key, std::prev(_elements.end()));
    }
    template <class Index, class Key>
    Ref* find(const Index& index, const Key& key) const {
        auto it = index.find(key);
        return it == index.end() ? nullptr : it->second->_object;
    }
    template <class Index, class Key>
    void remove(Index& index, const Key& key) {
        auto it = index.find(key);
        if (it == index.end()) return;
        Ref* obj = it->second->_object;
        // The entry leaves the list and the index before the release, so code run by the release
        // no longer finds it.
        _elements.erase(it->second);
        index.erase(it);
        obj->release();
    }

    std::list<DictElement> _elements;
    std::unordered_map<std::string, Position> _byString;
    std::unordered_map<std::intptr_t, Position> _byInt;
};

}  // namespace cocos2d
