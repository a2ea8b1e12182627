/*
 * Tests the Lua classes added by register_engine_extensions_in. It checks the HTTP request and
 * network constants under cc, and that Crypto, Native, HTTPRequest and Network are registry tables
 * under their bare names with no type-table rows. It also checks that only HTTPRequest reaches
 * cc.Ref's metatable, that every Crypto function answers exactly one value, and that no cc table
 * appears when _G is unset. Each test registers the extensions in a fresh fixture and checks that
 * the stack is left as found. The crypto() helper builds and calls the function through Lua.
 */
#include "host/startup/host_startup.h"
#include "host/tolua/lua_type_tables.h"
#include "lua_fixture.h"

namespace {

class ExtraClasses : public CModuleFixture {
protected:
    void SetUp() override {
        CModuleFixture::SetUp();
        const int top = lua_gettop(L);
        register_engine_extensions_in(L);
        ASSERT_EQ(lua_gettop(L), top) << "start-up leaves the stack as found";
    }

    // Calls cc.Crypto[name](cc.Crypto, args...) with the arguments given as Lua source and answers
    // its one result as text ("<nil>" for nil); fails the test unless exactly one value comes back.
    std::string crypto(const std::string& name, const std::string& args) {
        // The first chunk returns the function, cc.Crypto as self, and then the arguments. The
        // function is one of the pushed values, so pushed - 1 are its arguments: for "'abc',
        // false", 4 are pushed and 3 are passed. On any error, the stack is restored and the
        // message comes back prefixed with "error: ".
        const int top = lua_gettop(L);
        const std::string code =
            "return cc.Crypto." + name + ", cc.Crypto" + (args.empty() ? "" : ", " + args);
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            std::string message = lua_tostring(L, -1);
            lua_settop(L, top);
            return "error: " + message;
        }
        const int pushed = lua_gettop(L) - top;
        if (lua_pcall(L, pushed - 1, LUA_MULTRET, 0) != 0) {
            std::string message = lua_tostring(L, -1);
            lua_settop(L, top);
            return "error: " + message;
        }
        EXPECT_EQ(lua_gettop(L), top + 1) << name << "(" << args << ") answers exactly one value";
        // lua_isstring also accepts numbers, so a numeric result such as getAES256KeyLength's 0
        // reads as "0".
        std::string value = lua_isnil(L, -1)      ? "<nil>"
                            : lua_isstring(L, -1) ? lua_tostring(L, -1)
                                                  : "<other>";
        lua_settop(L, top);
        return value;
    }
};

TEST_F(ExtraClasses, Constants) {
    const struct {
        const char* name;
        int value;
    } cases[] = {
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
        {"kCCNetworkStatusNotReachable", 0},
        {"kCCNetworkStatusReachableViaWiFi", 1},
        {"kCCNetworkStatusReachableViaWWAN", 2},
    };
    // Each constant is turned to text in Lua, so it is compared as the decimal text of its
    // integer.
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("return tostring(cc.") + c.name + ")"), std::to_string(c.value))
            << c.name;
}

TEST_F(ExtraClasses, TypesWithoutPrefixAndWithoutTypeRows) {
    // Each class is a table in the registry under its bare name and absent under a "cc." name. It
    // also has no entry in the class-name table and no row in the RTTI-name table.
    for (const char* name : {"Crypto", "Native", "HTTPRequest", "Network"}) {
        EXPECT_EQ(eval(std::string("return type(debug.getregistry()['") + name + "'])"), "table")
            << name;
        EXPECT_EQ(eval(std::string("return type(debug.getregistry()['cc.") + name + "'])"), "nil")
            << name;
        EXPECT_FALSE(lua_type_by_class_name.contains(name)) << name;
        for (const auto& row : lua_type_by_rtti_name) EXPECT_STRNE(row.value, name);
    }
}

TEST_F(ExtraClasses, OnlyTheRequestHasABase) {
    // A function stored in the metatable of "cc.Ref" is found through "HTTPRequest" only.
    ASSERT_EQ(run("debug.getregistry()['cc.Ref'].probe_of_base = function() return 'ref' end"), "");
    EXPECT_EQ(eval("return cc.HTTPRequest.probe_of_base and cc.HTTPRequest.probe_of_base()"),
              "ref");
    for (const char* name : {"Crypto", "Native", "Network"}) {
        EXPECT_EQ(eval(std::string("return type(cc.") + name + ")"), "table") << name;
        EXPECT_EQ(eval(std::string("return tostring(cc.") + name + ".probe_of_base)"), "nil")
            << name;
    }
}

// Lengths past the string are held to the string, while a negative or missing length answers nil.
// Encrypting 'secret' with lengths 99 for both text and key is held to 6 and 3, and decrypting 12
// bytes of that cipher with 'key' recovers 'secret'.
TEST_F(ExtraClasses, CryptoFunctionsAnswerOneValue) {
    const struct {
        const char* name;
        const char* args;
        const char* result;
    } cases[] = {
        {"MD5", "'abc'", "900150983cd24fb0d6963f7d28e17f72"},
        {"MD5", "'abc', false", "900150983cd24fb0d6963f7d28e17f72"},
        {"MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},  // no text: the digest of no bytes
        {"MD5", "{}", "d41d8cd98f00b204e9800998ecf8427e"},
        {"MD5", "'a\\0b'", "70350f6027bce3713f6b76473084309b"},  // every byte, the zero included
        {"encodeBase64", "'foobar', 6", "Zm9vYmFy"},
        {"encodeBase64", "'foobar', 3", "Zm9v"},
        {"encodeBase64", "'foobar', 1e9", "Zm9vYmFy"},  // a length past the string is held to it
        {"encodeBase64", "'foobar', -4", "<nil>"},
        {"encodeBase64", "'foobar'", "<nil>"},  // no length reads as 0
        {"encodeBase64", "nil, 10", "<nil>"},
        {"decodeBase64", "'Zm9vYmFy'", "foobar"},
        {"decodeBase64", "'=Zm9v'", "<nil>"},
        {"decodeBase64", "", "<nil>"},
        {"MD5File", "'/no/such/file'", "<nil>"},
        {"MD5File", "", "<nil>"},
        {"getAES256KeyLength", "", "0"},
        {"encryptAES256", "'text', 4, 'key', 3", "<nil>"},
        {"decryptAES256", "", "<nil>"},
        {"decryptXXTEA", "'abcd', 4, 'key', 3", "<nil>"},
        {"decryptXXTEA", "", "<nil>"},
        {"decryptXXTEA", "cc.Crypto:encryptXXTEA('secret', 6, 'key', 3), 1e9, 'key', 3", "secret"},
        {"decryptXXTEA", "cc.Crypto:encryptXXTEA('secret', 99, 'key', 99), 12, 'key', 3", "secret"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crypto(c.name, c.args), c.result) << c.name << "(" << c.args << ")";
}

// Setting _G to nil clears only that global name, so type, package and the other globals stay
// reachable. Registration must still balance the stack and preload lsqlite3, but it must define no
// cc table.
TEST_F(ExtraClasses, NoClassesWhenGlobalsTableIsNotNamed) {
    lua_State* S = luaL_newstate();
    luaL_openlibs(S);
    luaL_dostring(S, "_G = nil");
    {
        test_support::StackBalance balance(S);
        register_engine_extensions_in(S);
    }
    luaL_dostring(S, "return type(package.preload.lsqlite3), type(cc)");
    EXPECT_STREQ(lua_tostring(S, -2), "function") << "the modules are preloaded all the same";
    EXPECT_STREQ(lua_tostring(S, -1), "nil");
    lua_close(S);
}

}  // namespace
