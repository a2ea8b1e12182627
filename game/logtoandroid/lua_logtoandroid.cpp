// Lua class "LogToAndroid": the static function WriteLog.
#include "game/logtoandroid/lua_logtoandroid.h"

#include "game/logtoandroid/LogToAndroid.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/startup/registrations.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_guard.h"
#include "host/tolua/tolua_runtime.h"

#include <string>

namespace {

constexpr const char* kType = "LogToAndroid";

int lua_logtoandroid_LogToAndroid_WriteLog(lua_State* L)
{
    return tolua_guard(L, "LogToAndroid:WriteLog", [&] {
        const int argc = lua_gettop(L) - 1;
        if (argc != 1)
            return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "LogToAndroid:WriteLog",
                              argc, 1);
        std::string message;
        if (!luaval_to_std_string(L, 2, &message, "LogToAndroid:WriteLog"))
            tolua_raise_error(L, "invalid arguments in function 'lua_logtoandroid_LogToAndroid_WriteLog'", nullptr);
        LogToAndroid::WriteLog(message);
        lua_settop(L, 1);
        return 1;
    });
}

void lua_logtoandroid_LogToAndroid_register(lua_State* L)
{
    tolua_declare_type(L, kType);
    tolua_declare_class(L, "LogToAndroid", kType, "cc.Ref", nullptr);
    tolua_enter_module(L, "LogToAndroid");
    tolua_add_function(L, "WriteLog", lua_logtoandroid_LogToAndroid_WriteLog);
    tolua_leave_module(L);
    lua_register_type_rows<LogToAndroid>("LogToAndroid", kType);
}

}  // namespace

int lua_logtoandroid_register_all(lua_State* L)
{
    tolua_install_runtime(L);
    tolua_declare_module(L, nullptr, 0);
    tolua_enter_module(L, nullptr);
    lua_logtoandroid_LogToAndroid_register(L);
    tolua_leave_module(L);
    return 1;
}
