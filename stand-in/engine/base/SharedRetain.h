#pragma once
// A reference to an engine object shared by copies: for a function that holds the object while
// it waits to run (std::function copies what it captures). The last copy to go releases the
// object, whether the function ran or was dropped unrun; null holds nothing.

#include <memory>

namespace cocos2d {

template <class T>
std::shared_ptr<T> shared_retain(T* object) {
    if (object) object->retain();
    return std::shared_ptr<T>(object, [](T* held) {
        if (held) held->release();
    });
}

}  // namespace cocos2d
