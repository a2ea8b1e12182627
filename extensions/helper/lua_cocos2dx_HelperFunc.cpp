// The script table "HelperFunc" in "cc" and its function "getFileData".
#include "bindings/support/class_registration.h"
#include "bindings/support/error_texts.h"
#include "extensions/extra/lua_extra_args.h"
#include "extensions/helper/HelperFunc.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_runtime.h"

// HelperFunc:getFileData(path): the file's bytes as one string, or nil for a missing or empty
// file (or no path). A file larger than one Lua string holds raises, before it is read.
int lua_cocos2dx_HelperFunc_getFileData(lua_State* L) {
    const char* path = extra_arg_text(L, 2);
    std::string fullPath;
    const long long size = HelperFunc::getFileSize(path, &fullPath);
    if (size > HelperFunc::kMostLuaStringBytes) {
        return luaL_error(L, bindings::error_text::kFileTooLargeForString, fullPath.c_str(),
                          static_cast<double>(size));
    }
    return HelperFunc::getFileDataForLua(L, path);
}

int lua_cocos2dx_HelperFunc_register_types(lua_State* L) {
    tolua_declare_type(L, "HelperFunc");
    return 0;
}

int lua_cocos2dx_HelperFunc_register_all(lua_State* L) {
    static const bindings::Function functions[] = {
        {"getFileData", lua_cocos2dx_HelperFunc_getFileData},
    };
    tolua_install_runtime(L);
    lua_cocos2dx_HelperFunc_register_types(L);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    bindings::add_class(L, "HelperFunc", "HelperFunc", "", nullptr,
                        [&](lua_State* state) { bindings::add_functions(state, functions); });
    tolua_leave_module(L);
    return 1;
}
