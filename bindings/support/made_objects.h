#pragma once
// What the hand-written creates share: a new autoreleased engine object, and the nodes of the
// arguments.

#include <lua.hpp>

#include <new>

#include "2d/Node.h"
#include "bindings/support/binding_support.h"

namespace bindings {

template <class T>
T* make_autoreleased() {
    auto* object = new (std::nothrow) T();
    if (object) object->autorelease();
    return object;
}

// A new object the engine hands over with one reference: given to the autorelease pool, so the
// box is all that keeps it past the frame (a script retains it to keep it longer).
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

// A new object the engine hands over with one reference, owned by the script's box: the box
// takes a reference of its own (given back by the script's release, or when the box is
// collected) and the creation reference goes to the autorelease pool. Leaves the box on the
// stack, where the caller's push of the same object finds it.
template <class T>
T* owned_by_box(lua_State* L, const char* lua_type, T* object) {
    push_box_owned(L, object, lua_type);
    if (object) object->autorelease();
    return object;
}

// The node at a stack index: a box of "cc.Node" or a derived type; anything else reads as null.
inline cocos2d::Node* node_at(lua_State* L, int index) {
    cocos2d::Node* node = nullptr;
    if (!bindings::read_object(L, index, "cc.Node", &node)) return nullptr;
    return node;
}

}  // namespace bindings
