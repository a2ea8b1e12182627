#pragma once
// The hand-written entries of the extension module, one registration per family, run by
// lua_cocos2dx_extension_register_manual in the module's order.

#include <lua.hpp>

#include "base/Ref.h"
#include "host/tolua/tolua_runtime.h"

namespace rows::extension {

// The number at index truncated to an int (saturated outside the int range, 0 for no number),
// plus base, saturated: a handler kind or an event mask read from a script.
int truncated_plus(lua_State* L, int index, int base = 0);

// The engine object at index when it is a box of the Lua type (or a derived one); null for
// anything else (a plain value's box is never taken for an engine object).
template <class T>
T* ref_arg(lua_State* L, int index, const char* lua_type) {
    if (!tolua_is_object_of(L, index, lua_type)) return nullptr;
    void* raw = tolua_arg_object(L, index, nullptr);
    return raw ? dynamic_cast<T*>(static_cast<cocos2d::Ref*>(raw)) : nullptr;
}

void register_control_entries(lua_State* L);
void register_view_entries(lua_State* L);
void register_assets_entries(lua_State* L);
void register_particle_entries(lua_State* L);

}  // namespace rows::extension

int lua_cocos2dx_extension_register_manual(lua_State* L);
