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

}  // namespace cocos2d
