// Hand-written functions of "cc.Node" (ref_node.lua): the node's life-cycle handler, its
// per-frame update with a priority, the position pair, the size and anchor in either shape and
// the walk over named children, the additional transform (affine or matrix) and the quaternion
// rotation; the node touch functions; and the compiled path of the two setters a frame loop calls
// most.

#include "bindings/core/manual/ref_node.h"

#include <string>

#include "2d/Node.h"
#include "base/NumberTruncation.h"
#include "base/ScriptSupport.h"
#include "base/ccUtils.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"
#include "host/touch/LuaEventNode.h"
#include "host/touch/LuaNodeManager.h"
#include "node_fast_setters_bc.h"  // luaJIT_BC_node_fast_setters, made from node_fast_setters.lua
#include "physics/PhysicsWorld.h"

using cocos2d::Node;
using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;

namespace {

Node* node_self(lua_State* L, const char* c_name) {
    return bindings::self_of<Node>(L, "cc.Node", c_name);
}

int registerScriptHandler(lua_State* L) {
    Node* self = node_self(L, "lua_cocos2dx_Node_registerScriptHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.Node:registerScriptHandler", argc, 1);
    const int handler = toluafix_store_function(L, 2);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(
        self, handler, ScriptHandlerKind::HANDLER_NODE_LIFECYCLE);
    return 0;
}

int unregisterScriptHandler(lua_State* L) {
    Node* self = node_self(L, "lua_cocos2dx_Node_unregisterScriptHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count(L, "cc.Node:unregisterScriptHandler", argc, 0);
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
        self, ScriptHandlerKind::HANDLER_NODE_LIFECYCLE);
    return 0;
}

int scheduleUpdateWithPriorityLua(lua_State* L) {
    Node* self = node_self(L, "lua_cocos2dx_Node_scheduleUpdateWithPriorityLua");
    const int argc = lua_gettop(L) - 1;
    if (argc != 2)
        return bindings::wrong_count(L, "cc.Node:scheduleUpdateWithPriorityLua", argc, 2);
    int priority = 0;
    if (!luaval_to_int32(L, 3, &priority, "cc.Node:scheduleUpdateWithPriorityLua")) return 0;
    self->scheduleUpdateWithPriorityLua(toluafix_store_function(L, 2), priority);
    return 0;
}

int unscheduleUpdate(lua_State* L) {
    Node* self = node_self(L, "lua_cocos2dx_Node_unscheduleUpdate");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count(L, "cc.Node:unscheduleUpdate", argc, 0);
    self->unscheduleUpdate();
    return 0;
}

int getPosition(lua_State* L) {
    Node* self = node_self(L, "lua_cocos2dx_Node_getPosition");
    const int argc = lua_gettop(L) - 1;
    if (argc > 2)
        return luaL_error(L, bindings::error_text::kWrongCountInNode, "cc.Node:getPosition", argc,
                          0);
    const cocos2d::Vec2& p = self->getPosition();
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

// setContentSize and setAnchorPoint: one table of the shape, or two numbers.
template <class Shape, bool (*ReadShape)(lua_State*, int, Shape*, const char*),
          void (Node::*Set)(const Shape&)>
int set_pair(lua_State* L, const char* c_name, const char* lua_name) {
    Node* self = node_self(L, c_name);
    const int argc = lua_gettop(L) - 1;
    Shape value;
    if (argc == 1) {
        if (!lua_istable(L, 2) || !ReadShape(L, 2, &value, lua_name)) return 0;
    } else if (argc == 2) {
        double a = 0, b = 0;
        if (!luaval_to_number(L, 2, &a, lua_name) || !luaval_to_number(L, 3, &b, lua_name))
            return 0;
        value = Shape(static_cast<float>(a), static_cast<float>(b));
    } else {
        return bindings::wrong_count_member(L, lua_name, argc, 1);
    }
    (self->*Set)(value);
    lua_settop(L, 1);
    return 1;
}

int setContentSize(lua_State* L) {
    return set_pair<cocos2d::Size, luaval_to_size, &Node::setContentSize>(
        L, "lua_cocos2dx_Node_setContentSize", "cc.Node:setContentSize");
}

int setAnchorPoint(lua_State* L) {
    return set_pair<cocos2d::Vec2, luaval_to_vec2, &Node::setAnchorPoint>(
        L, "lua_cocos2dx_Node_setAnchorPoint", "cc.Node:setAnchorPoint");
}

int enumerateChildren(lua_State* L) {
    Node* self = node_self(L, "lua_cocos2dx_Node_enumerateChildren");
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) return bindings::wrong_count_member(L, "enumerateChildren", argc, 2);
    std::string name;
    if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) name = lua_tostring(L, 2);
    const int handler = toluafix_store_function(L, 3);
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    self->enumerateChildren(name, [&](Node* child) {
        if (!handler) return false;
        cocos2d::LuaStack* stack = engine->stack();
        stack->pushRefObject(child, "cc.Node");
        return stack->callHandler(handler, 1) != 0;
    });
    if (handler) engine->releaseHandler(handler);
    lua_settop(L, 1);
    return 1;
}

// The node's physics body: nil, or a body (which the node then holds).
int setPhysicsBody(lua_State* L) {
    cocos2d::Node* node = node_self(L, "lua_cocos2dx_Node_setPhysicsBody");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count_member(L, "cc.Node:setPhysicsBody", argc, 1);
    cocos2d::PhysicsBody* body = nullptr;
    if (!lua_isnil(L, 2) && !bindings::read_live_object(L, 2, "cc.PhysicsBody", &body)) {
        return bindings::invalid_arguments(L, "lua_cocos2dx_Node_setPhysicsBody");
    }
    node->setPhysicsBody(body);
    lua_settop(L, 1);
    return 1;
}

int removeFromPhysicsWorld(lua_State* L) {
    cocos2d::Node* node = node_self(L, "lua_cocos2dx_Node_removeFromPhysicsWorld");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return bindings::wrong_count_member(L, "cc.Node:removeFromPhysicsWorld", argc, 0);
    node->removeFromPhysicsWorld();
    lua_settop(L, 1);
    return 1;
}

int getPhysicsBody(lua_State* L) {
    cocos2d::Node* node = node_self(L, "lua_cocos2dx_Node_getPhysicsBody");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count_member(L, "cc.Node:getPhysicsBody", argc, 0);
    return bindings::return_object(L, "cc.PhysicsBody", node->getPhysicsBody());
}

}  // namespace

// One affine transform {a, b, c, d, tx, ty} (every key present), else a table of exactly 16
// numbers; anything else is a wrong call.
namespace bindings {

// One affine transform {a, b, c, d, tx, ty} (every key present), else a table of exactly 16
// numbers; anything else is a wrong call.
int node_setAdditionalTransform(lua_State* L) {
    auto* self = self_of<Node>(L, "cc.Node", "lua_cocos2dx_Node_setAdditionalTransform");
    const char* const lua_name = "cc.Node:setAdditionalTransform";
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrong_count_member(L, lua_name, argc, 1);
    cocos2d::AffineTransform affine;
    cocos2d::Mat4 matrix;
    if (luaval_to_affinetransform(L, 2, &affine, lua_name)) {
        self->setAdditionalTransform(affine);
    } else if (luaval_to_mat4(L, 2, &matrix, lua_name)) {
        self->setAdditionalTransform(matrix);
    } else {
        return wrong_count_member(L, lua_name, argc, 1);
    }
    lua_settop(L, 1);
    return 1;
}

int node_setRotationQuat(lua_State* L) {
    auto* self = self_of<Node>(L, "cc.Node", "lua_cocos2dx_Node_setRotationQuat");
    const char* const lua_name = "cc.Node:setRotationQuat";
    const int argc = lua_gettop(L) - 1;
    cocos2d::Quaternion q;
    if (argc != 1 || !luaval_to_quaternion(L, 2, &q, lua_name))
        return wrong_count_member(L, lua_name, argc, 1);
    self->setRotationQuat(q);
    lua_settop(L, 1);
    return 1;
}

}  // namespace bindings

int lua_cocos2dx_Node_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Node",
                           {{"registerScriptHandler", registerScriptHandler},
                            {"unregisterScriptHandler", unregisterScriptHandler},
                            {"scheduleUpdateWithPriorityLua", scheduleUpdateWithPriorityLua},
                            {"unscheduleUpdate", unscheduleUpdate},
                            {"getPosition", getPosition},
                            {"setContentSize", setContentSize},
                            {"setAnchorPoint", setAnchorPoint},
                            {"enumerateChildren", enumerateChildren},
                            {"setAdditionalTransform", bindings::node_setAdditionalTransform},
                            {"setRotationQuat", bindings::node_setRotationQuat},
                            {"setPhysicsBody", setPhysicsBody},
                            {"removeFromPhysicsWorld", removeFromPhysicsWorld},
                            {"getPhysicsBody", getPhysicsBody}});
    return 1;
}

// ---- node touch
// The node touch functions of "cc.Node". Reading a setting never makes an event node; every
// setter but a disabling "setTouchEnabled" makes one on demand. A node without an event node
// reads as touch off, swallow and capture off, mode 1. None of them raises, except for a self
// that is not a live node.

using cocos2d::LuaEventNode;
using cocos2d::LuaNodeManager;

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

// The compiled path of the node setters a frame loop calls most ("setPosition" with two numbers,
// "setRotation" with one). While the JIT is on, "cc.Node" holds small Lua functions in their
// place: for a live box of a class of the node family and plain numbers they call the engine
// through the FFI, which the JIT compiles into the calling loop's trace; every other call (another
// self, a dead object, a point table, another count or kind of argument) goes to the C function
// the registration made, so its errors, messages and argument forms stay exactly as they are.
// While the JIT is off an FFI call is slower than the C function, so "cc.Node" then holds the C
// functions themselves: "jit.on" and "jit.off" swap the entries, and only while the entry is
// still one of the two (a script's own replacement stays). The Lua side is
// manual/node_fast_setters.lua, embedded as LuaJIT bytecode.

namespace {

void node_set_position(void* node, double x, double y) {
    static_cast<cocos2d::Node*>(node)->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void node_set_rotation(void* node, double degrees) {
    static_cast<cocos2d::Node*>(node)->setRotation(static_cast<float>(degrees));
}

// (value): whether value is an object of "cc.Node" or of a class derived from it, by its
// metatable (dead or alive).
int is_node(lua_State* L) {
    lua_pushboolean(L, lua_type(L, 1) == LUA_TUSERDATA && tolua_is_object_of(L, 1, "cc.Node"));
    return 1;
}

}  // namespace

void lua_cocos2dx_Node_fast_setters(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.Node");
    if (!lua_istable(L, -1)) return lua_settop(L, top);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(luaJIT_BC_node_fast_setters),
                        luaJIT_BC_node_fast_setters_SIZE, "=cc.Node setters") != 0) {
        lua_error(L);  // the chunk is fixed: a failure here is a build fault
    }
    lua_insert(L, top + 1);  // the chunk, then the metatable
    lua_pushcfunction(L, is_node);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&node_set_position));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&node_set_rotation));
    lua_call(L, 4, 0);
    lua_settop(L, top);
}
