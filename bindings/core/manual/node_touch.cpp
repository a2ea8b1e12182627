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

Node* touch_self(lua_State* L, const char* c_name) {
    return bindings::live_self<Node>(L, "cc.Node", c_name);
}

LuaEventNode* event_node_of(Node* node, bool create) {
    LuaNodeManager* nodes = LuaNodeManager::getInstance();
    return nodes ? nodes->getEventNode(node, create) : nullptr;
}

// The event node of self: looked up, or made when `create` is set.
LuaEventNode* event_node(lua_State* L, const char* c_name, bool create) {
    return event_node_of(touch_self(L, c_name), create);
}

// A boolean setting: read from an existing event node (false without one), or set on the event
// node made on demand (from Lua truth; an absent argument is false).
using Getter = bool (LuaEventNode::*)();
using Setter = void (LuaEventNode::*)(bool);

template <Getter get, const char* c_name>
int read_setting(lua_State* L) {
    LuaEventNode* n = event_node(L, c_name, false);
    return bindings::return_boolean(L, n && (n->*get)());
}

template <Setter set, const char* c_name>
int write_setting(lua_State* L) {
    const bool value = lua_toboolean(L, 2);
    if (LuaEventNode* n = event_node(L, c_name, true)) (n->*set)(value);
    return 0;
}

constexpr char kIsTouchEnabled[] = "lua_cocos2dx_Node_isTouchEnabled";
constexpr char kIsTouchSwallowEnabled[] = "lua_cocos2dx_Node_isTouchSwallowEnabled";
constexpr char kSetTouchSwallowEnabled[] = "lua_cocos2dx_Node_setTouchSwallowEnabled";
constexpr char kIsTouchCaptureEnabled[] = "lua_cocos2dx_Node_isTouchCaptureEnabled";
constexpr char kSetTouchCaptureEnabled[] = "lua_cocos2dx_Node_setTouchCaptureEnabled";

// Switching touch off never makes an event node.
int setTouchEnabled(lua_State* L) {
    const bool enabled = lua_toboolean(L, 2);
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_setTouchEnabled", enabled))
        n->setTouchEnabled(enabled);
    return 0;
}

int setTouchMode(lua_State* L) {
    // A number (or numeric text) truncated toward zero; anything else reads as 0.
    const int mode = cocos2d::truncateToInt32(lua_tonumber(L, 2));
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_setTouchMode", true))
        n->setTouchMode(mode);
    return 0;
}

int getTouchMode(lua_State* L) {
    LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_getTouchMode", false);
    return bindings::return_number(L, n ? n->getTouchMode() : LuaEventNode::kOneTouch);
}

int removeTouchEvent(lua_State* L) {
    if (LuaEventNode* n = event_node(L, "lua_cocos2dx_Node_removeTouchEvent", false))
        LuaNodeManager::removeTouchEvent(n);
    return 0;
}

int getCascadeBoundingBox(lua_State* L) {
    Node* self = touch_self(L, "lua_cocos2dx_Node_getCascadeBoundingBox");
    if (bindings::argument_count(L) != 0) return 0;
    bindings::push_shape(L, cocos2d::utils::getCascadeBoundingBox(self));
    return 1;
}

}  // namespace

void lua_cocos2dx_Node_extend_touch(lua_State* L) {
    bindings::extend_class(
        L, "cc.Node",
        {{"isTouchEnabled", read_setting<&LuaEventNode::isTouchEnabled, kIsTouchEnabled>},
         {"setTouchEnabled", setTouchEnabled},
         {"isTouchSwallowEnabled",
          read_setting<&LuaEventNode::isTouchSwallowEnabled, kIsTouchSwallowEnabled>},
         {"setTouchSwallowEnabled",
          write_setting<&LuaEventNode::setTouchSwallowEnabled, kSetTouchSwallowEnabled>},
         {"isTouchCaptureEnabled",
          read_setting<&LuaEventNode::isTouchCaptureEnabled, kIsTouchCaptureEnabled>},
         {"setTouchCaptureEnabled",
          write_setting<&LuaEventNode::setTouchCaptureEnabled, kSetTouchCaptureEnabled>},
         {"setTouchMode", setTouchMode},
         {"getTouchMode", getTouchMode},
         {"removeTouchEvent", removeTouchEvent},
         {"getCascadeBoundingBox", getCascadeBoundingBox}});
}
