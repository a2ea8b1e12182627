#pragma once
// The "setBlendFunc" entry that the sprite, batch, draw, atlas, layer-colour, particle and streak
// classes store in place of their generated one: two numbers (source, destination) set the blend
// function and return nothing; every other call reaches the class's generated binding, which
// takes one {src, dst} table and returns self.

#include <lua.hpp>

#include <string>

#include "base/BlendFunc.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"

// Sets self's blend function from arguments 2 and 3 (32-bit integers); returns no value. A
// number that does not read leaves the object as it was. A null or empty type name does nothing.
template <class T>
int lua_set_blend_func(lua_State* L, const char* type_name) {
    if (!L || !type_name || !*type_name) return 0;
    auto* self = bindings::self_of<T>(L, type_name, "setBlendFunc");
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return luaL_error(L, bindings::error_text::kWrongCountSetBlendFunc, argc, 2);
    const std::string fn = std::string(type_name) + ":setBlendFunc";
    int src = 0, dst = 0;
    if (!luaval_to_int32(L, 2, &src, fn.c_str()) || !luaval_to_int32(L, 3, &dst, fn.c_str()))
        return 0;
    self->setBlendFunc(
        cocos2d::BlendFunc{static_cast<cocos2d::GLenum>(src), static_cast<cocos2d::GLenum>(dst)});
    return 0;
}

// The stored entry: exactly two arguments after self take the two-number form.
template <class T, const char* Type, lua_CFunction Generated>
int lua_set_blend_func_entry(lua_State* L) {
    if (lua_gettop(L) - 1 != 2) return Generated(L);
    return lua_set_blend_func<T>(L, Type);
}

// The extender of such a class: stores the entry under "setBlendFunc" in its class table.
template <class T, const char* Type, lua_CFunction Generated>
int extend_with_blend_func_entry(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, Type,
                           {{"setBlendFunc", lua_set_blend_func_entry<T, Type, Generated>}});
    return 0;
}
