#pragma once
// The shared pieces of the deprecated classes: the strict self read and the pushes.

#include <lua.hpp>

#include "base/Ref.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/strict_arguments.h"

namespace deprecated {

// The object at index 1 (already checked); nil raises "invalid 'self' in function '<name>'".
template <class T>
T* strict_self(lua_State* L, const char* function_name) {
    auto* self = static_cast<T*>(tolua_arg_object(L, 1, nullptr));
    if (!self) bindings::raise_invalid_self_named(L, function_name);
    return self;
}

// An object argument (already checked): null for nil.
template <class T>
T* strict_object(lua_State* L, int index) {
    return static_cast<T*>(tolua_arg_object(L, index, nullptr));
}

// Counts and indexes are truncated toward zero (so -0.5 is index 0); one that is negative after
// that reads as "none" (past every element).
inline std::size_t strict_index(lua_State* L, int index) {
    const double v = lua_tonumber(L, index);
    return v > -1.0 && v < 4294967296.0 ? static_cast<std::size_t>(v)
                                        : static_cast<std::size_t>(-1);
}

inline int push_ref(lua_State* L, cocos2d::Ref* object) {
    bindings::push_object<cocos2d::Ref>(L, "cc.Ref", object);
    return 1;
}

}  // namespace deprecated

// The class registrations of the deprecated unit (run in the global module).
int lua_cocos2dx_deprecated_CCPoint_register(lua_State* L);
int lua_cocos2dx_deprecated_CCRect_register(lua_State* L);
int lua_cocos2dx_deprecated_CCSize_register(lua_State* L);
int lua_cocos2dx_deprecated_CCArray_register(lua_State* L);
int lua_cocos2dx_deprecated_CCString_register(lua_State* L);
int lua_cocos2dx_deprecated_LabelBMFont_register(lua_State* L);
int lua_cocos2dx_deprecated_LabelTTF_register(lua_State* L);
void lua_cocos2dx_deprecated_kmGL_register(lua_State* L);
