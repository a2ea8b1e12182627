// "cc.GLNode": the node and its four script functions.

#include "bindings/opengl/gl_node.h"

#include <new>

#include "base/Director.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/class_registration.h"
#include "bindings/support/strict_arguments.h"
#include "core_standins.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/startup/registrations.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"
#include "renderer/CCRenderer.h"

using cocos2d::ScriptHandlerMgr;

// Builds the world transform as the top of the modelview stack times the node-to-world transform,
// then queues with flags 0.
void GLNode::draw() {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Mat4 transform =
        director->getMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) *
        getNodeToWorldTransform();
    draw(director->getRenderer(), transform, 0);
}

void GLNode::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // The single member command is re-initialised on every queue, using the node's global Z order.
    _customCommand.init(getGlobalZOrder());
    // The lambda holds this and a copy of the transform, so the node must still exist when the
    // renderer runs the command.
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand, this);
}

void GLNode::onDraw(const cocos2d::Mat4& transform, uint32_t flags) {
    // The handler is looked up when the command runs, not when it is queued. A handler removed in
    // between is therefore never called.
    const int handler = ScriptHandlerMgr::getInstance()->findScriptHandler(
        this, cocos2d::ScriptHandlerKind::HANDLER_GL_DRAW);
    if (!handler) return;
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    lua_State* L = stack->state();
    // The handler receives two arguments: a table of the 16 matrix entries at keys 1 to 16 in m
    // order, and the flags as an integer.
    lua_newtable(L);
    for (int i = 0; i < 16; ++i) {
        stack->pushNumber(transform.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
    stack->pushInteger(static_cast<int>(flags));
    stack->callHandler(handler, 2);
}

namespace {

const char kType[] = "cc.GLNode";

GLNode* node_argument(lua_State* L) {
    // This does no type check of its own, so each caller verifies argument 1 with
    // tolua_check_object first.
    return static_cast<GLNode*>(tolua_arg_object(L, 1, nullptr));
}

int create(lua_State* L) {
    tolua_failure err;
    if (!tolua_check_class_table(L, 1, kType, 0, &err) || !tolua_check_no_more_args(L, 2, &err))
        bindings::raise_function_error(L, "create", &err);
    auto* node = new (std::nothrow) GLNode();
    if (!node) return 0;
    // The autorelease balances the new. The node is then pushed under its _ID, with _luaID
    // tracking the Lua reference.
    node->autorelease();
    int id = static_cast<int>(node->_ID);
    toluafix_push_ref_object(L, id, &node->_luaID, node, kType);
    return 1;
}

int setShaderProgram(lua_State* L) {
    tolua_failure err;
    if (!tolua_check_object(L, 1, kType, 0, &err) ||
        !tolua_check_object(L, 2, "cc.GLProgram", 0, &err) || !tolua_check_no_more_args(L, 3, &err))
        bindings::raise_function_error(L, "setShaderProgram", &err);
    GLNode* node = node_argument(L);
    // Unlike the handler functions, a self that resolves to null raises an error here.
    if (!node) bindings::raise_invalid_self_named(L, "setShaderProgram");
    node->setGLProgram(static_cast<cocos2d::GLProgram*>(tolua_arg_object(L, 2, nullptr)));
    return 0;
}

int registerScriptDrawHandler(lua_State* L) {
    tolua_failure err;
    if (!tolua_check_object(L, 1, kType, 0, &err) ||
        !toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_check_no_more_args(L, 3, &err))
        bindings::raise_function_error(L, "registerScriptDrawHandler", &err);
    GLNode* node = node_argument(L);
    // A null node is ignored silently, and no function is stored for it.
    if (node)
        ScriptHandlerMgr::getInstance()->registerScriptHandler(
            node, toluafix_store_function(L, 2), cocos2d::ScriptHandlerKind::HANDLER_GL_DRAW);
    return 0;
}

int unregisterScriptDrawHandler(lua_State* L) {
    tolua_failure err;
    if (!tolua_check_object(L, 1, kType, 0, &err) || !tolua_check_no_more_args(L, 2, &err))
        bindings::raise_function_error(L, "unregisterScriptDrawHandler", &err);
    if (GLNode* node = node_argument(L))
        ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
            node, cocos2d::ScriptHandlerKind::HANDLER_GL_DRAW);
    return 0;
}

// A Lua-owned node is released, not deleted: a parent may still hold it.
int collect(lua_State* L) {
    // This runs as the class collector and releases the node instead of deleting it.
    if (auto* node = static_cast<GLNode*>(tolua_arg_object(L, 1, nullptr))) node->release();
    return 0;
}

}  // namespace

void register_gl_node_class(lua_State* L) {
    tolua_declare_type(L, kType);
    // Declares GLNode as a subclass of cc.Node, with collect as its collector. Only create and
    // setShaderProgram are entered here.
    tolua_declare_class(L, "GLNode", kType, "cc.Node", collect);
    tolua_enter_module(L, "GLNode");
    tolua_add_function(L, "create", create);
    tolua_add_function(L, "setShaderProgram", setShaderProgram);
    tolua_leave_module(L);
    // Its type rows, so that a GL node reached through another object (a parent's children, a
    // search by tag or name) is pushed as one, not left out or typed as a plain node.
    bindings::add_type_rows(typeid(GLNode), "GLNode", kType);
}

int lua_cocos2dx_GLNode_extend(lua_State* L) {
    if (!L) return 0;
    // The draw-handler pair is added separately by extend_type. The function returns 1 once added,
    // and 0 for a null state.
    static const bindings::Function handlers[] = {
        {"registerScriptDrawHandler", registerScriptDrawHandler},
        {"unregisterScriptDrawHandler", unregisterScriptDrawHandler},
    };
    bindings::extend_type(L, kType, handlers);
    return 1;
}
