// ccs.CustomGUIReader: the Lua class of the custom widget readers, registered by hand, and the
// calls through which the readers reach the script's create and property handlers.

#include "base/Ref.h"
#include "bindings/support/binding_support.h"
#include "editor/readers/CustomGUIReader.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"
#include "studio_bindings.h"

using cocostudio::CustomGUIReader;

namespace {

// The create handler's result as an engine object: a box (or a table holding one in
// ".c_instance") of a live engine object; any other value makes no widget.
cocos2d::Ref* call_create(int handler) {
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    cocos2d::Ref* made = nullptr;
    stack->callHandlerCollect(handler, 0, 1, [&made](lua_State* L, int) {
        if (tolua_is_object_of(L, -1, "cc.Ref"))
            made = static_cast<cocos2d::Ref*>(tolua_arg_object(L, -1, nullptr));
        lua_pop(L, 1);
    });
    return made;
}

// (class name, widget under its most derived type, options as JSON text).
void call_properties(int handler, const std::string& className, cocos2d::Ref* widget,
                     const std::string& json) {
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    stack->pushBytes(className.data(), static_cast<int>(className.size()));
    stack->pushRefObject(widget, "cc.Ref");
    stack->pushBytes(json.data(), static_cast<int>(json.size()));
    stack->callHandler(handler, 3);
}

// ccs.CustomGUIReader:create(class name, create function, property function); a function
// argument that is no function gives that handler id 0.
int create(lua_State* L) {
    const int argc = bindings::argument_count(L);
    bindings::Text className;
    if (argc != 3 || !bindings::read_string(L, 2, &className, "ccs.CustomGUIReader:create"))
        return bindings::wrong_count_chain(L, "ccs.CustomGUIReader:create", argc, 3);
    const int createHandler = toluafix_store_function(L, 3);
    const int propertiesHandler = toluafix_store_function(L, 4);
    // The widget reader holds the reader; the script's box owns a reference of its own, the
    // creation reference a script may give back with release().
    return bindings::return_owned_object(
        L, "ccs.CustomGUIReader",
        CustomGUIReader::create(className, createHandler, propertiesHandler));
}

}  // namespace

int lua_cocos2dx_studio_CustomGUIReader_register(lua_State* L) {
    CustomGUIReader::setScriptCalls({&call_create, &call_properties});
    tolua_declare_module(L, "ccs", 0);
    tolua_enter_module(L, "ccs");
    tolua_declare_type(L, "ccs.CustomGUIReader");
    tolua_declare_class(L, "CustomGUIReader", "ccs.CustomGUIReader", "cc.Ref", nullptr);
    tolua_enter_module(L, "CustomGUIReader");
    tolua_add_function(L, "create", create);
    tolua_leave_module(L);
    bindings::add_type_rows(typeid(cocostudio::CustomGUIReader), "CustomGUIReader",
                            "ccs.CustomGUIReader");
    tolua_leave_module(L);
    return 1;
}
