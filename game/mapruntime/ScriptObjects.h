#pragma once

#include <lua.hpp>

namespace cocos2d {
class Node;
}

namespace mapruntime {

// The engine node boxed at `index`, or null when the value is not a box of a node (or its node is
// gone).
cocos2d::Node* nodeAt(lua_State* L, int index);

}  // namespace mapruntime
