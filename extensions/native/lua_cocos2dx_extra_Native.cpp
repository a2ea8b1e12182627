// The functions of the script table "Native" in "cc".
#include "bindings/support/class_registration.h"
#include "extensions/extra/lua_cocos2dx_extra.h"
#include "extensions/extra/lua_extra_args.h"
#include "extensions/native/Native.h"
#include "host/tolua/toluafix.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::extra::Native;

int lua_cocos2dx_extra_Native_showActivityIndicator(lua_State*) {
    Native::showActivityIndicator();
    return 0;
}

int lua_cocos2dx_extra_Native_hideActivityIndicator(lua_State*) {
    Native::hideActivityIndicator();
    return 0;
}

int lua_cocos2dx_extra_Native_createAlert(lua_State* L) {
    // Title, message and cancel title come from indices 2 to 4; this platform drops the cancel
    // title and the box keeps OK and Cancel.
    Native::createAlert(extra_arg_text(L, 2), extra_arg_text(L, 3), extra_arg_text(L, 4));
    return 0;
}

int lua_cocos2dx_extra_Native_addAlertButton(lua_State* L) {
    // The number returned is always 0, since no button is ever added.
    return bindings::return_number(L, Native::addAlertButton(extra_arg_text(L, 2)));
}

int lua_cocos2dx_extra_Native_showAlert(lua_State* L) {
    // The function at index 2 is stored as a handler id; showAlertForLua blocks on the box, calls
    // that handler once with {action, buttonIndex} (1 for OK, 2 otherwise), then releases it.
    Native::showAlertForLua(toluafix_store_function(L, 2));
    return 0;
}

int lua_cocos2dx_extra_Native_cancelAlert(lua_State*) {
    Native::cancelAlert();
    return 0;
}

int lua_cocos2dx_extra_Native_getOpenUDID(lua_State* L) {
    // Worked out on the first call, then the same string for the rest of the process.
    return extra_return_text(L, Native::getOpenUDID());
}

int lua_cocos2dx_extra_Native_openURL(lua_State* L) {
    Native::openURL(extra_arg_text(L, 2));
    return 0;
}

int lua_cocos2dx_extra_Native_getInputText(lua_State* L) {
    // Blocks until the GL window's text input has filled in the value.
    return extra_return_text(
        L, Native::getInputText(extra_arg_text(L, 2), extra_arg_text(L, 3), extra_arg_text(L, 4)));
}

int lua_cocos2dx_extra_Native_getDeviceName(lua_State* L) {
    // Always the text Win32 here.
    return extra_return_text(L, Native::getDeviceName());
}

int lua_cocos2dx_extra_Native_vibrate(lua_State*) {
    Native::vibrate();
    return 0;
}

int lua_cocos2dx_extra_Native_register_functions(lua_State* L) {
    static const bindings::Function functions[] = {
        {"showActivityIndicator", lua_cocos2dx_extra_Native_showActivityIndicator},
        {"hideActivityIndicator", lua_cocos2dx_extra_Native_hideActivityIndicator},
        {"createAlert", lua_cocos2dx_extra_Native_createAlert},
        {"addAlertButton", lua_cocos2dx_extra_Native_addAlertButton},
        {"showAlert", lua_cocos2dx_extra_Native_showAlert},
        {"cancelAlert", lua_cocos2dx_extra_Native_cancelAlert},
        {"getOpenUDID", lua_cocos2dx_extra_Native_getOpenUDID},
        {"openURL", lua_cocos2dx_extra_Native_openURL},
        {"getInputText", lua_cocos2dx_extra_Native_getInputText},
        {"getDeviceName", lua_cocos2dx_extra_Native_getDeviceName},
        {"vibrate", lua_cocos2dx_extra_Native_vibrate},
    };
    // Adds all eleven functions above through the binding layer.
    bindings::add_functions(L, functions);
    return 0;
}
