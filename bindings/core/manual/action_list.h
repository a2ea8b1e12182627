#pragma once
// The "create" of the actions made from a list of actions ("cc.Sequence", "cc.Spawn"): one array
// of actions, or the actions as arguments; values that are no actions are skipped.

#include <lua.hpp>

#include "2d/Action.h"
#include "base/Vector.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"

namespace bindings {

// The actions of arguments 2.. (or of the array that is the only argument), in order, retained.
cocos2d::Vector<cocos2d::FiniteTimeAction*> read_action_list(lua_State* L);

template <class Composite>
int create_from_action_list(lua_State* L, const char* lua_name, const char* type_name) {
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) return wrong_count(L, lua_name, argc, 1);
    const cocos2d::Vector<cocos2d::FiniteTimeAction*> actions =
        read_action_list(L);  // released on return
    push_object(L, type_name, Composite::create(actions));
    return 1;
}

}  // namespace bindings
