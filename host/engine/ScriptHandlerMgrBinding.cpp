/*
 * Exposes the handler registry to Lua as the class table ScriptHandlerMgr. Each function first
 * checks every argument's type and the argument count with tolua, and raises the function's error
 * text on the first failure. It then reads the registry from argument 1 and forwards the call to
 * it. The open function installs the runtime, declares the types and fills the class table.
 */
#include "host/engine/ScriptHandlerMgrBinding.h"

#include "bindings/support/error_texts.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"

#include <cstdio>
#include <string>

namespace cocos2d {
namespace {

// Reads the registry object (argument 1); raises the binding's null-object text when it is nil.
ScriptHandlerMgr* registryArgument(lua_State* L, const char* function) {
    // The name passed in is the full binding name, which is formatted into the null-registry text.
    auto* registry = static_cast<ScriptHandlerMgr*>(tolua_arg_object(L, 1, nullptr));
    if (!registry) {
        char message[256];
        std::snprintf(message, sizeof message, bindings::error_text::kInvalidRegistry, function);
        tolua_raise_error(L, message, nullptr);
    }
    return registry;
}

// Raises the "#ferror" text of the function with the failure of its argument check.
void raiseFunctionError(lua_State* L, const char* function, tolua_failure* err) {
    // The buffer is a fixed 256 bytes, and snprintf cuts any longer text to fit it.
    char message[256];
    std::snprintf(message, sizeof message, bindings::error_text::kFunctionError, function);
    tolua_raise_error(L, message, err);
}

// A handler kind: the number truncated; NaN and numbers outside the int range give INT_MIN.
int kindArgument(lua_State* L, int index) {
    int kind = 0;
    luaval_to_int32(L, index, &kind);
    return kind;
}

int getInstance(lua_State* L) {
    tolua_failure err;
    // Argument 1 must be the class table, as ScriptHandlerMgr:getInstance() passes it, and nothing
    // may follow it.
    if (!tolua_check_class_table(L, 1, "ScriptHandlerMgr", 0, &err) ||
        !tolua_check_no_more_args(L, 2, &err))
        raiseFunctionError(L, "getInstance", &err);
    // The registry is pushed as a ScriptHandlerMgr object and is created on this call if it does
    // not exist yet.
    tolua_push_object(L, ScriptHandlerMgr::getInstance(), "ScriptHandlerMgr");
    return 1;
}

int registerScriptHandler(lua_State* L) {
    tolua_failure err;
    // The expected arguments are the registry, a cc.Ref object, a Lua function and a kind number,
    // with nothing after them.
    if (!tolua_check_object(L, 1, "ScriptHandlerMgr", 0, &err) ||
        !tolua_check_object(L, 2, "cc.Ref", 0, &err) ||
        !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err) ||
        !tolua_check_number(L, 4, 0, &err) || !tolua_check_no_more_args(L, 5, &err))
        raiseFunctionError(L, "registerScriptHandler", &err);
    ScriptHandlerMgr* registry =
        registryArgument(L, "tolua_Cocos2d_ScriptHandlerMgr_registerScriptHandler00");
    void* object = tolua_arg_object(L, 2, nullptr);
    int kind = kindArgument(L, 4);
    if (object)  // a handler for no object would never be released
        registry->registerScriptHandler(object, toluafix_store_function(L, 3), kind);
    return 1;
}

int unregisterScriptHandler(lua_State* L) {
    tolua_failure err;
    if (!tolua_check_object(L, 1, "ScriptHandlerMgr", 0, &err) ||
        !tolua_check_object(L, 2, "cc.Ref", 0, &err) || !tolua_check_number(L, 3, 0, &err) ||
        !tolua_check_no_more_args(L, 4, &err))
        raiseFunctionError(L, "unregisterScriptHandler", &err);
    ScriptHandlerMgr* registry =
        registryArgument(L, "tolua_Cocos2d_ScriptHandlerMgr_unregisterScriptHandler00");
    // A null object, or a kind the object lacks, leaves the registry unchanged.
    registry->unregisterScriptHandler(tolua_arg_object(L, 2, nullptr), kindArgument(L, 3));
    return 1;
}

int removeObjectAllHandlers(lua_State* L) {
    tolua_failure err;
    if (!tolua_check_object(L, 1, "ScriptHandlerMgr", 0, &err) ||
        !tolua_check_object(L, 2, "cc.Ref", 0, &err) || !tolua_check_no_more_args(L, 3, &err))
        raiseFunctionError(L, "removeObjectAllHandlers", &err);
    ScriptHandlerMgr* registry =
        registryArgument(L, "tolua_Cocos2d_ScriptHandlerMgr_removeObjectAllHandlers00");
    // This releases every handler id of the object and forgets any holds on it.
    registry->removeObjectAllHandlers(tolua_arg_object(L, 2, nullptr));
    return 1;
}

}  // namespace
}  // namespace cocos2d

void tolua_Cocos2d_ScriptHandlerMgr_types(lua_State* L) {
    tolua_declare_type(L, "ScheduleHandlerDelegate");
    tolua_declare_type(L, "ScriptHandlerMgr");
}

int tolua_Cocos2d_ScriptHandlerMgr_open(lua_State* L) {
    using namespace cocos2d;
    tolua_install_runtime(L);
    tolua_Cocos2d_ScriptHandlerMgr_types(L);
    // Declares and enters the top-level module so the class table is placed there; each enter is
    // matched by one of the two leaves below.
    tolua_declare_module(L, nullptr, 0);
    tolua_enter_module(L, nullptr);
    tolua_declare_class(L, "ScriptHandlerMgr", "ScriptHandlerMgr", "", nullptr);
    tolua_enter_module(L, "ScriptHandlerMgr");
    tolua_add_function(L, "getInstance", getInstance);
    tolua_add_function(L, "registerScriptHandler", registerScriptHandler);
    tolua_add_function(L, "unregisterScriptHandler", unregisterScriptHandler);
    tolua_add_function(L, "removeObjectAllHandlers", removeObjectAllHandlers);
    tolua_leave_module(L);
    tolua_leave_module(L);
    return 1;
}
