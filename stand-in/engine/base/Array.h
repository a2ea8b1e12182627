#pragma once

#include <cstddef>
#include <string>

#include "base/BoxedScalars.h"
#include "base/Vector.h"

namespace cocos2d {

// The older engine object list: holds a reference to each element, in order. Indexes outside the
// array read as null and change nothing. The releaseObj flags of the older interface are accepted
// and ignored: the array always releases what it held.
// Its capacity is the older list's: 7 for a new array (also when 0 is asked for), doubled whenever
// an addition needs room, kept when elements go, brought down to the count (at least 1) by
// reduceMemoryFootprint.
class __Array : public Ref {
public:
    __Array() = default;
    static __Array* create() { return detail::createAutoreleased<__Array>(); }
    static __Array* createWithCapacity(std::size_t capacity) {
        __Array* array = create();
        if (array && capacity > 0) {
            array->_capacity = capacity;
            array->data.reserve(capacity);
        }
        return array;
    }
    static __Array* createWithObject(Ref* object) {
        __Array* array = create();
        if (array) {
            array->_capacity = 1;
            array->addObject(object);
        }
        return array;
    }
    // The array of a property-list file: texts and numbers as strings, arrays and dictionaries
    // nested; null when the file cannot be read.
    static __Array* createWithContentsOfFile(const std::string& filename);
    static __Array* createWithArray(const __Array* other) {
        __Array* array = create();
        if (array && other) {
            array->data = other->data;
            array->_capacity = other->count() > 0 ? other->count() : 1;
        }
        return array;
    }

    std::size_t count() const { return data.size(); }
    std::size_t capacity() const {
        std::size_t room = _capacity;
        while (room < data.size()) room *= 2;
        return room;
    }
    Ref* getObjectAtIndex(std::size_t index) const {
        return index < data.size() ? data.at(index) : nullptr;
    }
    Ref* getLastObject() const { return data.empty() ? nullptr : data.back(); }
    Ref* lastObject() const { return getLastObject(); }
    Ref* getRandomObject() const;
    bool containsObject(Ref* object) const { return data.contains(object); }
    // The first position of the object, or -1.
    long getIndexOfObject(Ref* object) const { return data.getIndex(object); }
    bool isEqualToArray(const __Array* other) const { return other && data.equals(other->data); }

    void addObject(Ref* object) {
        data.pushBack(object);
        fit();
    }
    void addObjectsFromArray(const __Array* other) {
        if (other)
            data.pushBack(Vector<Ref*>(other->data));  // a copy: the other array may be this one
        fit();
    }
    void insertObject(Ref* object, std::size_t index) {
        data.insert(index, object);
        fit();
    }
    void replaceObjectAtIndex(std::size_t index, Ref* object, bool /*releaseObject*/ = true) {
        data.replace(index, object);
    }
    void removeObjectAtIndex(std::size_t index, bool /*releaseObj*/ = true) { data.erase(index); }
    void removeObject(Ref* object, bool /*releaseObj*/ = true) { data.eraseObject(object); }
    void removeLastObject(bool /*releaseObj*/ = true) { data.popBack(); }
    // Removes the first occurrence of each element of the other array.
    void removeObjectsInArray(const __Array* other) {
        if (!other) return;
        const Vector<Ref*> toRemove(other->data);  // the other array may be this one
        for (Ref* obj : toRemove) data.eraseObject(obj);
    }
    void removeAllObjects() { data.clear(); }
    // Removes without keeping the order: the last element takes the removed one's place.
    void fastRemoveObjectAtIndex(std::size_t index) {
        if (index >= data.size()) return;
        data.swap(index, data.size() - 1);
        data.popBack();
    }
    void fastRemoveObject(Ref* object) {
        const long index = data.getIndex(object);
        if (index >= 0) fastRemoveObjectAtIndex(static_cast<std::size_t>(index));
    }
    void exchangeObject(Ref* object1, Ref* object2) {
        const long i = data.getIndex(object1), j = data.getIndex(object2);
        if (i >= 0 && j >= 0) data.swap(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
    }
    void exchangeObjectAtIndex(std::size_t index1, std::size_t index2) {
        data.swap(index1, index2);
    }
    void reverseObjects() { data.reverse(); }
    void reduceMemoryFootprint() {
        data.shrinkToFit();
        _capacity = data.empty() ? 1 : data.size();
    }

    Vector<Ref*>::const_iterator begin() const { return data.begin(); }
    Vector<Ref*>::const_iterator end() const { return data.end(); }

    Vector<Ref*> data;

private:
    void fit() { _capacity = capacity(); }

    std::size_t _capacity = 7;
};

}  // namespace cocos2d
