#pragma once
// "cc.Node" functions of node_action_extras.cpp that the node's extender installs.

#include <lua.hpp>

namespace bindings {

int node_setAdditionalTransform(lua_State* L);  // "cc.Node:setAdditionalTransform"
int node_setRotationQuat(lua_State* L);         // "cc.Node:setRotationQuat"

}  // namespace bindings
