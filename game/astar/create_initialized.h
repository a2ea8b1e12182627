#pragma once

#include <new>

// The engine's create convention: non-throwing allocation, init, autorelease. A failed
// allocation or init gives null (the object is deleted).
template <class T>
T* createInitialized() {
    T* object = new (std::nothrow) T();
    if (object == nullptr) return nullptr;
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}
