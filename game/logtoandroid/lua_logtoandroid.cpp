// Lua class "LogToAndroid": the static function WriteLog.
#include "game/logtoandroid/lua_logtoandroid.h"

#include "game/logtoandroid/LogToAndroid.h"
#include "host/startup/registrations.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_runtime.h"

#include <string>

namespace {

constexpr const char* kType = "LogToAndroid";

// luaval_to_std_string: a string (up to its first zero byte), a number as its text, or nil as "".
bool readString(lua_State* L, int index, std::string* out)
{
    if (lua_isnil(L, index)) {
        out->clear();
        return true;
    }
    if (lua_type(L, index) != LUA_TSTRING && lua_type(L, index) != LUA_TNUMBER)
        return false;
    *out = lua_tostring(L, index);
    return true;
}

int lua_logtoandroid_LogToAndroid_WriteLog(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "LogToAndroid:WriteLog",
                          argc, 1);
    std::string message;
    if (!readString(L, 2, &message))
        tolua_raise_error(L, "invalid arguments in function 'lua_logtoandroid_LogToAndroid_WriteLog'", nullptr);
    LogToAndroid::WriteLog(message);
    lua_settop(L, 1);
    return 1;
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
