// The functions of the script table "Network" in "cc".
#include "bindings/support/class_registration.h"
#include "extensions/extra/lua_cocos2dx_extra.h"
#include "extensions/extra/lua_extra_args.h"
#include "extensions/http/Network.h"
#include "host/tolua/toluafix.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::extra::Network;

// Reads no arguments and hands Network's answer back as a Lua boolean through return_boolean.
int lua_cocos2dx_extra_Network_isLocalWiFiAvailable(lua_State* L) {
    return bindings::return_boolean(L, Network::isLocalWiFiAvailable());
}

int lua_cocos2dx_extra_Network_isInternetConnectionAvailable(lua_State* L) {
    return bindings::return_boolean(L, Network::isInternetConnectionAvailable());
}

// The host name is read as text from argument 2, and argument 1 is never read, so callers must
// pass something ahead of the name.
int lua_cocos2dx_extra_Network_isHostNameReachable(lua_State* L) {
    return bindings::return_boolean(L, Network::isHostNameReachable(extra_arg_text(L, 2)));
}

int lua_cocos2dx_extra_Network_getInternetConnectionStatus(lua_State* L) {
    return bindings::return_number(L, Network::getInternetConnectionStatus());
}

// The listener function is at argument 2, the text handed on to the request at 3, and the method
// as an int at 4; the new request is pushed as the single result.
int lua_cocos2dx_extra_Network_createHTTPRequest(lua_State* L) {
    // The listener is kept as an integer reference rather than as a Lua value, and that reference
    // is what the request receives.
    const int listener = toluafix_store_function(L, 2);
    const int method = extra_arg_int(L, 4);
    cocos2d::extra::HTTPRequest* request =
        Network::createHTTPRequestForLua(listener, extra_arg_text(L, 3), method);
    cocos2d::extra::push_http_request(L, request);
    return 1;
}

// Adds the five bindings under their script names and returns 0, so nothing is left for Lua.
int lua_cocos2dx_extra_Network_register_functions(lua_State* L) {
    static const bindings::Function functions[] = {
        {"isLocalWiFiAvailable", lua_cocos2dx_extra_Network_isLocalWiFiAvailable},
        {"isInternetConnectionAvailable", lua_cocos2dx_extra_Network_isInternetConnectionAvailable},
        {"isHostNameReachable", lua_cocos2dx_extra_Network_isHostNameReachable},
        {"getInternetConnectionStatus", lua_cocos2dx_extra_Network_getInternetConnectionStatus},
        {"createHTTPRequest", lua_cocos2dx_extra_Network_createHTTPRequest},
    };
    bindings::add_functions(L, functions);
    return 0;
}
