#pragma once
// Helpers of the computed calls of the reader rows (reader.lua).
#include <lua.hpp>

#include "base/Value.h"
#include "bindings/support/binding_support.h"
#include "scene-builder/CCBReader.h"

namespace rows::scene_builder {

// An engine value vector as an array table; one result.
inline int push_values(lua_State* L, const cocos2d::ValueVector& values) {
    valuevector_to_luaval(L, values);
    return 1;
}

// setBaseValue: the value at index 2 read as an engine value; false when it does not read.
inline bool set_base_value(lua_State* L, cocosbuilder::CCBAnimationManager* self,
                           cocos2d::Node* node, const std::string& name) {
    cocos2d::Value value;
    if (!luaval_to_value(L, 2, &value,
                         "lua_cocos2dx_cocosbuilder_CCBAnimationManager_setBaseValue"))
        return false;
    self->setBaseValue(value, node, name);
    return true;
}

}  // namespace rows::scene_builder
