/*
 * Builds the "cc" Lua module of the extra classes. lua_cocos2dx_extra_register_all installs the
 * runtime and declares the types first. Then, while "cc" is the current module, it adds each class
 * and the two constant groups. The local helpers give every class its own name as its Lua type and
 * add constants from fixed arrays.
 */
#include "extensions/extra/lua_cocos2dx_extra.h"

#include "bindings/support/class_registration.h"
#include "host/tolua/tolua_runtime.h"

#include <cstddef>
#include <initializer_list>

namespace {

struct Constant {
    const char* name;
    int value;
};

// The extra classes use their class name as their Lua type.
void add_class(lua_State* L, const char* name, const char* base, lua_CFunction add_functions,
               lua_CFunction collector = nullptr) {
    // The name is passed twice, once as the table name and once as the Lua type.
    bindings::add_class(L, name, name, base, collector, add_functions);
}

template <std::size_t N>
void add_constants(lua_State* L, const Constant (&constants)[N]) {
    for (const Constant& c : constants) tolua_add_constant(L, c.name, c.value);
}

}  // namespace

int lua_cocos2dx_extra_register_types(lua_State* L) {
    // Every type is declared before any class is added, the base "cc.Ref" of HTTPRequest among
    // them.
    for (const char* type : {"cc.Ref", "Network", "Crypto", "Native", "HTTPRequest"})
        tolua_declare_type(L, type);
    return 0;
}

int lua_cocos2dx_extra_register_all(lua_State* L) {
    static const Constant request_constants[] = {
        {"kCCHTTPRequestMethodGET", 0},
        {"kCCHTTPRequestMethodPOST", 1},
        {"kCCHTTPRequestAcceptEncodingIdentity", 0},
        {"kCCHTTPRequestAcceptEncodingGzip", 1},
        {"kCCHTTPRequestAcceptEncodingDeflate", 2},
        {"kCCHTTPRequestStateIdle", 0},
        {"kCCHTTPRequestStateCleared", 1},
        {"kCCHTTPRequestStateInProgress", 2},
        {"kCCHTTPRequestStateCompleted", 3},
        {"kCCHTTPRequestStateCancelled", 4},
        {"kCCHTTPRequestStateFailed", 5},
    };
    static const Constant network_constants[] = {
        {"kCCNetworkStatusNotReachable", 0},
        {"kCCNetworkStatusReachableViaWiFi", 1},
        {"kCCNetworkStatusReachableViaWWAN", 2},
    };

    tolua_install_runtime(L);
    lua_cocos2dx_extra_register_types(L);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    add_class(L, "Crypto", "", lua_cocos2dx_extra_Crypto_register_functions);
    add_class(L, "Native", "", lua_cocos2dx_extra_Native_register_functions);
    // The request and network constants are added while "cc", not a class table, is the current
    // module.
    add_constants(L, request_constants);
    // Only the request class gets a collector; the other three pass none.
    add_class(L, "HTTPRequest", "cc.Ref", lua_cocos2dx_extra_HTTPRequest_register_functions,
              lua_cocos2dx_extra_HTTPRequest_collect);
    add_constants(L, network_constants);
    add_class(L, "Network", "", lua_cocos2dx_extra_Network_register_functions);
    tolua_leave_module(L);
    return 1;
}
