// Lua class "LogToAndroid": the static function WriteLog.
#include "game/logtoandroid/lua_logtoandroid.h"

#include "bindings/support/class_registration.h"
#include "game/logtoandroid/LogToAndroid.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_guard.h"

namespace {

using namespace bindings;

constexpr const char* kType = "LogToAndroid";

int lua_logtoandroid_LogToAndroid_WriteLog(lua_State* L) {
    return tolua_guard(L, "LogToAndroid:WriteLog", [&] {
        const int argc = argument_count(L);
        // argc counts the arguments after the class table; WriteLog accepts exactly one.
        if (argc != 1) return wrong_count_static(L, "LogToAndroid:WriteLog", argc, 1);
        Text message;
        // The single argument is read from index 2 as a string into a Text.
        if (!read_string(L, 2, &message, "LogToAndroid:WriteLog"))
            invalid_arguments(L, "lua_logtoandroid_LogToAndroid_WriteLog");
        LogToAndroid::WriteLog(message);
        return keep_first(L);
    });
}

void lua_logtoandroid_LogToAndroid_register(lua_State* L) {
    static const Function functions[] = {
        {"WriteLog", lua_logtoandroid_LogToAndroid_WriteLog},
    };
    // The class is registered with base cc.Ref and the single function WriteLog.
    register_class<LogToAndroid>(L, "LogToAndroid", kType, "cc.Ref", functions);
}

}  // namespace

int lua_logtoandroid_register_all(lua_State* L) {
    // The unit's one registration function goes to register_global_unit, and its result is
    // returned as is.
    return register_global_unit(L, lua_logtoandroid_LogToAndroid_register);
}
