/*
 * Unboxes a Lua value into an engine node pointer, rejecting anything not typed as a cc.Node.
 */
#include "game/mapruntime/ScriptObjects.h"

#include "2d/Node.h"
#include "host/tolua/tolua_runtime.h"

namespace mapruntime {

cocos2d::Node* nodeAt(lua_State* L, int index) {
    if (!lua_isuserdata(L, index) || !tolua_is_object_of(L, index, "cc.Node")) return nullptr;
    return static_cast<cocos2d::Node*>(tolua_arg_object(L, index, nullptr));
}

}  // namespace mapruntime
