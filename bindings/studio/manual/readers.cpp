// ccs.CustomGUIReader: the Lua class of the custom widget readers, registered by hand.

#include "bindings/support/binding_support.h"
#include "studio_bindings.h"
#include "studio_standins.h"

int lua_cocos2dx_studio_CustomGUIReader_register(lua_State* L) {
    tolua_declare_module(L, "ccs", 0);
    tolua_enter_module(L, "ccs");
    tolua_declare_type(L, "ccs.CustomGUIReader");
    tolua_declare_class(L, "CustomGUIReader", "ccs.CustomGUIReader", "cc.Ref", nullptr);
    tolua_enter_module(L, "CustomGUIReader");
    tolua_leave_module(L);
    bindings::add_type_rows(typeid(cocostudio::CustomGUIReader), "CustomGUIReader",
                            "ccs.CustomGUIReader");
    tolua_leave_module(L);
    return 1;
}
