#include "extensions/network/lua_network_module.h"
#include "lua_fixture.h"

namespace {

using NetworkModule = CModuleFixture;

TEST_F(NetworkModule, EntryPreloadsEveryLuaSocketModule) {
    {
        test_support::StackBalance balance(L);
        EXPECT_EQ(lua_cocos2dx_network_register_module(L), 1);
    }
    EXPECT_EQ(run(R"(
        assert(type(package.preload['socket.core']) == 'function')
        assert(type(package.preload['mime.core']) == 'function')
        for _, name in ipairs{'ltn12', 'mime', 'socket.ftp', 'socket.headers', 'socket.http', 'socket.mbox',
                              'socket.smtp', 'socket.tp', 'socket.url', 'socket'} do
            assert(type(package.preload[name]) == 'function', name)
        end
        assert(package.loaded.socket == nil, 'nothing runs before a require')
        -- package.path and cpath are empty: every module comes from the preload table.
        local http, url, mime = require 'socket.http', require 'socket.url', require 'mime'
        assert(url.parse('http://127.0.0.1:8/x').port == '8')
        assert(mime.b64('foobar') == 'Zm9vYmFy')
        -- The TCP echo on 127.0.0.1 runs in the started host: lua/socket.lua.
    )"),
              "");
    EXPECT_EQ(eval("local r = debug.getregistry() return type(r['cc.WebSocket']) .. "
                   "type(r['cc.XMLHttpRequest']) .. type(cc.WebSocket) .. type(cc.XMLHttpRequest)"),
              "tabletabletabletable");
}

TEST_F(NetworkModule, NothingWhenGlobalsTableIsNotNamed) {
    ASSERT_EQ(run("_G = nil"), "");
    lua_cocos2dx_network_register_module(L);
    EXPECT_EQ(eval("return tostring(package.preload['socket.core'])"), "nil");
    EXPECT_EQ(eval("local r = debug.getregistry() return type(r['cc.WebSocket']) .. "
                   "type(r['cc.XMLHttpRequest']) .. type(cc)"),
              "nilnilnil")
        << "no class is registered";
}

TEST_F(NetworkModule, ModuleThatDoesNotCompileStopsWithItsName) {
    const SocketLuaModule broken[] = {
        {"fine", "return 1", 8},
        {"socket.broken", "local = 1", 9},
        {nullptr, nullptr, 0},
    };
    lua_pushcfunction(L, [](lua_State* S) {
        preload_lua_source_modules(S, static_cast<const SocketLuaModule*>(lua_touserdata(S, 1)));
        return 0;
    });
    lua_pushlightuserdata(L, const_cast<SocketLuaModule*>(broken));
    ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
    EXPECT_EQ(std::string(lua_tostring(L, -1))
                  .rfind("LuaSocket module 'socket.broken' does not compile: socket.broken:1:", 0),
              0u)
        << lua_tostring(L, -1);
    lua_pop(L, 1);
}

}  // namespace
