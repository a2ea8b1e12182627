#pragma once
// Stores an engine object in a slot that holds a reference: the new value is retained before
// the old one is released, so storing the value already held is safe, and the slot holds the new
// value before the old one is let go of, as the old one's end may end the slot's owner too (a
// node and its user object holding each other).

namespace cocos2d {

template <class T>
void retain_into(T*& slot, T* value) {
    if (value) value->retain();
    T* old = slot;
    slot = value;
    if (old) old->release();
}

}  // namespace cocos2d
