#pragma once

#include <cstddef>

#include "base/BoxedScalars.h"
#include "base/Vector.h"

namespace cocos2d {

// The older engine object list: holds a reference to each element, in order.
class __Array : public Ref {
public:
    __Array() = default;
    static __Array* create() { return detail::createAutoreleased<__Array>(); }
    static __Array* createWithCapacity(std::size_t capacity) {
        __Array* array = create();
        if (array) array->data.reserve(capacity);
        return array;
    }

    std::size_t count() const { return data.size(); }
    std::size_t capacity() const { return data.capacity(); }
    Ref* getObjectAtIndex(std::size_t index) const { return index < data.size() ? data.at(index) : nullptr; }
    Ref* lastObject() const { return data.empty() ? nullptr : data.back(); }
    bool containsObject(Ref* object) const { return data.contains(object); }
    long getIndexOfObject(Ref* object) const { return data.getIndex(object); }

    void addObject(Ref* object) { data.pushBack(object); }
    void insertObject(Ref* object, std::size_t index) { data.insert(index, object); }
    void removeObjectAtIndex(std::size_t index) { data.erase(index); }
    void removeObject(Ref* object) { data.eraseObject(object); }
    void removeLastObject() { data.popBack(); }
    void removeAllObjects() { data.clear(); }

    Vector<Ref*>::const_iterator begin() const { return data.begin(); }
    Vector<Ref*>::const_iterator end() const { return data.end(); }

    Vector<Ref*> data;
};

}  // namespace cocos2d
