// The node touch functions of "cc.Node". Reading a setting never makes an event node; every
// setter but a disabling "setTouchEnabled" makes one on demand. A node without an event node
// reads as touch off, swallow and capture off, mode 1. None of them raises, except for a self
// that is not a live node.

#include "bindings/core/manual/node_touch.h"

#include "2d/Node.h"
#include "base/NumberTruncation.h"
#include "base/ccUtils.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/touch/LuaEventNode.h"
#include "host/touch/LuaNodeManager.h"

using cocos2d::LuaEventNode;
using cocos2d::LuaNodeManager;
using cocos2d::Node;

namespace {

Node* touch_self(lua_State* L, const char* c_name) { return bindings::live_self<Node>(L, "cc.Node", c_name); }

LuaEventNode* event_node_of(Node* node, bool create)
{
    LuaNodeManager* nodes = LuaNodeManager::getInstance();
    return nodes ? nodes->getEventNode(node, create) : nullptr;
}

// The event node of self: looked up, or made when `create` is set.
LuaEventNode* event_node(lua_State* L, const char* c_name, bool create)
{
    return event_node_of(touch_self(L, c_name), create);
}

int isTouchEnabled(lua_State* L)
{
    LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_isTouchEnabled", false);
    return bindings::return_boolean(L, n && n->isTouchEnabled());
}

int setTouchEnabled(lua_State* L)
{
    const bool enabled = lua_toboolean(L, 2);
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_setTouchEnabled", enabled)) n->setTouchEnabled(enabled);
    return 0;
}

int isTouchSwallowEnabled(lua_State* L)
{
    LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_isTouchSwallowEnabled", false);
    return bindings::return_boolean(L, n && n->isTouchSwallowEnabled());
}

int setTouchSwallowEnabled(lua_State* L)
{
    const bool swallow = lua_toboolean(L, 2);
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_setTouchSwallowEnabled", true)) n->setTouchSwallowEnabled(swallow);
    return 0;
}

int isTouchCaptureEnabled(lua_State* L)
{
    LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_isTouchCaptureEnabled", false);
    return bindings::return_boolean(L, n && n->isTouchCaptureEnabled());
}

int setTouchCaptureEnabled(lua_State* L)
{
    const bool capture = lua_toboolean(L, 2);
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_setTouchCaptureEnabled", true)) n->setTouchCaptureEnabled(capture);
    return 0;
}

int setTouchMode(lua_State* L)
{
    // A number (or numeric text) truncated toward zero; anything else reads as 0.
    const int mode = cocos2d::truncateToInt32(lua_tonumber(L, 2));
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_setTouchMode", true)) n->setTouchMode(mode);
    return 0;
}

int getTouchMode(lua_State* L)
{
    LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_getTouchMode", false);
    return bindings::return_number(L, n ? n->getTouchMode() : LuaEventNode::kOneTouch);
}

int removeTouchEvent(lua_State* L)
{
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_removeTouchEvent", false)) LuaNodeManager::removeTouchEvent(n);
    return 0;
}

int getCascadeBoundingBox(lua_State* L)
{
    Node* self = touch_self(L, "lua_cocos2dx_Node_getCascadeBoundingBox");
    if (bindings::argument_count(L) != 0) return 0;
    bindings::push_shape(L, cocos2d::utils::getCascadeBoundingBox(self));
    return 1;
}

}  // namespace

void lua_cocos2dx_Node_extend_touch(lua_State* L)
{
    bindings::extend_class(L, "cc.Node",
                           {{"isTouchEnabled", isTouchEnabled},
                            {"setTouchEnabled", setTouchEnabled},
                            {"isTouchSwallowEnabled", isTouchSwallowEnabled},
                            {"setTouchSwallowEnabled", setTouchSwallowEnabled},
                            {"isTouchCaptureEnabled", isTouchCaptureEnabled},
                            {"setTouchCaptureEnabled", setTouchCaptureEnabled},
                            {"setTouchMode", setTouchMode},
                            {"getTouchMode", getTouchMode},
                            {"removeTouchEvent", removeTouchEvent},
                            {"getCascadeBoundingBox", getCascadeBoundingBox}});
}
