/*
 * Makes LuaSocket loadable by require and registers the network classes: the entry puts the C
 * openers and the embedded Lua chunks into package.preload, then runs the web socket registration,
 * its extension and the XMLHttpRequest registration.
 */
#include "extensions/network/lua_network_module.h"

#include "extensions/preload/lua_c_module_preloads.h"
#include "host/startup/registrations.h"
#include "bindings/support/class_registration.h"

#include <lua.hpp>

extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace {

const LuaModulePreload socket_c_modules[] = {
    {"socket.core", luaopen_socket_core},
    {"mime.core", luaopen_mime_core},
    {nullptr, nullptr},
};

}  // namespace

void preload_lua_source_modules(lua_State* L, const SocketLuaModule* modules) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const SocketLuaModule* m = modules; m->text != nullptr; ++m) {
        // A chunk name starting with "=" is shown as written in error messages, so a failure names
        // the module itself.
        lua_pushfstring(L, "=%s", m->name);
        const int status = luaL_loadbuffer(L, m->text, m->size, lua_tostring(L, -1));
        if (status != 0) {
            luaL_error(L, "LuaSocket module '%s' does not compile: %s", m->name,
                       lua_tostring(L, -1));
        }
        // The stack holds package, preload, name and chunk; dropping the name leaves preload just
        // under the chunk for lua_setfield.
        lua_remove(L, -2);  // the chunk name
        lua_setfield(L, -2, m->name);
    }
    lua_pop(L, 2);
}

void lua_cocos2dx_network_preload_socket(lua_State* L) {
    preload_openers(L, socket_c_modules);
    preload_lua_source_modules(L, socket_lua_modules);
}

int lua_cocos2dx_network_register_module(lua_State* L) {
    return bindings::run_module_entry(
        L, lua_cocos2dx_network_preload_socket, lua_cocos2dx_network_WebSocket_register,
        lua_cocos2dx_network_WebSocket_extend, lua_cocos2dx_network_XMLHttpRequest_register);
}
