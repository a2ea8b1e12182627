/*
 * Keeps engine object pointers in order, retaining each one as it enters and releasing it as it
 * leaves, so the list keeps its elements alive. A copy retains every element again, while a move
 * hands the references over without touching any count. Null pointers are refused on entry, and
 * edits given an out-of-range index change nothing.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

// An ordered list of engine objects that holds one reference to each element it contains
// (an element held twice is retained twice).
template <class T>
class Vector {
    static_assert(std::is_pointer_v<T>, "Vector holds pointers to engine objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    explicit Vector(std::size_t capacity) { _data.reserve(capacity); }
    // Goes through pushBack, so nulls in the list are skipped and each kept element is retained.
    Vector(std::initializer_list<T> list) {
        for (T obj : list) pushBack(obj);
    }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // Emptied so that the source's destructor releases nothing it no longer owns.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The new elements are retained before the old ones are released, so an object held by
            // both lists never drops to zero in between.
            std::vector<T> old = std::move(_data);
            _data = other._data;
            retainAll();
            for (T obj : old) obj->release();
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // Releases the current elements before taking over the other list's references.
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }
    // Checked here, where the element class is complete (a class may hold a Vector of itself).
    ~Vector() {
        static_assert(std::is_convertible_v<T, const Ref*>,
                      "Vector holds pointers to engine objects");
        clear();
    }

    void reserve(std::size_t n) { _data.reserve(n); }
    std::size_t capacity() const { return _data.capacity(); }
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    T at(std::size_t index) const { return _data.at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T obj) const { return std::find(_data.begin(), _data.end(), obj) != _data.end(); }
    // The first position of the object, or -1.
    long getIndex(T obj) const {
        auto it = std::find(_data.begin(), _data.end(), obj);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    // Null objects are refused.
    void pushBack(T obj) {
        if (!obj) return;
        // Retained before being stored, so the list's reference exists as soon as the object is
        // reachable through it.
        obj->retain();
        _data.push_back(obj);
    }
    void pushBack(const Vector& other) {
        for (T obj : other._data) pushBack(obj);
    }
    void insert(std::size_t index, T obj) {
        if (!obj || index > _data.size()) return;
        obj->retain();
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), obj);
    }
    void replace(std::size_t index, T obj) {
        if (!obj || index >= _data.size()) return;
        // Retaining the new object before releasing the old one keeps an object alive when it
        // replaces itself.
        obj->retain();
        T old = _data[index];
        _data[index] = obj;
        old->release();
    }
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        // Removed before release, so anything the release destroys finds the list already without
        // it.
        _data.pop_back();
        last->release();
    }
    void erase(std::size_t index) {
        if (index >= _data.size()) return;
        T obj = _data[index];
        _data.erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
        obj->release();
    }
    // Removes the first occurrence (or all of them).
    void eraseObject(T obj, bool removeAll = false) {
        for (std::size_t i = 0; i < _data.size();) {
            if (_data[i] == obj) {
                // The index is not advanced, because the next element has shifted into position i.
                erase(i);
                if (!removeAll) return;
            } else {
                ++i;
            }
        }
    }
    // Out-of-range indexes change nothing.
    void swap(std::size_t i, std::size_t j) {
        if (i < _data.size() && j < _data.size()) std::swap(_data[i], _data[j]);
    }
    // Reordering keeps the same references, so no count changes.
    void reverse() { std::reverse(_data.begin(), _data.end()); }
    void shrinkToFit() { _data.shrink_to_fit(); }
    // Compares pointer identity in order, not the objects' contents.
    bool equals(const Vector& other) const { return _data == other._data; }

    void clear() {
        // The list is emptied before any release runs, so a destructor triggered by a release sees
        // an empty list.
        std::vector<T> old = std::move(_data);
        _data.clear();
        for (T obj : old) obj->release();
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    void retainAll() {
        // Called after the pointer array is copied, giving the copy its own reference to each
        // element.
        for (T obj : _data) obj->retain();
    }

    std::vector<T> _data;
};

}  // namespace cocos2d
