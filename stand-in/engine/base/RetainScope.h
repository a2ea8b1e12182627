#pragma once
// Holds a reference to an engine object (null holds nothing) for a scope: a call into a script
// may drop the object's last other reference while its caller still uses it.

namespace cocos2d {

template <class T>
class RetainScope {
public:
    explicit RetainScope(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    ~RetainScope() {
        if (_object) _object->release();
    }
    RetainScope(const RetainScope&) = delete;
    RetainScope& operator=(const RetainScope&) = delete;

private:
    T* _object;
};

// As RetainScope, for an object whose own member function runs the script code: one whose last
// other reference went meanwhile is released with the frame's autoreleased objects, not at once,
// as the callers of that member function (an override calling its base) may still use it. An
// object already being destroyed (no reference left) is not held.
template <class T>
class RetainForCallers {
public:
    explicit RetainForCallers(T* object)
        : _object(object->getReferenceCount() > 0 ? object : nullptr) {
        if (_object) _object->retain();
    }
    ~RetainForCallers() {
        if (!_object) return;
        if (_object->getReferenceCount() == 1)
            _object->autorelease();
        else
            _object->release();
    }
    RetainForCallers(const RetainForCallers&) = delete;
    RetainForCallers& operator=(const RetainForCallers&) = delete;

private:
    T* _object;
};

}  // namespace cocos2d
