#pragma once
// Stores an engine object in a slot that holds a reference: the new value is retained before
// the old one is released, so storing the value already held is safe.

namespace cocos2d {

template <class T>
void retain_into(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace cocos2d
