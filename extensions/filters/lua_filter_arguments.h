#pragma once
// What the filter bindings share: the silent self reader, the argument readers from index 2 on,
// and the results. A call whose count fits no form, or whose arguments do not read, returns no
// value and changes nothing.

#include <lua.hpp>

#include "bindings/support/binding_support.h"

namespace cocos2d::extension::filter_bindings {

constexpr const char* kFiltersFunction = "lua_cocos2dx_extension_filters";

// The object at index 1 when it is a live box of an object of class T; else null.
template <class T>
T* self(lua_State* L) {
    return dynamic_cast<T*>(bindings::quiet_self<Ref>(L, "cc.Ref"));
}

inline int argc(lua_State* L) { return bindings::argument_count(L); }

// Numbers from index 2 on, narrowed to single precision; false when any does not read.
template <class... F>
bool numbers(lua_State* L, F*... out) {
    int index = 2;
    return (bindings::read_number(L, index++, out, kFiltersFunction) && ...);
}

template <class T>
bool object(lua_State* L, int index, const char* lua_type, T** out) {
    return bindings::read_object(L, index, lua_type, out);
}

// The object under the Lua type of its class (nil for none).
template <class T>
int pushed(lua_State* L, const char* lua_type, T* object) {
    return bindings::return_object(L, lua_type_name_of(object, lua_type), object);
}

// "new": the constructed object only, autoreleased, under its Lua type.
template <class T>
int construct(lua_State* L) {
    if (argc(L) != 0) return 0;
    auto* object = new (std::nothrow) T();
    if (object) object->autorelease();
    return pushed(L, "cc.Ref", object);
}

// "initSprite" (virtual): the filter computes its sprite values and uploads.
int initSprite(lua_State* L);

}  // namespace cocos2d::extension::filter_bindings

// The registrations of the filtered sprites' three classes (in table "cc").
int lua_cocos2dx_extension_FilteredSprite_register(lua_State* L);
int lua_cocos2dx_extension_FilteredSpriteWithOne_register(lua_State* L);
int lua_cocos2dx_extension_FilteredSpriteWithMulti_register(lua_State* L);
