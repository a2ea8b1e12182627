#pragma once
// The names of one hand-written entry, made from one token, so that no function spells them
// twice: CORE_ENTRY(TMXLayer, setTiles) is the Lua type "cc.TMXLayer", the Lua name
// "cc.TMXLayer:setTiles" (of the wrong-count texts) and the C name
// "lua_cocos2dx_TMXLayer_setTiles" (of the invalid-arguments texts).

#include <lua.hpp>

#include "bindings/support/binding_support.h"

namespace bindings {

struct EntryNames {
    const char* lua_type;
    const char* lua_name;
    const char* c_name;
};

// The object a hand-written member is called on: self_of under the entry's type and C name.
template <class T>
T* entry_self(lua_State* L, const EntryNames& entry) {
    return self_of<T>(L, entry.lua_type, entry.c_name);
}

// entry_self of a member that takes `expected` arguments (or from `expected` to `most`); another
// count raises the members' wrong-count text with the expected count.
template <class T>
T* entry_member(lua_State* L, const EntryNames& entry, int expected, int most = -1) {
    T* self = entry_self<T>(L, entry);
    const int argc = argument_count(L);
    if (argc < expected || argc > (most < 0 ? expected : most)) {
        wrong_count_member(L, entry.lua_name, argc, expected);
    }
    return self;
}

}  // namespace bindings

#define CORE_ENTRY(Class, method)                                                  \
    ::bindings::EntryNames {                                                       \
        "cc." #Class, "cc." #Class ":" #method, "lua_cocos2dx_" #Class "_" #method \
    }
