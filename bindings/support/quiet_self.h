#pragma once
// The self reader of the bindings that fail silently (no Lua error, no message): the object at
// index 1 when it is a live box of the Lua type or of a type derived from it, else null.

#include <lua.hpp>

#include <type_traits>

#include "base/Ref.h"
#include "host/tolua/tolua_runtime.h"

namespace bindings {

template <class T>
T* quiet_self(lua_State* L, const char* type_name) {
    if (!tolua_is_object_of(L, 1, type_name)) return nullptr;
    void* raw = tolua_arg_object(L, 1, nullptr);
    if constexpr (std::is_base_of_v<cocos2d::Ref, T>) {
        return raw ? static_cast<T*>(static_cast<cocos2d::Ref*>(raw)) : nullptr;
    } else {
        return static_cast<T*>(raw);
    }
}

}  // namespace bindings
